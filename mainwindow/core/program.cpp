#include "mainwindow/core/program.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "mainwindow/core/file_menu.h"
#include "mainwindow/core/menus.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/plugins.h"
#include "mainwindow/core/startup.h"
#include "mainwindow/core/view_menu.h"
#include "mainwindow/core/view_ops.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "services/helpers.h"

namespace {

std::string Text(const Program& p, int id) { return GetText(p.Texts, id); }

// The extension of a path's file name in lower case, without the dot.
std::string LowerExtension(const std::string& path) {
  const std::string native = NativePath(path);
  // The last '/' is found before the last dot, so a dot in a folder name is never taken for the
  // extension: "a.b/c" gives "", "x/Mall.QDM" gives "qdm".
  const std::size_t slash = native.find_last_of('/');
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  // Only ASCII capitals are lowered; other bytes are kept as they are.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

// Settings keys the loader could not use: it took their defaults.
void ReportBadSettings(Program& p, const std::vector<std::string>& keys) {
  // Without a box the defaults are still in use; only the report is dropped.
  if (!p.Box) return;
  std::string list;
  for (const std::string& key : keys) list += "\n" + key;
  p.Box->Show("Inställningsfilen " + SettingsFilePath(p.AppPath) +
                  " har värden som inte kunde läsas. Standardvärdena används för:" + list,
              "Quendal32", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// The start drawing of load step 22.
void OpenStartDrawing(Program& p, const std::string& commandLine) {
  // A command-line file wins over the last-drawing settings, and the function returns whether or
  // not it loaded.
  if (!commandLine.empty()) {
    std::string file = commandLine;
    const GeoLoad result = LoadGEO(p.k, p.doc, file);  // drops the double quotes from `file`
    // Only a drawing that loaded whole becomes the current file: a refused
    // file leaves the program untitled, and a drawing read with losses
    // must not be saved over the file that holds more.
    if (result == GeoLoad::Loaded && LowerExtension(file) != "qdm") {
      std::error_code ec;
      // The error_code form of absolute does not throw; on failure the path is kept as LoadGEO
      // left it. lexically_normal drops "." and ".." parts, so "a/../b.geo" ends as "<cwd>/b.geo".
      const std::filesystem::path abs = std::filesystem::absolute(file, ec);
      p.doc.HasFileName = true;
      p.k.Modified = false;
      p.doc.GeoFileName = ec ? file : abs.lexically_normal().string();
    }
    // The caption is set even when the load was refused, so it shows the machine and no file.
    SetMainCaption(p);
    return;
  }
  std::string file;
  // LoadLastDrawing 1 reads last.dat, 2 reads autoload.qdm, and any other value loads nothing.
  if (p.Settings.LoadLastDrawing == 1)
    file = InProgramFolder(p, "last.dat");
  else if (p.Settings.LoadLastDrawing == 2)
    file = InProgramFolder(p, "autoload.qdm");
  if (file.empty() || !platform::IsRegularFile(file)) return;
  // The result is not checked and HasFileName is left false, so the start drawing stays untitled.
  LoadGEO(p.k, p.doc, file);
}

// A steady clock, so the redraw test is not thrown off by changes to the wall clock.
int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Encodes a code point in one to three UTF-8 bytes; Form_KeyPress passes only digits and '-',
// which take the one-byte branch.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// The arrow keys: the view moves 50 pixels their way.
void PanBy(Program& p, double dx, double dy) {
  // Pans so the point 50 pixels off the view centre becomes the centre: in an 800-pixel-wide view,
  // Left moves the centre to x 350. The repaint follows at once rather than waiting for the timer.
  const double w = p.k.view.Width, h = p.k.view.Height;
  PanTo(p, w / 2 + dx, h / 2 + dy, true);
  Repaint(p.k);
}

}  // namespace

Program::Program(std::string appPath) {
  // AppPath aliases ct.AppPath, so it must be set before the texts and default settings that are
  // built from it.
  AppPath = std::move(appPath);
  ReadyReport(ct);
  Texts = MakeTextState(AppPath);
  Settings = DefaultSettings(AppPath);
  ApplySettings(*this);
  ConnectModules(*this);
}

MainWindowPort& Port(Program& p) { return p.Window ? *p.Window : p.Silent; }

// A '/' is added only when the folder lacks one; an empty AppPath gives the bare name.
std::string InProgramFolder(const Program& p, const std::string& name) {
  std::string folder = NativePath(p.AppPath);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

std::string HelpFile(const Program& p) { return InProgramFolder(p, "Quendal32.chm"); }

void AttachServices(Program& p, const ProgramServices& services) {
  // Every member is replaced, unset ones too, so a partial ProgramServices clears the services it
  // leaves out.
  p.Window = services.Window;
  p.Box = services.Box;
  p.FileDialogs = services.FileDialogs;
  p.ValueDialog = services.ValueDialog;
  p.Printing = services.Printing;
  p.NCWindow = services.NCWindow;
  p.Shell = services.Shell;
  p.ColorDialogs = services.ColorDialogs;
  p.FolderDialogs = services.FolderDialogs;
  ConnectModules(p);
}

void DetachServices(Program& p, const MainWindowPort* window) {
  // A different window going away changes nothing; passing {} unsets every service and relinks the
  // modules to Silent.
  if (p.Window == window) AttachServices(p, {});
}

void ConnectModules(Program& p) {
  MainWindowPort& w = Port(p);
  ConnectPluginHost(p);
  p.k.cmd.Surface = &w;
  p.k.snap.Settings = &p.Settings;
  p.doc.View = &w;
  p.doc.NCCode = &p.nc.Window;
  p.nc.Window.View = &w;
  p.ct.Box = p.Box;
  p.k.vi.ExprParser.SetMessageBox(p.Box);
  p.k.vi.Dialog = p.ValueDialog;
  // The hooks capture p by reference, so they are valid only while this Program lives; each call
  // replaces them, so running it again is harmless.
  p.k.GetText = [&p](int id) { return GetText(p.Texts, id); };
  p.k.GenNCCode = [&p] { GenNCCode(p.nc, p.k); };
  p.ct.SetPaintAbort = [&p] { p.k.view.PaintAbort = true; };
  // The axes are read at each call, so names and factors set later by ReadPPInfo are seen.
  p.k.vi.GetAxes = [&p] {
    geometry::ValueInputAxes a;
    a.Name1 = p.Axes.AxisName1;
    a.Name2 = p.Axes.AxisName2;
    a.Factor1 = p.Axes.AxisFactor1;
    a.Factor2 = p.Axes.AxisFactor2;
    const AxisMarkState marks{p.Settings.PPUseMult, p.Axes.AxisFactor1, p.Axes.AxisFactor2};
    a.Mark1 = AxisMark1(marks);
    a.Mark2 = AxisMark2(marks);
    return a;
  };
}

void ApplySettings(Program& p) {
  const ProgramSettings& s = p.Settings;
  p.k.MinRadius = s.MinRadius;
  p.k.MaxValue = s.MaxValue;
  p.k.cmd.TempColor = s.TempColor;
}

std::string VersionText() { return "v" + ProgramVersionNumbers(); }

void Form_Load(Program& p, const std::string& commandLine) {
  MainWindowPort& w = Port(p);
  // Reset here so Form_Activate runs its first-activation step again after a reload.
  p.Activated = false;
  w.ApplyLanguage();
  AddCallTrace(p.ct, "Load()");
  TrapErrors(p.ct, [&] {
    w.SetVersionText(VersionText());
    p.doc.GeoHeaderOld = kGeoHeaderOld;
    p.doc.GeoHeader = kGeoHeader;
    p.k.cmd.ActionStep = 1;
    p.k.cmd.Action = ActionIdle;
    p.k.cmd.LastAction = ActionIdle;

    // LoadSettings returns the keys it fell back on; ApplySettings must follow because the
    // constructor applied only the defaults.
    const std::vector<std::string> bad = LoadSettings(p.ct, p.Settings, p.k.vi.InputValues, p.AppPath);
    ApplySettings(p);
    if (!bad.empty()) ReportBadSettings(p, bad);

    p.k.Modified = false;
    p.doc.HasFileName = false;
    p.Axes.AxisName1 = "X";
    p.Axes.AxisName2 = "Y";
    p.Axes.AxisName3 = "Z";
    SetMainCaption(p);

    LoadMaskiner(p.nc);
    FillMachineList(p.nc);
    // MaskinUseDefined is checked after MaskinLast and overrides it by replacing DefaultMachine
    // before SetDefault runs again.
    if (!p.Settings.DefaultMachine.empty() && p.Settings.MaskinLast) SetDefault(p.nc);
    if (p.Settings.MaskinUseDefined) {
      p.Settings.DefaultMachine = p.Settings.MaskinDefined;
      SetDefault(p.nc);
    }

    // The drawing surface hands its wheel events to MouseWheel itself.

    p.k.cmd.LookForPoints = p.k.cmd.LookForLines = p.k.cmd.LookForArcs = false;
    p.k.view.PanActive = false;
    // The store is emptied and the view reset to scale 1 at the origin before the start drawing
    // loads into them.
    EmptyStore(p.k);
    p.k.view.Skala = 1.0;
    p.k.view.OffsetX = p.k.view.OffsetY = 0;
    SizePoints(p.k, p.Settings.MaxPoints);

    EnableUndo(p.k, false);

    // Only rows with a settings switch are applied; a panel is set inset when its switch is on and
    // is left untouched when it is off.
    for (const MenuDef& row : MenuTable()) {
      if (!row.Switch) continue;
      const bool on = p.Settings.*row.Switch;
      w.SetMenuChecked(std::string(row.Name), on);
      if (row.Panel != 0 && on) w.SetPanelInset(row.Panel, true);
    }
    w.SetSurfaceBackColor(p.Settings.BackColor);

    OpenStartDrawing(p, commandLine);
    LookForPlugins(p);
  });
}

void Form_Activate(Program& p) {
  if (p.Activated) return;
  if (p.Settings.MaskinAsk) {
    MainWindowPort& w = Port(p);
    w.ChooseMachine();
    ReadPPInfo(p.nc, p.Axes);
    SetMainCaption(p);
  }
  // Set even when MaskinAsk is off, so the question can only come on the first activation.
  p.Activated = true;
}

std::string MainCaption(const Program& p) {
  const std::string title = "Quendal32 - [ " + p.nc.Window.ComboText() + " ]";
  return p.doc.HasFileName ? title + " - " + p.doc.GeoFileName : title;
}

void SetMainCaption(Program& p) { Port(p).SetCaptionText(MainCaption(p)); }

std::optional<ShellLayout> Form_Resize(int width, int height, int leftBars, int rightBars, int topBars,
                                       int statusHeight, int frameHeight, bool minimized) {
  // Example: 800x600 with leftBars 20, rightBars 0, topBars 30, status 20 and frame 100 gives
  // RitYta {20,30,780,450}, InfoFrame {20,480,380,100}, InputFrame {400,480,400,100} and
  // txt_Analys {5,5,390,90}. An odd width is halved by integer division.
  if (minimized || height < MinLayoutHeight || width < MinLayoutWidth) return std::nullopt;
  ShellLayout out;
  out.RitYta = {leftBars, topBars, width - leftBars - rightBars, height - statusHeight - frameHeight - topBars};
  const int bottom = topBars + out.RitYta.Height;
  out.InfoFrame = {leftBars, bottom, width / 2 - leftBars, frameHeight};
  out.InfoTextLeft = 5;
  out.InfoTextWidth = out.InfoFrame.Width - 10;
  out.InputFrame = {width / 2, bottom, width / 2, frameHeight};
  out.txt_Analys = {5, 5, out.InputFrame.Width - 10, frameHeight - 10};
  return out;
}

void Form_KeyDown(Program& p, ShellKey key, bool scrollLock) {
  switch (key) {
    case ShellKey::F11:
      // The statistics box needs a message box; without one F11 does nothing.
      if (p.Box)
        p.Box->Show(
            "Punkter: " + std::to_string(p.k.snap.PointCount) + "\nRitobjekt: " + std::to_string(p.k.RitObjCount),
            "Statistik", platform::MsgButtons::OK, platform::MsgIcon::Question);
      break;
    case ShellKey::F12:
      p.SketchMode = !p.SketchMode;
      Port(p).SetPanelText(1, Panel1Text(p));
      break;
    case ShellKey::Left: PanBy(p, -50, 0); break;
    case ShellKey::Right: PanBy(p, 50, 0); break;
    case ShellKey::Up: PanBy(p, 0, -50); break;
    case ShellKey::Down: PanBy(p, 0, 50); break;
    // PageDown zooms in, PageUp zooms out, as U and Z do in the second pass.
    case ShellKey::PageDown: ZoomIn(p, false); break;
    case ShellKey::PageUp: mnuZoomut_Click(p); break;
    case ShellKey::F9:
      if (scrollLock) Port(p).ToggleScreenTestButton();
      break;
    case ShellKey::F8:
    case ShellKey::F10:
      if (scrollLock) p.PaintDebug = !p.PaintDebug;
      break;
    case ShellKey::Other: break;
  }
}

void Form_KeyPress(Program& p, char32_t ch) {
  // Empty texts for the value-input slots that this key does not fill.
  std::string none1, none2, none3;
  switch (ch) {
    case KeyEnter:
      if (p.k.cmd.InputMode == 1) geometry::ValueInput(p.k, none1, none2, none3, 0);
      return;
    case KeyEscape: AvbrytButton_Click(p); return;
    // Space clears the running command and starts the last one again.
    case U' ':
      ResetAction(p.k);
      RunAction(p.k, p.k.cmd.LastAction);
      return;
    case U'n':
    case U'N': mnuZoomScreen_Click(p); return;
    case U'o':
    case U'O':
      PanTo(p, 0, 0, false);
      Repaint(p.k);
      return;
    case U'p':
    case U'P': StartCommand(p.k, Cmd::Pan); return;
    case U'u':
    case U'U': mnuZoomut_Click(p); return;
    case U'z':
    case U'Z': ZoomIn(p, true); return;
    case U'å':
    case U'Å': mnuNCundolast_Click(p); return;
    default: break;
  }
  // In value input a digit or '-' opens the input with that character as its first text. Otherwise
  // '0'..'3' start the NC commands counted from NCRapid ('2' is NCRapid + 2), and '4'..'9' and '-'
  // do nothing.
  if ((ch >= U'0' && ch <= U'9') || ch == U'-') {
    if (p.k.cmd.InputMode != 0) {
      std::string first = Utf8(ch);
      geometry::ValueInput(p.k, first, none2, none3, 0);
    } else if (ch >= U'0' && ch <= U'3') {
      StartCommand(p.k, Cmd::NCRapid + int(ch - U'0'));
    }
  }
}

std::string Panel1Text(Program& p) {
  if (p.SketchMode) return "SKISSA";
  if (!p.k.NCAbsolute) return "INKR.";
  return {};
}

void AvbrytButton_Click(Program& p) { ResetAction(p.k); }

void cmdScreenTest_Click(Program& p, int64_t (*clockMs)()) {
  if (!clockMs) clockMs = SteadyMs;
  const int64_t start = clockMs();
  // The elapsed time covers all ten repaints, not one.
  for (int i = 0; i < 10; ++i) Repaint(p.k);
  const int64_t elapsed = clockMs() - start;
  MainWindowPort& w = Port(p);
  w.ShowAnalysFrame(true);
  w.SetAnalysText(std::to_string(elapsed));
}

std::string PanelMenuItem(int panel) {
  const MenuDef* row = FindPanelMenu(panel);
  return row ? std::string(row->Name) : std::string();
}

void StatusBar1_PanelClick(Program& p, int panel) {
  // Panel 15 is the only one handled here; every other panel goes to SnapPanel_Click.
  if (panel == 15) {
    p.InfoMode = !p.InfoMode;
    Port(p).SetPanelInset(15, p.InfoMode);
    return;
  }
  SnapPanel_Click(p, panel);
}

bool ConfirmClose(Program& p) {
  // Without a box nobody can answer: the answer of a box closed unanswered.
  auto ask = [&](int text, platform::MsgButtons buttons) {
    // Without a box, each prompt takes the answer a box closed unanswered would give.
    if (!p.Box) return platform::MsgClosedResult(buttons);
    return p.Box->Show(Text(p, text), Text(p, 1050), buttons, platform::MsgIcon::Question);
  };
  if (p.k.Modified) {
    const platform::MsgResult r = ask(1052, platform::MsgButtons::YesNoCancel);
    if (r == platform::MsgResult::Cancel) return false;
    // A save dialog that was cancelled, or a save that failed, keeps the
    // window open: closing now would lose the drawing.
    if (r == platform::MsgResult::Yes && mnuSpara_Click(p) != SaveResult::Saved) return false;
  }
  // Even after a save, the window closes only on a Yes to the final confirmation.
  return ask(1051, platform::MsgButtons::YesNo) == platform::MsgResult::Yes;
}

void Form_Unload(Program& p) {
  AddCallTrace(p.ct, "Form_Unload()");
  MainWindowPort& w = Port(p);
  TrapErrors(p.ct, [&] {
    w.CloseNCWindow();
    // last.dat is written only under setting 1, the same setting under which OpenStartDrawing
    // reads it.
    if (p.Settings.LoadLastDrawing == 1) SaveGEO(p.k, p.doc, InProgramFolder(p, "last.dat"));
    SaveSettings(p.ct, p.Settings, p.AppPath);
    w.SaveWindowPlacement();
    w.CloseOtherWindows();
  });
  // Set outside TrapErrors, so the program counts as closed even when a step of the sequence
  // fails.
  p.Closing = true;
}
