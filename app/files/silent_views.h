#pragma once
// The application's window interfaces with no window behind them: every
// member does nothing. A program without a window, the tests and the
// benchmarks use them; each also serves as the base of an interface built
// on it, as SilentMainWindow (mainwindow/core/program.h) is built from
// them and from SilentPort (geometry/surface.h).
#include "app/files/drawingfile.h"
#include "app/files/machines.h"
#include "app/files/nccode.h"

template <class View = DocumentView>
struct SilentDocumentView : View {
  void SetMainCaption() override {}
  void RefreshDrawing() override {}
};

template <class View = MachineListView>
struct SilentMachineListView : View {
  void MachineMenuChanged() override {}
  void MachineClick() override {}
  void NCCodeChanged() override {}
  void EngineRunning(bool) override {}
  void EngineWaiting() override {}
};

struct SilentNCCodeCommands : NCCodeCommands {
  void SaveNCCode() override {}
  void PrintNCCode() override {}
};
