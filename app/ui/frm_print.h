#pragma once
// The print options dialog ("Skriv ut"): shows a PrintOptions and applies
// each choice to the program's printer at once. Made and loaded once, with
// the window that owns it, and only hidden between displays. OK keeps it
// loaded, so its choices stay for the next display; anything else unloads
// it, and the next display loads it afresh from the design states
// (ShowPrintOptions does both).

#include <functional>

#include "platform/qt/lasting_dialog.h"
#include "services/calltrace.h"
#include "services/print_options.h"
#include "services/texts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace platform {
struct MsgBox;
}  // namespace platform

class frm_print : public platform::LastingDialog {
  Q_OBJECT
 public:
  frm_print(CallTraceState& ct, const TextState& texts, platform::PrinterDevice& printer,
            QWidget* owner = nullptr);

  // The load: the language, the printer list with the current printer,
  // its orientation and copies, the first line width and the check boxes
  // at their design states.
  void Load();
  bool Loaded() const { return IsLoaded; }
  // An unloaded dialog is loaded again at its next display.
  void Unload() { IsLoaded = false; }

  PrintOptions& Options() { return O; }
  int ModalResult() const { return O.ModalResult; }
  // The caller's mode (0 NC program, 1 drawing), set before each display.
  void SetPrintStyle(int style) { O.PrintStyle = static_cast<uint8_t>(style); }

  // The printer-properties dialog of the selected printer; false when it
  // cannot be opened. Unset: the platform's page set-up dialog when the
  // printer is the Qt printer.
  std::function<bool(QWidget* owner)> PrinterProperties;
  // Where "OpenPrinter Failed!" is said (none: nowhere).
  platform::MsgBox* Box = nullptr;

  QComboBox* cbPrinter;
  QPushButton* btnPrinterSetup;
  QRadioButton* obPortrait;
  QRadioButton* obLandscape;
  QSpinBox* txtCopies;
  QGroupBox* frame_NC;
  QGroupBox* frame_Ritning;
  QCheckBox* cbPoints;
  QCheckBox* cbLines;
  QCheckBox* cbCircles;
  QCheckBox* cbEndpoints;
  QCheckBox* cbIntersecPoints;
  QCheckBox* cbNC;
  QCheckBox* cbColor;
  QComboBox* cbLinjeBredd;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* ev) override;

 private:
  void ToWidgets();
  void FromCheckBoxes();

  CallTraceState& Ct;
  const TextState& Texts;
  platform::PrinterDevice& Printer;
  PrintOptions O;
  bool Updating = false;
  bool IsLoaded = false;
};

// Shows the dialog modally in `style`, loaded first unless the last OK
// kept it, with its messages in `box`; the answer is its ModalResult (1
// print, 2 cancel, 0 closed otherwise). Anything but OK unloads it, a
// failure on the way too.
int ShowPrintOptions(frm_print& dialog, platform::MsgBox* box, int style);
