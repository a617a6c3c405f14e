#pragma once
// The editor put together: one object that owns every module's state,
// applies the settings to them and is the only code that sets the kernel's
// hooks (texts, NC regeneration, value-input axes, message boxes).
//
// No Qt here. The main window implements MainWindowPort and forwards its
// events; a test creates a Program with a headless port and drives it
// through start-up, commands, saves and NC runs.
//
// The main window's life cycle as window-free steps, in the order the
// window runs them:
//
//     Program p(appPath);
//     AttachServices(p, {&window, &box, ...});  // the window's services
//     Form_Load(p, commandLine);      // load steps; the window then sizes,
//                                     // places and fits itself
//     Form_Activate(p);               // first activation: machine question
//     ... Form_KeyDown / Form_KeyPress / StatusBar1_PanelClick ...
//     if (ConfirmClose(p)) Form_Unload(p);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/files/drawingfile.h"
#include "app/files/nccode.h"
#include "app/files/ncjob.h"
#include "app/files/silent_views.h"
#include "geometry/kernel.h"
#include "geometry/surface.h"
#include "mainwindow/core/mouse.h"
#include "mainwindow/core/plugin_state.h"
#include "mainwindow/core/scene.h"
#include "services/calltrace.h"
#include "services/settings.h"
#include "services/settings_edit.h"
#include "services/texts.h"

struct PrintHost;
struct SettingsPlugins;
namespace platform {
struct ColorDialog;
struct FileDialog;
struct FolderDialog;
struct MsgBox;
struct ShellOpen;
}  // namespace platform

// What the program needs of the main window beyond what the command engine
// (CommandSurface), the drawing files (DocumentView) and the machine list
// (MachineListView) ask. The main window implements every member;
// SilentMainWindow below does nothing.
struct MainWindowPort : CommandSurface, DocumentView, MachineListView {
  // The deferred repaint: enables the one-shot 20 ms timer (tmr_paint).
  virtual void StartPaintTimer() = 0;
  // Moves the mouse pointer by (dx, dy) pixels on the screen.
  virtual void MovePointerBy(double dx, double dy) = 0;
  // The caption of the main window.
  virtual void SetCaptionText(const std::string& text) = 0;
  // Status bar panel 1..16: text, and bevel (inset true, raised false).
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  virtual void SetPanelInset(int panel, bool inset) = 0;
  // The drawing area of the current printer's page in page units; false
  // when there is no printer.
  virtual bool PrinterPage(double& w, double& h) = 0;
  // The overlay of the drawing surface (Program::Scene) changed: show it.
  virtual void UpdateOverlay() = 0;

  // ---- load steps on the window ----
  // Relabels the window from the language file (SetLanguage).
  virtual void ApplyLanguage() = 0;
  // The version label lblVersion of LogoFrame.
  virtual void SetVersionText(const std::string& text) = 0;
  // Shows the check mark of menu item `item` (its object name,
  // "mnuShowEndpoints"). The states the marks show are the program's.
  virtual void SetMenuChecked(const std::string& item, bool checked) = 0;
  // The background colour of the settings (BackColor, 0x00BBGGRR, which
  // `colour` is) changed: the drawing surface shows it.
  virtual void SetSurfaceBackColor(platform::ColorRef colour) = 0;
  // The plug-ins have been looked for (the last load step): the window
  // shows every plug-in menu array.
  virtual void LookForPlugins() = 0;

  // ---- the NC code window and the machine choice ----
  // Shows the machine choice dialog modally over the main window.
  virtual void ChooseMachine() = 0;
  // Stores the NC code window's placement in the settings file and hides
  // the window (the closing sequence).
  virtual void CloseNCWindow() = 0;

  // ---- the rest of the window ----
  // Shows or hides the redraw test button cmdScreenTest.
  virtual void ToggleScreenTestButton() = 0;
  // Stores the main window's placement in the settings file.
  virtual void SaveWindowPlacement() = 0;
  // Closes every open window but the main window.
  virtual void CloseOtherWindows() = 0;
  // Asks the main window to close (it then runs its closing sequence).
  virtual void CloseMainWindow() = 0;

  // ---- the help and settings commands ----
  // The about box, modal over the main window.
  virtual void ShowAboutBox() = 0;
  // The settings dialog on Program::Settings, modal over the main window;
  // its ModalResult (1 OK, 2 Cancel, 0 closed otherwise).
  virtual int ShowSettingsDialog() = 0;
  // ---- the plug-in host ----
  // Plug-in menu array `menu` (0..7, kPluginMenuNames) changed: entries
  // added, shown, hidden, enabled or disabled.
  virtual void PluginMenuChanged(int menu) = 0;
  // The wait of a plug-in's pick: handles the window's pending events,
  // waiting for the next one when there are none. False when there is no
  // window whose events could end the wait (the pick then gives up).
  virtual bool WaitForEvents() = 0;
};

