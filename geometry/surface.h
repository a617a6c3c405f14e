#pragma once
// The main-window elements the command engine talks to, as one abstract
// interface. The main window implements it; the engine and its tests run
// against a fake (tests/support/fake_window.h) with no window at all.
//
// Message boxes are not here: the engine shows them through the platform's
// MsgBox interface (platform/msgbox.h). Nor are the snap-kind switches and
// the NC programming mode: the kernel holds them (SnapState, Kernel) and
// the window's check marks only show them.
#include <cstdint>
#include <string>

// Pointer shapes used by the engine.
constexpr int PointerDefault = 0;     // main window: default arrow
constexpr int PointerCross = 2;       // drawing surface: cross (idle, nothing to pick)
constexpr int PointerHourglass = 11;  // main window: busy
constexpr int PointerMove = 15;       // drawing surface: four-headed move (pan)
constexpr int PointerPoints = 101;    // drawing surface custom cursors of LookFor
constexpr int PointerAll = 102;
constexpr int PointerCircles = 103;
constexpr int PointerLines = 104;

struct CommandSurface {
  virtual ~CommandSurface() = default;

  // Prompt line InfoText and title line FunctionText.
  virtual void SetInfoText(const std::string& text) = 0;
  virtual void SetFunctionText(const std::string& text) = 0;

  // Value-input frame InputFrame ("Värden..." and the cancel button).
  virtual void ShowInputFrame(bool visible) = 0;

  // Result frame AnalysFrame and its text box txt_Analys.
  virtual void ShowAnalysFrame(bool visible) = 0;
  virtual std::string AnalysText() const = 0;
  virtual void SetAnalysText(const std::string& text) = 0;

  // LogoFrame, shown while idle.
  virtual void ShowLogoFrame(bool visible) = 0;

  // Drawing surface RitYta: pointer shape (PointerCross or a LookFor
  // cursor) and an immediate, synchronous repaint.
  virtual void SetSurfacePointer(int shape) = 0;
  virtual void RefreshSurface() = 0;

  // Main window pointer (PointerHourglass, PointerDefault).
  virtual void SetMainPointer(int shape) = 0;

  // Undo menu item mnuUndo and button 5 of tbr_delete, together.
  virtual void EnableUndo(bool enabled) = 0;

  // What a click may pick: 0 nothing, 1 lines, 2 circles, 3 points, 4 all.
  // Sets the look-for flags of the command state and the surface pointer;
  // an implementation does that with ApplyLookFor (geometry/command.h).
  virtual void LookFor(int what) = 0;

  // A point marker on the drawing surface (colour 0x00BBGGRR).
  virtual void DrawPoint(double x, double y, int32_t colour) = 0;
};

// A surface that shows nothing: the command engine's members of Port doing
// nothing. Port is CommandSurface, or an interface built on it whose other
// members are given already (the main window's silent members,
// SilentMainWindowMembers in mainwindow/core/program.h). The tests' window
// fake derives from it.
template <class Port>
struct SilentPort : Port {
  void SetInfoText(const std::string&) override {}
  void SetFunctionText(const std::string&) override {}
  void ShowInputFrame(bool) override {}
  void ShowAnalysFrame(bool) override {}
  std::string AnalysText() const override { return Analys; }
  void SetAnalysText(const std::string& text) override { Analys = text; }
  void ShowLogoFrame(bool) override {}
  void SetSurfacePointer(int) override {}
  void RefreshSurface() override {}
  void SetMainPointer(int) override {}
  void EnableUndo(bool) override {}
  void LookFor(int) override {}
  void DrawPoint(double, double, int32_t) override {}
  std::string Analys;
};
using SilentSurface = SilentPort<CommandSurface>;
