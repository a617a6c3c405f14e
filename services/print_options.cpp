/*
 * Keeps the options record in step with the one printer. Each change goes to the printer first,
 * and the record then shows what the printer accepted, so a refused value shows the printer's own.
 */
#include "services/print_options.h"

namespace {

// A printer name that is not in the list leaves PrinterIndex at -1. Any orientation other than 2
// is shown as portrait.
void ShowPrinterSettings(PrintOptions& o, platform::PrinterDevice& printer, const std::string& name) {
  o.PrinterIndex = -1;
  for (int i = 0; i < static_cast<int>(o.Printers.size()); ++i) {
    if (o.Printers[i] == name) {
      o.PrinterIndex = i;
      break;
    }
  }
  o.Orientation = printer.Orientation() == 2 ? 2 : 1;
  o.Copies = printer.Copies();
}

}  // namespace

const std::vector<int>& LineWidthItems() {
  static const std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 25, 30};
  return items;
}

int ChosenLineWidth(const PrintOptions& o) {
  const auto& items = LineWidthItems();
  // An index outside the list gives the first item, width 1.
  if (o.LineWidthIndex < 0 || o.LineWidthIndex >= static_cast<int>(items.size())) return items.front();
  return items[o.LineWidthIndex];
}

void LoadPrintOptions(PrintOptions& o, platform::PrinterDevice& printer) {
  // The whole record is reset, so the check boxes return to their initial values.
  o = PrintOptions();
  o.Printers = printer.DeviceNames();
  ShowPrinterSettings(o, printer, printer.CurrentName());
  o.LineWidthIndex = 0;
}

void ActivatePrintOptions(PrintOptions& o, platform::PrinterDevice& printer) {
  if (o.PrintStyle == kPrintDrawing) o.LineWidthIndex = 0;
  // Through ChangeCopies, one copy is asked for; if the printer refuses it, the printer's own
  // count is shown.
  ChangeCopies(o, printer, 1);
}

void ChoosePrinter(PrintOptions& o, platform::PrinterDevice& printer, int index) {
  if (index < 0 || index >= static_cast<int>(o.Printers.size())) return;
  // When the printer cannot be selected, the record shows the printer that stays current, with its
  // list position.
  if (!printer.Select(o.Printers[index])) {
    ShowPrinterSettings(o, printer, printer.CurrentName());
    return;
  }
  // The new printer keeps the chosen orientation and copies.
  printer.SetOrientation(o.Orientation);
  if (!printer.SetCopies(o.Copies)) o.Copies = printer.Copies();
  o.PrinterIndex = index;
}

void ChooseOrientation(PrintOptions& o, platform::PrinterDevice& printer, int orientation) {
  o.Orientation = orientation == 2 ? 2 : 1;
  printer.SetOrientation(o.Orientation);
}

void ChangeCopies(PrintOptions& o, platform::PrinterDevice& printer, int n) {
  // A count outside 1 to kMaxCopies is never sent to the printer.
  if (n >= 1 && n <= kMaxCopies && printer.SetCopies(n)) {
    o.Copies = n;
  } else {
    o.Copies = printer.Copies();
  }
}
