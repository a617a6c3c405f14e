#pragma once
// The program's one Qt printer as a PrinterDevice: the installed printers
// and, last, output to a PDF file.

#include <QPrinter>

#include "platform/printer.h"

namespace platform {

// The list entry of PDF output.
inline constexpr const char* kPdfPrinterName = "PDF-fil";

class QtPrinterDevice : public PrinterDevice {
 public:
  explicit QtPrinterDevice(QPrinter& printer) : P(printer) {}

  std::vector<std::string> DeviceNames() override;
  std::string CurrentName() override;
  bool Select(const std::string& name) override;
  int Orientation() override;
  void SetOrientation(int orientation) override;
  int Copies() override;
  bool SetCopies(int n) override;

  QPrinter& Printer() { return P; }

 private:
  QPrinter& P;
};

}  // namespace platform
