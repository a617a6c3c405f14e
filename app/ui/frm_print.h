#pragma once
// The print options dialog ("Skriv ut"): shows a PrintOptions and applies
// each choice to the program's printer at once. OK only hides the dialog,
// so its choices stay for the next display; Cancel ends it, and the next
// display starts from the design states (ShowPrintOptions does both).

#include <QDialog>
#include <functional>
#include <memory>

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

class frm_print : public QDialog {
  Q_OBJECT
 public:
  frm_print(CallTraceState& ct, const TextState& texts, platform::PrinterDevice& printer, platform::MsgBox* box,
            QWidget* owner = nullptr);

  PrintOptions& Options() { return O; }
  int ModalResult() const { return O.ModalResult; }
  // The caller's mode (0 NC program, 1 drawing), set before each display.
  void SetPrintStyle(int style) { O.PrintStyle = static_cast<uint8_t>(style); }

  // The printer-properties dialog of the selected printer; false when it
  // cannot be opened. Unset: the platform's page set-up dialog when the
  // printer is the Qt printer.
  std::function<bool(QWidget* owner)> PrinterProperties;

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
  platform::PrinterDevice& Printer;
  platform::MsgBox* Box;
  PrintOptions O;
  bool Updating = false;
};

// Shows the dialog modally in `style`; the answer is its ModalResult (1
// print, 2 cancel, 0 closed otherwise). `slot` holds the dialog between
// displays: created when empty, kept after OK, emptied after anything else.
int ShowPrintOptions(std::unique_ptr<frm_print>& slot, CallTraceState& ct, const TextState& texts,
                     platform::PrinterDevice& printer, platform::MsgBox* box, int style, QWidget* owner);
