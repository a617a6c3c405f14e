/*
 * Stands in for the window behind the kernel's command surface. The constructor installs the
 * object as k.cmd.Surface. The destructor clears that pointer only while it still points here, so
 * a surface installed later is left alone. Each override appends a tag to Calls and stores its
 * argument in the matching field, so a test can check both the order of calls and the final state.
 * LookFor is the one override that goes back to the kernel: ApplyLookFor decides the pointer
 * shape.
 */
#pragma once
// A main-window surface for tests: records every call in order and keeps
// what a window would show.
#include <string>
#include <vector>

#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/surface.h"

struct FakeSurface : CommandSurface {
  explicit FakeSurface(Kernel& kernel) : k(kernel) { k.cmd.Surface = this; }
  ~FakeSurface() override {
    if (k.cmd.Surface == this) k.cmd.Surface = nullptr;
  }

  Kernel& k;
  // Tags are exact strings: booleans appear as 1 or 0, and SetAnalysText and DrawPoint record no
  // argument.
  std::vector<std::string> Calls;  // "SetInfoText(...)", "RefreshSurface", ...

  // What the window shows.
  std::string InfoText, FunctionText, Analys;
  // The logo frame starts shown, so only a ShowLogoFrame(0) call changes it.
  bool InputFrame = false, AnalysFrame = false, LogoFrame = true;
  int SurfacePointer = PointerCross, MainPointer = PointerDefault;
  bool UndoEnabled = false;
  int Refreshes = 0;
  struct Marker {
    double X, Y;
    int32_t Colour;
  };
  std::vector<Marker> Markers;

  void SetInfoText(const std::string& t) override {
    Calls.push_back("SetInfoText(" + t + ")");
    InfoText = t;
  }
  void SetFunctionText(const std::string& t) override {
    Calls.push_back("SetFunctionText(" + t + ")");
    FunctionText = t;
  }
  void ShowInputFrame(bool v) override {
    Calls.push_back(v ? "ShowInputFrame(1)" : "ShowInputFrame(0)");
    InputFrame = v;
  }
  void ShowAnalysFrame(bool v) override {
    Calls.push_back(v ? "ShowAnalysFrame(1)" : "ShowAnalysFrame(0)");
    AnalysFrame = v;
  }
  // Reading the text records nothing, so reads never appear in Calls.
  std::string AnalysText() const override { return Analys; }
  void SetAnalysText(const std::string& t) override {
    Calls.push_back("SetAnalysText");
    Analys = t;
  }
  void ShowLogoFrame(bool v) override {
    Calls.push_back(v ? "ShowLogoFrame(1)" : "ShowLogoFrame(0)");
    LogoFrame = v;
  }
  void SetSurfacePointer(int shape) override {
    Calls.push_back("SetSurfacePointer(" + std::to_string(shape) + ")");
    SurfacePointer = shape;
  }
  void RefreshSurface() override {
    Calls.push_back("RefreshSurface");
    ++Refreshes;
  }
  void SetMainPointer(int shape) override {
    Calls.push_back("SetMainPointer(" + std::to_string(shape) + ")");
    MainPointer = shape;
  }
  void EnableUndo(bool on) override {
    Calls.push_back(on ? "EnableUndo(1)" : "EnableUndo(0)");
    UndoEnabled = on;
  }
  void LookFor(int what) override {
    Calls.push_back("LookFor(" + std::to_string(what) + ")");
    // The stored pointer is whatever ApplyLookFor returns for the kernel, not the argument itself.
    SurfacePointer = ApplyLookFor(k, what);
  }
  void DrawPoint(double x, double y, int32_t colour) override {
    Calls.push_back("DrawPoint");
    Markers.push_back({x, y, colour});
  }

  // Matches whole tags only, so the argument must be included, as in "ShowInputFrame(1)"; a bare
  // "SetInfoText" never matches.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : Calls) n += c == call;
    return n;
  }
};

// Every snap-kind switch of the kernel on or off (points on demand aside).
inline void SetAllSnap(Kernel& k, bool on) {
  SnapState& s = k.snap;
  s.LL = s.LC = s.CC = s.EP = s.CP = s.MP = s.QP = on;
}
