#pragma once
// The window fake with the main window's part: it records the main
// window's own calls in WindowCalls and keeps the caption, the status bar,
// the menu check marks the program set and what else a main window would
// show. Made for a program, it sets the caption as the window does, applies
// pick kinds to the program's kernel and runs the settings dialog's script
// on the program's settings.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/core/program.h"
#include "support/fake_window.h"

struct FakeMainWindow : FakeWindow<SilentMainWindowMembers> {
  FakeMainWindow() = default;
  explicit FakeMainWindow(Program& prog) : p(&prog) {
    k = &prog.k;
    UndoEnabled = true;
  }

  Program* p = nullptr;
  std::string Caption, Version;
  int PaintTimers = 0, OverlayUpdates = 0;
  std::map<std::string, bool> Checked = {{"mnuNCIncAbs", true}};
  std::string PanelText[17];
  std::vector<std::pair<int, std::string>> Panels;  // every panel text set, in order
  bool Inset[17] = {false, true,  true,  true,  true,  true, true,  false, false,
                    false, false, false, false, false, true, false, false};
  platform::ColorRef BackColor = -1;
  std::vector<std::pair<double, double>> PointerMoves;
  std::optional<std::pair<double, double>> Page;  // the printer's page; none: no printer
  // The settings dialog: what the user does in it, and its result.
  std::function<int(ProgramSettings&)> SettingsDialog;

  // The position of the first window call `call` in WindowCalls, -1 when
  // never made.
  int IndexOf(const std::string& call) const {
    for (std::size_t i = 0; i < WindowCalls.size(); ++i)
      if (WindowCalls[i] == call) return int(i);
    return -1;
  }

  void SetMainCaption() override {
    if (p) ::SetMainCaption(*p);
  }
  void RefreshDrawing() override { ++Refreshes; }
  void StartPaintTimer() override { ++PaintTimers; }
  void MovePointerBy(double dx, double dy) override { PointerMoves.emplace_back(dx, dy); }
  bool PrinterPage(double& w, double& h) override {
    if (!Page) return false;
    w = Page->first;
    h = Page->second;
    return true;
  }
  void UpdateOverlay() override { ++OverlayUpdates; }
  void SetCaptionText(const std::string& t) override {
    LogWindow("SetCaptionText");
    Caption = t;
  }
  void SetPanelText(int panel, const std::string& t) override {
    PanelText[panel] = t;
    Panels.emplace_back(panel, t);
  }
  void SetPanelInset(int panel, bool inset) override { Inset[panel] = inset; }
  void ApplyLanguage() override { LogWindow("ApplyLanguage"); }
  void SetVersionText(const std::string& t) override {
    LogWindow("SetVersionText");
    Version = t;
  }
  void SetMenuChecked(const std::string& item, bool on) override {
    LogWindow("SetMenuChecked(" + item + ")");
    Checked[item] = on;
  }
  void SetSurfaceBackColor(platform::ColorRef c) override {
    LogWindow("SetSurfaceBackColor");
    BackColor = c;
  }
  void LookForPlugins() override { LogWindow("LookForPlugins"); }
  void ChooseMachine() override { LogWindow("ChooseMachine"); }
  void CloseNCWindow() override { LogWindow("CloseNCWindow"); }
  void ToggleScreenTestButton() override { LogWindow("ToggleScreenTestButton"); }
  void SaveWindowPlacement() override { LogWindow("SaveWindowPlacement"); }
  void CloseOtherWindows() override { LogWindow("CloseOtherWindows"); }
  void CloseMainWindow() override { LogWindow("CloseMainWindow"); }
  void MachineClick() override { LogWindow("MachineClick"); }
  void ShowAboutBox() override { LogWindow("ShowAboutBox"); }
  int ShowSettingsDialog() override {
    LogWindow("ShowSettingsDialog");
    return SettingsDialog && p ? SettingsDialog(p->Settings) : 0;
  }
};
