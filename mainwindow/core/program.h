#pragma once
// The editor put together: one object that owns every module's state,
// applies the settings to them and is the only code that sets the kernel's
// hooks (texts, NC regeneration, value-input axes, message boxes).
//
// No Qt here. The main window implements MainWindowPort and forwards its
// events; a test creates a Program with a headless port and drives it
// through start-up, commands, saves and NC runs.
#include <memory>
#include <string>

#include "app/files/drawingfile.h"
#include "app/files/nccode.h"
#include "app/files/ncjob.h"
#include "app/services/calltrace.h"
#include "app/services/settings.h"
#include "app/services/texts.h"
#include "geometry/kernel.h"
#include "geometry/surface.h"
#include "mainwindow/core/scene.h"

struct MsgBox;

// What the program needs of the main window beyond what the command engine
// (CommandSurface), the drawing files (DocumentView) and the machine list
// (MachineListView) ask. Every member has a do-nothing default so that a
// headless port overrides only what a test observes.
struct MainWindowPort : CommandSurface, DocumentView, MachineListView {
  // The deferred repaint: enables the one-shot 20 ms timer (tmr_paint).
  virtual void StartPaintTimer() {}
  // Moves the mouse pointer by (dx, dy) pixels on the screen.
  virtual void MovePointerBy(double dx, double dy) { (void)dx; (void)dy; }
  // The caption of the main window.
  virtual void SetCaptionText(const std::string& text) { (void)text; }
  // Status bar panel 1..16: text, and bevel (inset true, raised false).
  virtual void SetPanelText(int panel, const std::string& text) { (void)panel; (void)text; }
  virtual void SetPanelInset(int panel, bool inset) { (void)panel; (void)inset; }
  // The drawing area of the current printer's page in page units; false
  // when there is no printer.
  virtual bool PrinterPage(double& w, double& h) { (void)w; (void)h; return false; }
  // The overlay of the drawing surface (Program::Scene) changed: show it.
  virtual void UpdateOverlay() {}
};

// A main window that shows nothing: every check mark reads unchecked
// except absolute NC programming.
struct SilentMainWindow final : MainWindowPort {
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
  bool SnapChecked(SnapSwitch) const override { return false; }
  bool NCAbsoluteChecked() const override { return true; }
  void LookFor(int) override {}
  void DrawPoint(double, double, int32_t) override {}
  std::string Analys;
};

struct Program {
  // appPath: the program folder (quendal32.ini, Quendal32.LNG, last.dat,
  // error.log, temp.pp, pp.nc, qdengine, plugins/).
  explicit Program(std::string appPath);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::string AppPath;
  CallTraceState ct;
  TextState Texts;
  ProgramSettings Settings;
  InputValues History;
  Kernel k{ct};
  NCJob nc{ct, Settings};
  DocumentState doc;
  AxisInfo Axes;

  // Window-level flags.
  bool SketchMode = false;  // F12
  bool InfoMode = false;    // status panel 15
  bool PaintDebug = false;  // Scroll Lock with F8 or F10
  bool Closing = false;     // the main window has closed
  bool Activated = false;   // first activation done

  // The main window; unset: Silent.
  MainWindowPort* Window = nullptr;
  SilentMainWindow Silent;
  // Message boxes (unset: none are shown; the report is only logged).
  MsgBox* Box = nullptr;

  // The drawing surface's picture: overlay marks and paint bookkeeping.
  SceneState Scene;
};

// The port the program talks to (the window, or a silent stand-in).
MainWindowPort& Port(Program& p);
