#pragma once
// The print host of the main window: the program's one printer, the print
// options dialog and the page canvas.
//
// A job to the PDF printer asks for its file through the program's file
// dialog each time, offering the file of the last such job (a cancel there
// cancels the job); without a file dialog it writes to the file already
// set on the printer, and without one of those it fails.
//
// Page units are 1/60 mm whatever the printer's resolution, with the
// printer scale T = 2.5: a printed point cross is 1 mm each way from its
// point and a label is 6 points high. Pen width n is n 600-dpi dots.

#include <QPainter>
#include <QPrinter>
#include <functional>
#include <memory>

#include "app/ui/frm_print.h"
#include "mainwindow/core/print.h"
#include "mainwindow/ui/qpaintercanvas.h"
#include "platform/qt/printer_qt.h"

inline constexpr double kPageUnitsPerInch = 60 * 25.4;
inline constexpr double kPrinterScaleT = 2.5;
// The fixed-width face of the printed NC program and its size.
inline constexpr const char* kNCPrintFont = "DejaVu Sans Mono";
inline constexpr double kNCPrintFontSize = 12;

class QtPrintHost : public PrintHost {
 public:
  QtPrintHost(Program& p, QWidget* owner);
  ~QtPrintHost() override;

  const PrintOptions* AskOptions(int style) override;
  Canvas* BeginDrawingPage(PrintFailure& failure) override;
  bool EndJob(PrintFailure& failure) override;
  bool PrintText(const std::string& text, PrintFailure& failure) override;
  // Shows the program's NC code window and lets it paint, before the print
  // asks anything.
  void ShowNCCode() override;

  // The drawing area of the page in page units (the view's page fit).
  bool PageSize(double& w, double& h) const;
  // The lines of the NC program one page holds (0 when the page has no
  // area).
  int TextLinesPerPage() const;

  QPrinter& Printer() { return printer_; }
  platform::PrinterDevice& Device() { return device_; }
  // Answers the options dialog in tests (unset: the dialog).
  std::function<const PrintOptions*(int style)> AskHook;

 private:
  bool Start(PrintFailure& failure);
  QFont TextFont() const;

  Program& P;
  QPrinter printer_;
  platform::QtPrinterDevice device_;
  // The print options dialog, made with the host and owned by its window.
  std::unique_ptr<frm_print> dialog_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<QPainterCanvas> canvas_;
};