// The main window's own members and its document and machine-list views,
// doing nothing; SilentPort adds the command engine's members.
struct SilentMainWindowMembers : SilentMachineListView<SilentDocumentView<MainWindowPort>> {
  void StartPaintTimer() override {}
  void MovePointerBy(double, double) override {}
  void SetCaptionText(const std::string&) override {}
  void SetPanelText(int, const std::string&) override {}
  void SetPanelInset(int, bool) override {}
  bool PrinterPage(double&, double&) override { return false; }
  void UpdateOverlay() override {}
  void ApplyLanguage() override {}
  void SetVersionText(const std::string&) override {}
  void SetMenuChecked(const std::string&, bool) override {}
  void SetSurfaceBackColor(platform::ColorRef) override {}
  void LookForPlugins() override {}
  void ChooseMachine() override {}
  void CloseNCWindow() override {}
  void ToggleScreenTestButton() override {}
  void SaveWindowPlacement() override {}
  void CloseOtherWindows() override {}
  void CloseMainWindow() override {}
  void ShowAboutBox() override {}
  int ShowSettingsDialog() override { return 0; }
  void PluginMenuChanged(int) override {}
  bool WaitForEvents() override { return false; }
};

// A main window that shows nothing: the program's stand-in while it has no
// window (Program::Silent).
using SilentMainWindow = SilentPort<SilentMainWindowMembers>;

struct Program {
  // appPath: the program folder (quendal32.ini, Quendal32.LNG, last.dat,
  // error.log, temp.pp, pp.nc, qdengine, plugins/).
  explicit Program(std::string appPath);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  CallTraceState ct;
  // The program folder, one value for every use: error.log, the settings
  // file, the help file, last.dat, the engine's files (NCJob::AppPath)
  // and plugins/ all come from it (InProgramFolder).
  std::string& AppPath = ct.AppPath;
  TextState Texts;
  ProgramSettings Settings;
  Kernel k{ct};
  NCJob nc{ct, Settings};
  DocumentState doc;
  AxisInfo Axes;

  // Window-level flags.
  bool& SketchMode = k.cmd.SketchMode;  // F12 (the command engine reads it)
  bool InfoMode = false;                // status panel 15
  bool PaintDebug = false;              // Scroll Lock with F8 or F10
  bool Closing = false;                 // the main window has closed
  bool Activated = false;               // first activation done

  // The main window; unset: Silent.
  MainWindowPort* Window = nullptr;
  SilentMainWindow Silent;
  // Message boxes (unset: none are shown; the report is only logged).
  platform::MsgBox* Box = nullptr;
  // The printer and its dialog (unset: printing does nothing).
  PrintHost* Printing = nullptr;
  // The open and save dialogs of the file commands and of "Spara NC kod"
  // (unset: every dialog counts as cancelled).
  platform::FileDialog* FileDialogs = nullptr;
  // Opens the help file and web pages in the desktop's programs (unset:
  // nothing can be opened, which is reported).
  platform::ShellOpen* Shell = nullptr;
  // The settings dialog's colour dialog and folder browser (unset: the
  // dialog's own).
  platform::ColorDialog* ColorDialogs = nullptr;
  platform::FolderDialog* FolderDialogs = nullptr;
  // The plug-in host's side of the settings dialog: the plug-in list and
  // setups, and the registration of one plug-in file (unset: no plug-ins;
  // every file refused as there is no host).
  SettingsPlugins* PluginList = nullptr;
  RegisterPluginFileHook RegisterPluginFile;

  // The drawing surface's picture: overlay marks and paint bookkeeping.
  SceneState Scene;
  // The drawing surface's mouse handlers (pan, hovers).
  MouseState Mouse;
  // The value-input dialog's window (unset: the dialog cannot be shown).
  geometry::ValueInputDialog* ValueDialog = nullptr;
  // The NC code window (unset: none; showing it only marks it shown).
  NCCodeView* NCWindow = nullptr;

  // The plug-ins and their menu entries (mainwindow/core/plugins.h). Last,
  // so the plug-ins end before anything they may reach.
  PluginHostState Plug;
};

// The port the program talks to (the window, or a silent stand-in).
MainWindowPort& Port(Program& p);

// The file or folder `name` in the program folder, as it is now.
std::string InProgramFolder(const Program& p, const std::string& name);
// The help file Quendal32.chm in the program folder.
std::string HelpFile(const Program& p);

// What a main window provides the program: itself and the services it
// owns. Unset members leave the program's fallback (see Program).
struct ProgramServices {
  MainWindowPort* Window = nullptr;
  platform::MsgBox* Box = nullptr;
  platform::FileDialog* FileDialogs = nullptr;
  geometry::ValueInputDialog* ValueDialog = nullptr;
  PrintHost* Printing = nullptr;
  NCCodeView* NCWindow = nullptr;
  platform::ShellOpen* Shell = nullptr;
  platform::ColorDialog* ColorDialogs = nullptr;
  platform::FolderDialog* FolderDialogs = nullptr;
};

