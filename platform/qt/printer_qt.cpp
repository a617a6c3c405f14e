/*
 * Presents one QPrinter as a PrinterDevice: the installed printers by name, then the PDF entry,
 * with orientation and copy count read from and set on that printer.
 */
#include "platform/qt/printer_qt.h"

#include <QPageLayout>
#include <QPrinterInfo>

namespace platform {

std::vector<std::string> QtPrinterDevice::DeviceNames() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  names.push_back(kPdfPrinterName);
  return names;
}

std::string QtPrinterDevice::CurrentName() {
  // PDF output, or a printer with no name, reports as the PDF entry.
  if (P.outputFormat() == QPrinter::PdfFormat || P.printerName().isEmpty()) return kPdfPrinterName;
  return P.printerName().toStdString();
}

bool QtPrinterDevice::Select(const std::string& name) {
  if (name == kPdfPrinterName) {
    P.setOutputFormat(QPrinter::PdfFormat);
    return true;
  }
  const QString q = QString::fromStdString(name);
  // Unknown names are refused before anything changes, so the output format stays as it was.
  if (!QPrinterInfo::availablePrinterNames().contains(q)) return false;
  P.setOutputFormat(QPrinter::NativeFormat);
  P.setPrinterName(q);
  return P.printerName() == q;
}

// Orientation is coded 1 for portrait and 2 for landscape; SetOrientation treats any value but 2
// as portrait.
int QtPrinterDevice::Orientation() { return P.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1; }

void QtPrinterDevice::SetOrientation(int orientation) {
  P.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int QtPrinterDevice::Copies() { return P.copyCount(); }

bool QtPrinterDevice::SetCopies(int n) {
  if (n < 1) return false;
  P.setCopyCount(n);
  // False when the printer keeps a count other than the one asked.
  return P.copyCount() == n;
}

}  // namespace platform
