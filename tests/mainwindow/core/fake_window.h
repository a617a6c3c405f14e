/*
 * Implements MainWindowPort for the program's tests by keeping, in public fields, what a window
 * would show: texts, frames, pointers, panels, menu checks and colour. Calls whose order matters
 * append their name to Calls, so a test can check the final state and, through Count and IndexOf,
 * the sequence. Most overrides only record. LookFor and SetMainCaption forward to program
 * functions on the held Program, and ShowSettingsDialog runs a test-supplied lambda on the
 * program's settings.
 */
#pragma once
// A main window for the program's tests: records the calls in order and
// keeps what a window would show, the menu check marks the program set
// among it.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/command.h"
#include "mainwindow/core/program.h"

struct FakeMainWindow : MainWindowPort {
  explicit FakeMainWindow(Program& prog) : p(prog) {}

  // Must outlive this window; LookFor, SetMainCaption and ShowSettingsDialog reach the program
  // through it.
  Program& p;
  std::vector<std::string> Calls;

  std::string Caption, InfoText, FunctionText, Analys, Version;
  // The logo frame and undo start on; the input and analysis frames start off.
  bool InputFrame = false, AnalysFrame = false, LogoFrame = true, UndoEnabled = true;
  int SurfacePointer = PointerCross;
  int Refreshes = 0, PaintTimers = 0;
  // mnuNCIncAbs starts checked; SetMenuChecked adds or overwrites an entry per item name.
  std::map<std::string, bool> Checked = {{"mnuNCIncAbs", true}};
  std::string PanelText[17];
  // The starting inset of each of the 17 panels: panels 1–6 and 14 are inset.
  bool Inset[17] = {false, true,  true,  true,  true,  true, true,  false, false,
                    false, false, false, false, false, true, false, false};
  // -1 until SetSurfaceBackColor is called.
  platform::ColorRef BackColor = -1;

  // Matches the whole recorded string, so menu checks are counted per item, as in
  // "SetMenuChecked(name)".
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : Calls) n += c == call;
    return n;
  }
  // The position of the first call `call` in Calls, -1 when never made.
  int IndexOf(const std::string& call) const {
    for (std::size_t i = 0; i < Calls.size(); ++i)
      if (Calls[i] == call) return int(i);
    return -1;
  }

  void SetInfoText(const std::string& t) override { InfoText = t; }
  void SetFunctionText(const std::string& t) override { FunctionText = t; }
  void ShowInputFrame(bool v) override { InputFrame = v; }
  void ShowAnalysFrame(bool v) override { AnalysFrame = v; }
  std::string AnalysText() const override { return Analys; }
  void SetAnalysText(const std::string& t) override { Analys = t; }
  void ShowLogoFrame(bool v) override { LogoFrame = v; }
  void SetSurfacePointer(int shape) override { SurfacePointer = shape; }
  void RefreshSurface() override { ++Refreshes; }
  // Each main-window pointer set, with the number of Calls made before it.
  std::vector<std::pair<int, std::size_t>> MainPointers;
  // Storing Calls.size() lets a test tell which recorded calls came before and after each pointer
  // change.
  void SetMainPointer(int shape) override { MainPointers.emplace_back(shape, Calls.size()); }
  void EnableUndo(bool on) override { UndoEnabled = on; }
  // The shape shown on the surface is whatever ApplyLookFor returns for the program's kernel.
  void LookFor(int what) override { SurfacePointer = ApplyLookFor(p.k, what); }
  void DrawPoint(double, double, int32_t) override {}

  void SetMainCaption() override { ::SetMainCaption(p); }
  void RefreshDrawing() override { ++Refreshes; }

  void StartPaintTimer() override { ++PaintTimers; }
  void SetCaptionText(const std::string& t) override {
    Calls.push_back("SetCaptionText");
    Caption = t;
  }
  void SetPanelText(int panel, const std::string& t) override { PanelText[panel] = t; }
  void SetPanelInset(int panel, bool inset) override { Inset[panel] = inset; }
  void ApplyLanguage() override { Calls.push_back("ApplyLanguage"); }
  void SetVersionText(const std::string& t) override {
    Calls.push_back("SetVersionText");
    Version = t;
  }
  void SetMenuChecked(const std::string& item, bool on) override {
    Calls.push_back("SetMenuChecked(" + item + ")");
    Checked[item] = on;
  }
  void SetSurfaceBackColor(platform::ColorRef c) override {
    Calls.push_back("SetSurfaceBackColor");
    BackColor = c;
  }
  void LookForPlugins() override { Calls.push_back("LookForPlugins"); }
  void ChooseMachine() override { Calls.push_back("ChooseMachine"); }
  void CloseNCWindow() override { Calls.push_back("CloseNCWindow"); }
  void ToggleScreenTestButton() override { Calls.push_back("ToggleScreenTestButton"); }
  void SaveWindowPlacement() override { Calls.push_back("SaveWindowPlacement"); }
  void CloseOtherWindows() override { Calls.push_back("CloseOtherWindows"); }
  void CloseMainWindow() override { Calls.push_back("CloseMainWindow"); }
  void MachineClick() override { Calls.push_back("MachineClick"); }
  void ShowAboutBox() override { Calls.push_back("ShowAboutBox"); }
  // The settings dialog: what the user does in it, and its result.
  std::function<int(ProgramSettings&)> SettingsDialog;
  int ShowSettingsDialog() override {
    Calls.push_back("ShowSettingsDialog");
    // With no SettingsDialog set, the result is 0 and the settings are left as they are.
    return SettingsDialog ? SettingsDialog(p.Settings) : 0;
  }
};