// The window hands the program its services: they replace the ones held,
// and every module is linked to them (ConnectModules). Before the main
// window exists, a start-up box alone may be attached ({.Box = &box}).
void AttachServices(Program& p, const ProgramServices& services);
// The window `window` goes: when it is the program's window, every service
// is unset and the modules are linked to the silent stand-ins again.
void DetachServices(Program& p, const MainWindowPort* window);

// Links every module to the program and its services: the command
// engine's surface, the snap table's switches and colours (the settings),
// the document and machine-list views, the message boxes, the value-input
// dialog, and the kernel's hooks (texts, NC
// regeneration, value-input axes, PaintAbort from the error report). The
// one place that sets them; AttachServices and DetachServices run it, and
// a test that swaps one service runs it again.
void ConnectModules(Program& p);

// Copies the settings into the modules that keep their own copy: the
// store's limits and the candidate marker colour. (The snap table reads
// its switches and colours in the settings; the load step sizes it.)
void ApplySettings(Program& p);

// "v" and the program's major, minor and revision numbers ("v1.0.0").
std::string VersionText();

// ---- load and activation ----

// The load steps of the main window, in their order: texts, settings,
// document state, caption, machine list and default machine, the emptied
// and sized store, menu check marks and panels from the settings, the
// start drawing (commandLine, else last.dat or autoload.qdm as the
// settings say) and the plug-ins. From the call trace entry "Load()" on, a
// failure is reported and ends the steps.
//
// The command-line file becomes the current file only when it loaded
// whole; a template (.qdm) leaves the drawing untitled.
void Form_Load(Program& p, const std::string& commandLine);

// The first activation: the machine question when MaskinAsk is on, then
// the axis letters and the caption. Later activations do nothing.
void Form_Activate(Program& p);

// The caption: "Quendal32 - [ <machine> ]", and " - <file>" when the
// drawing has a file.
std::string MainCaption(const Program& p);
// Shows MainCaption in the window's title bar.
void SetMainCaption(Program& p);

// ---- layout ----

struct LayoutRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// Where the window's parts go, in the window's inner coordinates.
struct ShellLayout {
  LayoutRect RitYta;
  LayoutRect InfoFrame;   // LogoFrame lies in the same place
  LayoutRect InputFrame;  // AnalysFrame lies in the same place
  int InfoTextLeft = 5;   // FunctionText and InfoText inside InfoFrame
  int InfoTextWidth = 0;
  LayoutRect txt_Analys;  // inside AnalysFrame
  bool operator==(const ShellLayout&) const = default;
};

// The smallest inner size the window is laid out at.
constexpr int MinLayoutWidth = 150;
constexpr int MinLayoutHeight = 300;
// The height of the four bottom frames.
constexpr int BottomFrameHeight = 100;

// The layout for an inner size width x height, with the tool bar areas
// leftBars and rightBars wide and topBars high, the status bar statusHeight
// and the bottom frames frameHeight high. None while minimised or below
// MinLayoutWidth x MinLayoutHeight: the parts keep their places.
std::optional<ShellLayout> Form_Resize(int width, int height, int leftBars, int rightBars, int topBars,
                                       int statusHeight, int frameHeight, bool minimized);

// ---- keys ----

// The keys of the first pass (by key code); every other key is Other.
enum class ShellKey { Other, F8, F9, F10, F11, F12, Left, Right, Up, Down, PageUp, PageDown };

// The first pass of a key press. scrollLock: Scroll Lock is down or was
// pressed since the last key (the test switches F8, F9, F10 need it).
void Form_KeyDown(Program& p, ShellKey key, bool scrollLock);

// The characters of the second pass.
constexpr char32_t KeyEnter = U'\r';
constexpr char32_t KeyEscape = 27;

// The second pass: a typed character (Enter, Esc, Space, letters, digits).
void Form_KeyPress(Program& p, char32_t ch);

// The text of status panel 1: "SKISSA" in sketch mode, else "INKR." while
// incremental NC programming is on (Kernel::NCAbsolute off), else empty.
std::string Panel1Text(Program& p);

// ---- buttons, panels and the statistics box ----

// "Avbryt (Esc)": ends the running command.
void AvbrytButton_Click(Program& p);

// The redraw test: ten full repaints, their milliseconds in txt_Analys.
// clockMs: a millisecond clock (unset: the steady clock).
void cmdScreenTest_Click(Program& p, int64_t (*clockMs)() = nullptr);

// A click on status panel 1..16: the snap switches (7-13, 16) run their
// menu items, 15 toggles InfoMode; the others do nothing.
void StatusBar1_PanelClick(Program& p, int panel);

// The menu item behind status panel `panel` ("" for none).
std::string PanelMenuItem(int panel);

// ---- closing ----

// The prompts of the closing sequence: save a changed drawing (Yes saves
// through mnuSpara_Click; a cancelled save dialog or a failed save keeps
// the window open), then confirm the exit. True when the window closes.
bool ConfirmClose(Program& p);

// The rest of the closing sequence, once nothing can stop it: the NC
// window closes, last.dat (when the settings say so), the settings and the
// window placement are saved, the other windows close, Closing is set.
void Form_Unload(Program& p);
