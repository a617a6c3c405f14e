#pragma once
// The print options dialog without its window: the printer choice,
// orientation and copies, applied to the program's one printer at once, and
// in drawing mode what to print and the line width.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer.h"

inline constexpr int kPrintNC = 0;       // PrintStyle: the NC program
inline constexpr int kPrintDrawing = 1;  // PrintStyle: the drawing

// The highest copy count the dialog offers.
inline constexpr int kMaxCopies = 999;

struct PrintOptions {
  uint8_t PrintStyle = kPrintNC;
  // 1 after "Skriv ut", 2 after "Avbryt".
  int16_t ModalResult = 0;

  // cbPrinter's items and selection (-1 none).
  std::vector<std::string> Printers;
  int PrinterIndex = -1;
  int Orientation = 1;  // the option buttons: 1 portrait, 2 landscape
  int Copies = 1;       // txtCopies

  // Drawing mode (frame_Ritning): what to print.
  bool Points = true;
  bool Lines = true;
  bool Circles = true;
  bool Endpoints = false;
  bool IntersecPoints = false;
  bool NC = true;
  bool Color = false;
  int LineWidthIndex = 0;  // into LineWidthItems()
};

// cbLinjeBredd's items: 1 to 15, 20, 25, 30.
const std::vector<int>& LineWidthItems();
// The chosen line width.
int ChosenLineWidth(const PrintOptions& o);

// The dialog's load: the options afresh, the printer list with the current
// printer selected, its orientation and copies, the first line width, the
// check boxes at their design states.
void LoadPrintOptions(PrintOptions& o, platform::PrinterDevice& printer);
// Each display: the drawing frame's line width back to the first item (in
// drawing mode), and one copy.
void ActivatePrintOptions(PrintOptions& o, platform::PrinterDevice& printer);
// cbPrinter: the printer at list position index becomes current; its
// orientation and copy count are shown.
void ChoosePrinter(PrintOptions& o, platform::PrinterDevice& printer, int index);
// obPortrait / obLandscape.
void ChooseOrientation(PrintOptions& o, platform::PrinterDevice& printer, int orientation);
// txtCopies: the count goes to the printer; one it refuses (0 copies, or
// beyond kMaxCopies) is replaced by the printer's own.
void ChangeCopies(PrintOptions& o, platform::PrinterDevice& printer, int n);
