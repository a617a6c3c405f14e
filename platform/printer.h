#pragma once
// The program's printer behind a small interface: which printer, its
// orientation and its copy count. The Qt printer implements it in
// platform/qt/printer_qt.h; HeadlessPrinter is the twin for tests.
#include <string>
#include <vector>

namespace platform {

// The program's printer, behind an interface (the Qt printer in the
// program, a fake in tests). Its settings outlive the dialog.
struct PrinterDevice {
  virtual ~PrinterDevice() = default;
  // The installed printers, in the platform's order (PDF output included).
  virtual std::vector<std::string> DeviceNames() = 0;
  virtual std::string CurrentName() = 0;
  // Makes the named printer the current one; false when it is not there.
  virtual bool Select(const std::string& name) = 0;
  // 1 portrait, 2 landscape.
  virtual int Orientation() = 0;
  virtual void SetOrientation(int orientation) = 0;
  virtual int Copies() = 0;
  // False when the printer refuses the count (it keeps its own then).
  virtual bool SetCopies(int n) = 0;
};

// A printer list held in memory: records what was set, refuses what a
// test says it refuses.
struct HeadlessPrinter : PrinterDevice {
  std::vector<std::string> Names = {"Skrivare 1", "Skrivare 2"};
  std::string Current = "Skrivare 1";
  int Orient = 1;
  int CopyCount = 1;
  int MaxCopies = 999;  // counts above are refused

  std::vector<std::string> DeviceNames() override { return Names; }
  std::string CurrentName() override { return Current; }
  bool Select(const std::string& name) override;
  int Orientation() override { return Orient; }
  void SetOrientation(int orientation) override { Orient = orientation; }
  int Copies() override { return CopyCount; }
  bool SetCopies(int n) override;
};

}  // namespace platform
