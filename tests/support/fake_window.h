#pragma once
// The window fake of the tests and benchmarks: SilentPort with a memory.
// It records every call of the command engine's window interface in order,
// keeps what a window would show and, bound to a kernel, applies a pick
// kind as the main window does (ApplyLookFor). Port is CommandSurface or
// the main window's interface built on it (support/fake_main_window.h adds
// that part).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/surface.h"

template <class Port>
struct FakeWindow : SilentPort<Port> {
  FakeWindow() = default;
  // Bound to `kernel`: its commands talk to this window until it goes.
  explicit FakeWindow(Kernel& kernel) : k(&kernel) { kernel.cmd.Surface = this; }
  ~FakeWindow() override {
    if (k && k->cmd.Surface == this) k->cmd.Surface = nullptr;
  }
  FakeWindow(const FakeWindow&) = delete;
  FakeWindow& operator=(const FakeWindow&) = delete;

  // The kernel LookFor applies the pick kind to; none: LookFor is recorded
  // and changes nothing else.
  Kernel* k = nullptr;
  // Off: nothing is logged (Calls, WindowCalls, MainPointers), what the
  // window shows is still kept; a benchmark's window stays the same size
  // over millions of calls.
  bool Recording = true;
  std::vector<std::string> Calls;  // "SetInfoText(...)", "RefreshSurface", ...
  // The main window's own calls ("SetCaptionText", "SetMenuChecked(...)"),
  // apart from the command engine's; the main-window part logs them.
  std::vector<std::string> WindowCalls;

  // What the window shows (the analysis text is SilentPort's Analys).
  std::string InfoText, FunctionText;
  bool InputFrame = false, AnalysFrame = false, LogoFrame = true;
  int SurfacePointer = PointerCross, MainPointer = PointerDefault;
  // Each main-window pointer set, with the number of WindowCalls made
  // before it.
  std::vector<std::pair<int, std::size_t>> MainPointers;
  bool UndoEnabled = false;
  int Refreshes = 0;
  struct Marker {
    double X, Y;
    int32_t Colour;
  };
  std::vector<Marker> Markers;

  void SetInfoText(const std::string& t) override {
    Log("SetInfoText(" + t + ")");
    InfoText = t;
  }
  void SetFunctionText(const std::string& t) override {
    Log("SetFunctionText(" + t + ")");
    FunctionText = t;
  }
  void ShowInputFrame(bool v) override {
    Log(v ? "ShowInputFrame(1)" : "ShowInputFrame(0)");
    InputFrame = v;
  }
  void ShowAnalysFrame(bool v) override {
    Log(v ? "ShowAnalysFrame(1)" : "ShowAnalysFrame(0)");
    AnalysFrame = v;
  }
  void SetAnalysText(const std::string& t) override {
    Log("SetAnalysText");
    this->Analys = t;
  }
  void ShowLogoFrame(bool v) override {
    Log(v ? "ShowLogoFrame(1)" : "ShowLogoFrame(0)");
    LogoFrame = v;
  }
  void SetSurfacePointer(int shape) override {
    Log("SetSurfacePointer(" + std::to_string(shape) + ")");
    SurfacePointer = shape;
  }
  void RefreshSurface() override {
    Log("RefreshSurface");
    ++Refreshes;
  }
  void SetMainPointer(int shape) override {
    Log("SetMainPointer(" + std::to_string(shape) + ")");
    if (Recording) MainPointers.emplace_back(shape, WindowCalls.size());
    MainPointer = shape;
  }
  void EnableUndo(bool on) override {
    Log(on ? "EnableUndo(1)" : "EnableUndo(0)");
    UndoEnabled = on;
  }
  void LookFor(int what) override {
    Log("LookFor(" + std::to_string(what) + ")");
    if (k) SurfacePointer = ApplyLookFor(*k, what);
  }
  void DrawPoint(double x, double y, int32_t colour) override {
    Log("DrawPoint");
    Markers.push_back({x, y, colour});
  }

  // How often `call` was made (a command-engine call or, on the main
  // window, one of its own).
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : Calls) n += c == call;
    for (const auto& c : WindowCalls) n += c == call;
    return n;
  }

 protected:
  void Log(std::string call) {
    if (Recording) Calls.push_back(std::move(call));
  }
  void LogWindow(std::string call) {
    if (Recording) WindowCalls.push_back(std::move(call));
  }
};

using FakeSurface = FakeWindow<CommandSurface>;

// Every snap-kind switch of the kernel on or off (points on demand aside).
inline void SetAllSnap(Kernel& k, bool on) {
  SnapSettings& s = k.snap.OwnSettings;
  s.LL = s.LC = s.CC = s.EP = s.CP = s.MP = s.QP = on;
}
