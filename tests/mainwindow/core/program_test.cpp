// The program object: its hooks, the load steps, the first activation, the
// caption, the layout, the key tables, the status panels and the closing
// sequence, against a fake main window.
#include "mainwindow/core/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "geometry/command.h"
#include "geometry/store.h"
#include "geometry/valueinput_fake.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program_fixture.h"

namespace {

using testutil::TempDir;

// Searches only slots 1 to 8 of the program's call trace, so a name logged in any other slot is
// not found; the load and unload tests use it to see that their entry point recorded itself.
bool Traced(const Program& p, const std::string& name) {
  for (int i = 1; i <= 8; ++i)
    if (p.ct.CallTrace[i].Name == name) return true;
  return false;
}

// A program built straight from a folder, with no window attached: both the control and NC modules
// take the folder as their path, and the port and the command surface are the program's own silent
// window.
TEST(Program, StartsWithTheModulesWiredToItsFolder) {
  Program p("/tmp/qd-program-test");
  EXPECT_EQ(p.ct.AppPath, "/tmp/qd-program-test");
  EXPECT_EQ(p.nc.AppPath, "/tmp/qd-program-test");
  EXPECT_EQ(&Port(p), &p.Silent);
  EXPECT_EQ(p.k.cmd.Surface, &p.Silent);
  EXPECT_EQ(p.k.view.Skala, 1.0);
  EXPECT_EQ(p.Axes.AxisName1, "X");
}

using ProgramHooks = ProgramFixture;

// Make attaches the fake window and the scripted box, so every hook checked here must reach those
// two rather than the silent window.
TEST_F(ProgramHooks, KernelHooksReachTheProgramsModules) {
  Program& p = Make();
  EXPECT_EQ(p.k.cmd.Surface, win.get());
  EXPECT_EQ(p.doc.View, win.get());
  EXPECT_EQ(p.nc.Window.View, win.get());
  EXPECT_EQ(p.ct.Box, &box);
  ASSERT_TRUE(p.k.GetText);
  EXPECT_EQ(p.k.GetText(1050), "Avsluta");

  // The flag is cleared first so that only the hook call can turn it on.
  ASSERT_TRUE(p.ct.SetPaintAbort);
  p.k.view.PaintAbort = false;
  p.ct.SetPaintAbort();
  EXPECT_TRUE(p.k.view.PaintAbort);

  // The value dialog labels and scales with the machine's axes.
  p.Axes.AxisName2 = "Z";
  p.Axes.AxisFactor2 = 2.0;
  // The marks are read from the settings when GetAxes is called, not when the hook was set:
  // switching PPUseMult off afterwards clears Mark2 on the next call.
  p.Settings.PPUseMult = true;
  ASSERT_TRUE(p.k.vi.GetAxes);
  const geometry::ValueInputAxes a = p.k.vi.GetAxes();
  EXPECT_EQ(a.Name1, "X");
  EXPECT_EQ(a.Name2, "Z");
  EXPECT_EQ(a.Factor2, 2.0);
  EXPECT_EQ(a.Mark1, "");
  EXPECT_EQ(a.Mark2, "Ø");
  p.Settings.PPUseMult = false;
  EXPECT_EQ(p.k.vi.GetAxes().Mark2, "");

  // Another window going leaves this one's services in place.
  FakeMainWindow other(p);
  // Detaching a window that is not the attached one must change nothing, so a second window
  // closing cannot cut the first one off.
  DetachServices(p, &other);
  EXPECT_EQ(p.k.cmd.Surface, win.get());
  EXPECT_EQ(p.ct.Box, &box);

  // Without its window the program talks to the silent one again.
  DetachServices(p, win.get());
  // Detaching the program's own window clears its window and box and points the surface and the
  // document view back at the silent window.
  EXPECT_EQ(p.Window, nullptr);
  EXPECT_EQ(p.Box, nullptr);
  EXPECT_EQ(p.k.cmd.Surface, &p.Silent);
  EXPECT_EQ(p.doc.View, &p.Silent);
  EXPECT_EQ(p.ct.Box, nullptr);
}

// F12 flips sketch mode on both the program and the command engine together, and panel 1 shows it
// while it is on.
TEST_F(ProgramHooks, SketchModeIsTheCommandEnginesFlag) {
  Program& p = Make();
  Form_KeyDown(p, ShellKey::F12, false);
  EXPECT_TRUE(p.SketchMode);
  EXPECT_TRUE(p.k.cmd.SketchMode);
  EXPECT_EQ(win->PanelText[1], "SKISSA");
  Form_KeyDown(p, ShellKey::F12, false);
  EXPECT_FALSE(p.k.cmd.SketchMode);
  EXPECT_EQ(win->PanelText[1], "");
  // Incremental programming shows in panel 1 when sketch mode is off.
  p.k.NCAbsolute = false;
  // With sketch mode off, incremental NC mode fills panel 1; once sketch mode is on it takes panel
  // 1 instead.
  EXPECT_EQ(Panel1Text(p), "INKR.");
  p.SketchMode = true;
  EXPECT_EQ(Panel1Text(p), "SKISSA");
}

// ---- load ----

using ProgramLoad = ProgramFixture;

// The ini line spans two source lines; it also sets keys in a second section so both sections are
// seen applied.
TEST_F(ProgramLoad, StepsRunInOrderAndApplyTheSettings) {
  Ini("[Program]\nLL=False\nMP=True\nPOD=True\nMaxPoints=123\nTempColor=4242\nBackColor=77\n"
      "EndpointColor=99\n[History]\nR=7\nS=abc\n");
  Program& p = Make();
  // A running command, a zoom, a pan, one object and undo are set up before loading so the test
  // can see Form_Load reset each of them.
  p.k.cmd.Action = 16;
  p.k.cmd.LastAction = 16;
  p.k.view.Skala = 3;
  p.k.view.OffsetX = 40;
  p.k.view.PanActive = true;
  AddLine(p.k, 0, 0, 1, 1);
  EnableUndo(p.k, true);
  Form_Load(p, "");

  // Only relative order is checked between the middle calls, but the first call and the last one
  // are fixed.
  EXPECT_EQ(win->IndexOf("ApplyLanguage"), 0);
  EXPECT_LT(win->IndexOf("SetVersionText"), win->IndexOf("SetCaptionText"));
  EXPECT_LT(win->IndexOf("SetCaptionText"), win->IndexOf("SetMenuChecked(mnuShowPointsOnDemand)"));
  EXPECT_LT(win->IndexOf("SetMenuChecked(mnuShowQuadrantPoints)"), win->IndexOf("SetSurfaceBackColor"));
  EXPECT_EQ(win->WindowCalls.back(), "LookForPlugins");
  EXPECT_EQ(win->Version, VersionText());
  // rfind from position 0 returns 0 only when the text starts with "v".
  EXPECT_EQ(VersionText().rfind("v", 0), 0u);
  EXPECT_EQ(HelpFile(p), dir.Path("Quendal32.chm"));
  EXPECT_TRUE(Traced(p, "Load()"));

  EXPECT_EQ(p.k.cmd.Action, ActionIdle);
  EXPECT_EQ(p.k.cmd.LastAction, ActionIdle);
  EXPECT_EQ(p.k.cmd.ActionStep, 1);
  EXPECT_EQ(p.k.RitObjCount, 0);
  EXPECT_FALSE(p.k.Modified);
  EXPECT_FALSE(win->UndoEnabled);
  EXPECT_EQ(p.k.view.Skala, 1.0);
  EXPECT_EQ(p.k.view.OffsetX, 0.0);
  EXPECT_FALSE(p.k.view.PanActive);
  EXPECT_EQ(p.k.snap.MaxPoints, 123);
  // MaxPoints 123 gives 124 slots, since the point loops run from index 1 and slot 0 stays unused.
  EXPECT_EQ(p.k.snap.Points.size(), 124u);

  // Settings in the modules, the menus and the panels.
  EXPECT_EQ(p.k.cmd.TempColor, 4242);
  EXPECT_EQ(p.k.snap.Settings->EndpointColor, 99);
  EXPECT_TRUE(p.k.snap.Settings->POD);
  EXPECT_EQ(win->BackColor, 77);
  EXPECT_EQ(p.k.vi.InputValues.R, 7.0);
  EXPECT_EQ(p.k.vi.InputValues.S, "abc");
  // D is not in the ini, so it keeps its default of 20.
  EXPECT_EQ(p.k.vi.InputValues.D, 20.0);
  // LL=False and QuadrantPoints unset give the two unchecked items; MP and POD are true from the
  // ini.
  const std::pair<const char*, bool> checks[] = {
      {"mnuShowPointsOnDemand", true}, {"mnuIntersectionLL", false},    {"mnuIntersectionLC", true},
      {"mnuIntersectionCC", true},     {"mnuShowCenterPoints", true},   {"mnuShowEndpoints", true},
      {"mnuShowMiddlepoints", true},   {"mnuShowQuadrantPoints", false}};
  for (const auto& [item, on] : checks) EXPECT_EQ(win->Checked[item], on) << item;
  // 7 LL off, 8 CC, 9 LC, 10 MP, 11 EP, 12 CP on, 13 QP off; 15 and 16 keep their design bevel.
  const bool inset[17] = {false, true, true, true, true,  true, true,  false, true,
                          true,  true, true, true, false, true, false, false};
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(win->Inset[i], inset[i]) << "panel " << i;
  EXPECT_TRUE(box.Calls.empty());
}

// Two unreadable values, in two sections: one box names both as section/key, each keeps its
// default (LL true, R 10), and the readable V=30 and the rest of the load still go through to
// LookForPlugins.
TEST_F(ProgramLoad, ABadSettingIsNamedAndTheOthersStillApply) {
  Ini("[Program]\nLL=maybe\nMP=True\n[History]\nR=oops\nV=30\n");
  Program& p = Started();
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_NE(box.Calls[0].Text.find("Program/LL"), std::string::npos);
  EXPECT_NE(box.Calls[0].Text.find("History/R"), std::string::npos);
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_TRUE(p.Settings.LL);
  EXPECT_TRUE(p.Settings.MP);
  EXPECT_EQ(p.k.vi.InputValues.R, 10.0);
  EXPECT_EQ(p.k.vi.InputValues.V, 30.0);
  EXPECT_EQ(win->WindowCalls.back(), "LookForPlugins");
}

// Which start drawing opens, and whether it becomes the current file.
TEST_F(ProgramLoad, StartDrawingFromTheCommandLineOrTheSettings) {
  // One start-up: the ini, the command line, how many objects load, whether the file becomes the
  // document's name, and how many boxes are shown.
  struct Case {
    const char* name;
    const char* ini;
    std::string commandLine;  // "@" stands for the folder
    int objects;
    bool titled;
    int boxes;
  };
  // Command lines are built as absolute paths in the test folder, except the relative case in the
  // next test.
  const std::string folder = dir.Folder();
  Drawing("part.wge", {{0, 0, 10, 0}});
  Drawing("PLATE.WGE", {{0, 0, 10, 0}, {1, 1, 2, 2}});
  Drawing("template.QDM", {{0, 0, 5, 5}});
  Drawing("last.dat", {{1, 2, 3, 4}, {0, 0, 1, 1}, {0, 0, 2, 2}});
  Drawing("autoload.qdm", {{1, 2, 3, 4}, {0, 0, 1, 1}, {0, 0, 2, 2}, {5, 5, 6, 6}});
  // A file whose first line is not a drawing header of this program, so loading it must fail with
  // a message.
  dir.Write("foreign.wge", "\"some other program\",1\r\n");
  // The full drawing is written, read back and rewritten without its last 12 characters, so it
  // ends mid-record; the one object read before the cut is kept, the user is told, and the file
  // stays untitled.
  const std::string whole = TempDir::Read(Drawing("cut.wge", {{0, 0, 10, 0}, {1, 1, 2, 2}}));
  dir.Write("cut.wge", whole.substr(0, whole.size() - 12));
  const Case cases[] = {
      {"drawing", "", folder + "/part.wge", 1, true, 0},
      {"drawing in quotes", "", "\"" + folder + "/PLATE.WGE\"", 2, true, 0},
      {"template stays untitled", "", folder + "/template.QDM", 1, false, 0},
      {"missing file: told, untitled", "", folder + "/none.wge", 0, false, 1},
      {"foreign file: told, untitled", "", folder + "/foreign.wge", 0, false, 1},
      {"cut file: what was read, untitled", "", folder + "/cut.wge", 1, false, 1},
      {"last drawing", "[Program]\nLoadLastDrawing=1\n", "", 3, false, 0},
      {"auto-load template", "[Program]\nLoadLastDrawing=2\n", "", 4, false, 0},
      {"nothing", "[Program]\nLoadLastDrawing=0\n", "", 0, false, 0},
  };
  // Started ends the previous program before making the next, so each case starts from a fresh
  // program and window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ini is rewritten per case, even as empty, so a LoadLastDrawing from an earlier case
    // never carries over.
    Ini(c.ini);
    box.Calls.clear();
    Program& p = Started(c.commandLine);
    EXPECT_EQ(p.k.RitObjCount, c.objects);
    EXPECT_EQ(p.doc.HasFileName, c.titled);
    EXPECT_FALSE(p.k.Modified);
    EXPECT_EQ(int(box.Calls.size()), c.boxes);
    // The expected file name is the command line with its quotes removed, and the caption ends
    // with it after " - ".
    if (c.titled) {
      std::string file = c.commandLine;
      std::erase(file, '"');
      EXPECT_EQ(p.doc.GeoFileName, file);
      EXPECT_EQ(win->Caption, MainCaption(p));
      EXPECT_NE(win->Caption.find(" - " + file), std::string::npos);
    } else {
      EXPECT_EQ(p.doc.GeoFileName, "");
    }
  }
}

// LoadLastDrawing=1 with no last drawing file: an empty start, no message, and a caption with
// empty machine brackets.
TEST_F(ProgramLoad, NoLastDrawingStartsEmptyWithoutAMessage) {
  Ini("[Program]\nLoadLastDrawing=1\n");
  Program& p = Started();
  EXPECT_EQ(p.k.RitObjCount, 0);
  EXPECT_TRUE(box.Calls.empty());
  EXPECT_EQ(win->Caption, "Quendal32 - [  ]");
}

// The working folder is switched so "rel.wge" resolves inside the test folder, and switched back
// straight after the start so later tests see the usual one.
TEST_F(ProgramLoad, RelativeCommandLineFileIsKeptAsAFullPath) {
  Drawing("rel.wge", {{0, 0, 1, 0}});
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Folder());
  Program& p = Started("rel.wge");
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(p.doc.HasFileName);
  // Compared as paths so separators and spelling of the same path do not matter.
  EXPECT_EQ(std::filesystem::path(p.doc.GeoFileName), std::filesystem::path(dir.Path("rel.wge")));
}

// The machine list at load: the default machine, then the defined one.
TEST_F(ProgramLoad, DefaultAndDefinedMachines) {
  // Two machine files in their own folder, named Alfa and Beta, found through the Postpath
  // setting.
  std::filesystem::create_directories(dir.Path("POST"));
  dir.Write("POST/a.qdp", "[MACHINE]\nNamn=Alfa\n");
  dir.Write("POST/b.qdp", "[MACHINE]\nNamn=Beta\n");
  struct Case {
    const char* ini;
    const char* machine;
    const char* defaultAfter;
  } cases[] = {
      {"DefaultMachine=Beta\nMaskinLast=True\n", "Beta", "Beta"},
      {"DefaultMachine=Beta\nMaskinLast=False\n", "Beta", "Beta"},
      {"DefaultMachine=Gamma\nMaskinLast=True\n", "Alfa", "Alfa"},
      {"DefaultMachine=Beta\nMaskinLast=True\nMaskinUseDefined=True\nMaskinDefined=Alfa\n", "Alfa", "Alfa"},
      {"MaskinUseDefined=True\nMaskinDefined=Beta\n", "Beta", "Beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    // The Postpath value ends with a slash, as the program joins file names onto it.
    Ini("[Program]\nPostpath=" + dir.Path("POST") + "/\n" + c.ini);
    Program& p = Started();
    EXPECT_EQ(p.nc.Window.ComboText(), c.machine);
    EXPECT_EQ(p.Settings.DefaultMachine, c.defaultAfter);
    EXPECT_GE(win->Count("MachineClick"), 1);
    EXPECT_EQ(MainCaption(p), std::string("Quendal32 - [ ") + c.machine + " ]");
  }
}

// With MaskinAsk on, the first activation asks for a machine and then resets the caption;
// Activated is false until then and a second activation adds no calls.
TEST_F(ProgramLoad, FirstActivationAsksForTheMachineOnce) {
  Ini("[Program]\nMaskinAsk=True\n");
  Program& p = Started();
  EXPECT_FALSE(p.Activated);
  win->WindowCalls.clear();
  Form_Activate(p);
  EXPECT_EQ(win->WindowCalls, (std::vector<std::string>{"ChooseMachine", "SetCaptionText"}));
  EXPECT_TRUE(p.Activated);
  Form_Activate(p);
  EXPECT_EQ(win->WindowCalls.size(), 2u);

  // A second program started in the same fixture, with asking off: activation still sets Activated
  // but calls nothing on the window.
  Ini("[Program]\nMaskinAsk=False\n");
  Program& q = Started();
  win->WindowCalls.clear();
  Form_Activate(q);
  EXPECT_TRUE(win->WindowCalls.empty());
  EXPECT_TRUE(q.Activated);
}

// Without a window the kernel still sees the switches the settings hold,
// and the menu commands switch them back and forth: no check mark is read.
TEST(HeadlessProgram, SnapSwitchesAndNCModeAreTheProgramsOwn) {
  // No window is ever attached, so the menu commands below must act on the settings alone.
  TempDir dir;
  dir.Write("quendal32.ini", "[Program]\nEP=False\nMP=True\nLL=True\n");
  Program p(dir.Folder());
  Form_Load(p, "");
  // Two crossing diagonals: 4 end points, 2 midpoints and one crossing at (5,5), which is stored
  // once for each pair order, so twice.
  AddLine(p.k, 0, 0, 10, 10);
  AddLine(p.k, 0, 10, 10, 0);
  // The points by kind: end points, midpoints, crossings (one per pair order).
  auto kinds = [&p] {
    int ends = 0, mids = 0, crossings = 0;
    for (int i = 1; i <= p.k.snap.PointCount; ++i) {
      const GeoPoint& pt = p.k.snap.Points[i];
      if (pt.Obj1 != pt.Obj2)
        ++crossings;
      else if (pt.Color == p.Settings.MidpointColor)
        ++mids;
      else if (pt.Color == p.Settings.EndpointColor)
        ++ends;
    }
    return std::vector<int>{ends, mids, crossings};
  };
  // EP=False in the ini, so no end points yet; MP and LL give the midpoints and crossings.
  EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 2}));
  MenuCommand(p, "mnuShowEndpoints");
  EXPECT_TRUE(p.Settings.EP);
  EXPECT_EQ(kinds(), (std::vector<int>{4, 2, 2}));
  MenuCommand(p, "mnuShowEndpoints");
  EXPECT_FALSE(p.Settings.EP);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 2}));
  // Panel 7 switches line-line crossings, and the two crossing points go at once.
  StatusBar1_PanelClick(p, 7);  // line-line crossings
  EXPECT_FALSE(p.Settings.LL);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 0}));

  // NC mode starts absolute; the menu command flips it and panel 1 follows.
  EXPECT_TRUE(p.k.NCAbsolute);
  MenuCommand(p, "mnuNCIncAbs");
  EXPECT_FALSE(p.k.NCAbsolute);
  EXPECT_EQ(Panel1Text(p), "INKR.");
  MenuCommand(p, "mnuNCIncAbs");
  EXPECT_TRUE(p.k.NCAbsolute);
  EXPECT_EQ(Panel1Text(p), "");
}

// The caption holds the chosen machine in brackets and adds " - " and the file only while
// HasFileName is set.
TEST(ProgramCaption, MachineAndFileName) {
  Program p("/tmp/qd-caption");
  EXPECT_EQ(MainCaption(p), "Quendal32 - [  ]");
  p.nc.Window.MachineNames = {"Fräs 1", "Svarv"};
  p.nc.Window.ListIndex = 1;
  EXPECT_EQ(MainCaption(p), "Quendal32 - [ Svarv ]");
  p.doc.HasFileName = true;
  p.doc.GeoFileName = "/home/a/part.wge";
  EXPECT_EQ(MainCaption(p), "Quendal32 - [ Svarv ] - /home/a/part.wge");
  p.doc.HasFileName = false;
  EXPECT_EQ(MainCaption(p), "Quendal32 - [ Svarv ]");
}

// ---- layout ----

TEST(ProgramLayout, TooSmallOrMinimisedKeepsThePlaces) {
  // No layout for a window under 300 high, under 150 wide or minimised; exactly 150 x 300 is
  // accepted.
  EXPECT_FALSE(Form_Resize(400, 299, 0, 0, 60, 20, 100, false));
  EXPECT_FALSE(Form_Resize(149, 400, 0, 0, 60, 20, 100, false));
  EXPECT_FALSE(Form_Resize(800, 600, 0, 0, 60, 20, 100, true));
  EXPECT_TRUE(Form_Resize(150, 300, 0, 0, 60, 20, 100, false));
}

// Worked case 1: 500 high less top 64, status 22 and bottom 100 leaves 314 for the drawing, and
// the two bottom frames start at 378, each 780 / 2 = 390 wide; the figures assume a bottom frame
// of 100.
TEST(ProgramLayout, PartsFollowTheWindow) {
  struct Case {
    int W, H, L, R, T, S;
    LayoutRect rit, info, input;
  } cases[] = {
      {780, 500, 0, 0, 64, 22, {0, 64, 780, 314}, {0, 378, 390, 100}, {390, 378, 390, 100}},
      {780, 500, 40, 32, 32, 22, {40, 32, 708, 346}, {40, 378, 350, 100}, {390, 378, 390, 100}},
      {150, 300, 0, 0, 60, 20, {0, 60, 150, 120}, {0, 180, 75, 100}, {75, 180, 75, 100}},
      {1001, 700, 0, 0, 60, 20, {0, 60, 1001, 520}, {0, 580, 500, 100}, {500, 580, 500, 100}},
  };
  // Case 2 takes the left 40 and right 32 off the drawing (708 wide) and 40 off the info frame
  // only (350); the top 32 gives 346 high. With 1001 wide each half is 500.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " L" + std::to_string(c.L));
    const auto lay = Form_Resize(c.W, c.H, c.L, c.R, c.T, c.S, BottomFrameHeight, false);
    ASSERT_TRUE(lay);
    EXPECT_EQ(lay->RitYta, c.rit);
    EXPECT_EQ(lay->InfoFrame, c.info);
    EXPECT_EQ(lay->InputFrame, c.input);
    // The info text is inset 5 on each side, and the analysis box sits 5 in from the input frame's
    // corner, 10 narrower and 90 high.
    EXPECT_EQ(lay->InfoTextLeft, 5);
    EXPECT_EQ(lay->InfoTextWidth, c.info.Width - 10);
    EXPECT_EQ(lay->txt_Analys, (LayoutRect{5, 5, c.input.Width - 10, 90}));
  }
}

// ---- keys ----

struct ProgramKeys : ProgramFixture {
  // The fake value dialog shares the kernel's value input state; SetUp installs it on a started
  // program with a 400 x 300 view, then ConnectModules so the kernel sees it.
  geometry::test::FakeDialog dialog;
  Program* p = nullptr;
  void SetUp() override {
    p = &Started();
    p->k.view.Width = 400;
    p->k.view.Height = 300;
    dialog.St = &p->k.vi;
    p->ValueDialog = &dialog;
    ConnectModules(*p);
  }
  // Sets the action and the last action alike, as a command already running would have them.
  void Running(int action, int mode) {
    p->k.cmd.Action = action;
    p->k.cmd.LastAction = action;
    p->k.cmd.InputMode = mode;
  }
};

// Each arrow moves the offset by 50 the opposite way to its name on X and with it on Y, from zero
// each time, with exactly one refresh.
TEST_F(ProgramKeys, ArrowsPanFiftyPixelsAndRepaint) {
  struct Case {
    ShellKey key;
    double dx, dy;
  } cases[] = {
      {ShellKey::Left, 50, 0}, {ShellKey::Right, -50, 0}, {ShellKey::Up, 0, -50}, {ShellKey::Down, 0, 50}};
  for (const Case& c : cases) {
    p->k.view.OffsetX = p->k.view.OffsetY = 0;
    const int refreshes = win->Refreshes;
    Form_KeyDown(*p, c.key, false);
    EXPECT_DOUBLE_EQ(p->k.view.OffsetX, c.dx);
    EXPECT_DOUBLE_EQ(p->k.view.OffsetY, c.dy);
    EXPECT_EQ(win->Refreshes, refreshes + 1);
  }
}

// PageDown multiplies the scale by 0.9 and PageUp by 1.1 (1 gives 0.9, then 0.99); "U" does the
// same as PageUp.
TEST_F(ProgramKeys, ZoomKeys) {
  Form_KeyDown(*p, ShellKey::PageDown, false);
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.9);
  Form_KeyDown(*p, ShellKey::PageUp, false);
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.99);
  Form_KeyPress(*p, U'U');
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.99 * 1.1);
  // "z" zooms in at the mouse: the mouse position comes to the centre first.
  p->k.view.Skala = 1;
  p->k.view.OffsetX = 0;
  p->k.view.MousePixX = 250;
  p->k.view.MousePixY = -150;
  Form_KeyPress(*p, U'z');
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.9);
  EXPECT_NEAR(p->k.view.OffsetX, -50 * 1.11111111111111, 1e-9);
  // These zooms repaint by timer; "N" below refreshes at once instead.
  EXPECT_GE(win->PaintTimers, 3);
  // "n" fits the drawing and repaints at once.
  AddLine(p->k, 0, 0, 100, 0);
  const int refreshes = win->Refreshes;
  Form_KeyPress(*p, U'N');
  EXPECT_GT(win->Refreshes, refreshes);
  // A 100 long line fitted to a 400 wide view with the 1.1 margin: 100 / 400 * 1.1 = 0.275.
  EXPECT_NEAR(p->k.view.Skala, 100.0 / 400 * 1.1, 1e-12);
}

// With the 400 x 300 view, the mouse at these pixels puts both offsets at -10 when "o" pans to it.
TEST_F(ProgramKeys, PanToTheMouseMovesThePointerAlong) {
  p->k.view.MousePixX = 210;
  p->k.view.MousePixY = -140;
  Form_KeyPress(*p, U'o');
  EXPECT_DOUBLE_EQ(p->k.view.OffsetX, -10);
  EXPECT_DOUBLE_EQ(p->k.view.OffsetY, -10);
}

// Same action each time; only the input mode decides whether Enter opens the dialog.
TEST_F(ProgramKeys, EnterAndDigitsOpenTheValueDialogByInputMode) {
  // Enter: only in input mode 1.
  Running(16, 2);
  Form_KeyPress(*p, KeyEnter);
  EXPECT_EQ(dialog.Shown, 0);
  Running(16, 1);
  Form_KeyPress(*p, KeyEnter);
  EXPECT_EQ(dialog.Shown, 1);

  // A digit in input mode 2 begins the first field instead of a G1 move.
  Running(36, 2);
  // The digit opens the dialog and becomes the first row's text rather than being taken as a move.
  Form_KeyPress(*p, U'1');
  EXPECT_EQ(dialog.Shown, 2);
  EXPECT_EQ(dialog.Seen.Row[1].Text, "1");
  Running(36, 2);  // the unanswered dialog ended the command
  Form_KeyPress(*p, U'-');
  EXPECT_EQ(dialog.Shown, 3);
  EXPECT_EQ(dialog.Seen.Row[1].Text, "-");

  // Input mode 0: digits start commands and never open the dialog.
  Running(18, 0);
  // Each key may start another command, but none of them opens the dialog, so the count stays at
  // 3.
  for (char32_t c : {U'0', U'1', U'2', U'3', U'4', U'9', U'-'}) Form_KeyPress(*p, c);
  EXPECT_EQ(dialog.Shown, 3);
}

// Escape idles the command but keeps it as the last action, for a later repeat.
TEST_F(ProgramKeys, EscapeAndSpaceEndTheCommand) {
  Running(16, 1);
  Form_KeyPress(*p, KeyEscape);
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
  EXPECT_EQ(p->k.cmd.LastAction, 16);

  // Space right after start-up only ends the running command.
  Running(20, 0);
  // No last action, as right after start-up: space has nothing to repeat.
  p->k.cmd.LastAction = ActionIdle;
  Form_KeyPress(*p, U' ');
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);

  // Space repeats the zoom window, and only ends a command without repeat.
  Running(2, 0);
  // Zoom window part way through: space restarts it at step 1 in rectangle mode.
  p->k.cmd.ActionStep = 2;
  Form_KeyPress(*p, U' ');
  EXPECT_EQ(p->k.cmd.Action, 2);
  EXPECT_EQ(p->k.cmd.ActionStep, 1);
  EXPECT_TRUE(p->k.cmd.RectDrawMode);
  // Action 23 has no repeat here, so space only ends it.
  Running(23, 1);
  Form_KeyPress(*p, U' ');
  EXPECT_EQ(p->k.cmd.Action, ActionIdle);
}

// Each key starts its action at step 1 from a running command; "p" and "P" give action 0. After
// them the surface pointer is the move pointer and no dialog opened.
TEST_F(ProgramKeys, KeysStartCommandsInInputModeZero) {
  struct Case {
    char32_t key;
    int action;
  } cases[] = {{U'0', 112}, {U'1', 113}, {U'2', 114}, {U'3', 115}, {U'p', 0}, {U'P', 0}};
  for (const Case& c : cases) {
    Running(18, 0);
    Form_KeyPress(*p, c.key);
    EXPECT_EQ(p->k.cmd.Action, c.action) << char(c.key);
    EXPECT_EQ(p->k.cmd.ActionStep, 1);
  }
  EXPECT_EQ(win->SurfacePointer, PointerMove);
  EXPECT_EQ(dialog.Shown, 0);
}

// F9 and F8 do nothing unless the second argument is true; with it, F9 toggles the screen test
// button, F8 turns paint debugging on and F10 off.
TEST_F(ProgramKeys, ScrollLockSwitchesAndStatistics) {
  Form_KeyDown(*p, ShellKey::F9, false);
  Form_KeyDown(*p, ShellKey::F8, false);
  EXPECT_EQ(win->Count("ToggleScreenTestButton"), 0);
  EXPECT_FALSE(p->PaintDebug);
  Form_KeyDown(*p, ShellKey::F9, true);
  EXPECT_EQ(win->Count("ToggleScreenTestButton"), 1);
  Form_KeyDown(*p, ShellKey::F8, true);
  EXPECT_TRUE(p->PaintDebug);
  Form_KeyDown(*p, ShellKey::F10, true);
  EXPECT_FALSE(p->PaintDebug);

  // One object, so the statistics box shows the current snap point count and 1 object.
  AddLine(p->k, 0, 0, 10, 0);
  Form_KeyDown(*p, ShellKey::F11, false);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Punkter: " + std::to_string(p->k.snap.PointCount) + "\nRitobjekt: 1");
  EXPECT_EQ(box.Calls[0].Title, "Statistik");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Question);
  EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::OK);
}

// Letters without a binding, punctuation, a non-ASCII letter, tab and an unknown key change
// neither the command nor the view and show nothing.
TEST_F(ProgramKeys, OtherKeysDoNothing) {
  Running(16, 1);
  const ViewState before = p->k.view;
  for (char32_t c : {U'a', U'q', U'!', U'ä', U'\t'}) Form_KeyPress(*p, c);
  Form_KeyDown(*p, ShellKey::Other, true);
  EXPECT_EQ(p->k.cmd.Action, 16);
  EXPECT_EQ(p->k.view.Skala, before.Skala);
  EXPECT_EQ(p->k.view.OffsetX, before.OffsetX);
  EXPECT_EQ(dialog.Shown, 0);
  EXPECT_TRUE(box.Calls.empty());
}

// ---- panels, buttons ----

TEST_F(ProgramKeys, StatusPanelClicks) {
  // Panel 15 toggles info mode and its panel's inset with it.
  StatusBar1_PanelClick(*p, 15);
  EXPECT_TRUE(p->InfoMode);
  EXPECT_TRUE(win->Inset[15]);
  StatusBar1_PanelClick(*p, 15);
  EXPECT_FALSE(p->InfoMode);
  EXPECT_FALSE(win->Inset[15]);

  // Indexed by panel number; panels without a menu item map to the empty name.
  const char* items[17] = {"",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "mnuIntersectionLL",
                           "mnuIntersectionCC",
                           "mnuIntersectionLC",
                           "mnuShowMiddlepoints",
                           "mnuShowEndpoints",
                           "mnuShowCenterPoints",
                           "mnuShowQuadrantPoints",
                           "",
                           "",
                           "mnuIntersecMore"};
  // Index 17 is past the table and must give the empty name too.
  for (int i = 0; i <= 17; ++i) EXPECT_EQ(PanelMenuItem(i), i <= 16 ? items[i] : "") << i;
  // Clicking panels with no menu item, including 17, leaves info mode off.
  for (int i : {0, 1, 2, 6, 14, 17}) StatusBar1_PanelClick(*p, i);
  EXPECT_FALSE(p->InfoMode);
}

TEST_F(ProgramKeys, RedrawTestShowsTheMilliseconds) {
  // Static so the capture-free lambda can reach it; each clock read advances 21, and the test runs
  // ten refreshes and shows "21".
  static int64_t now = 0;
  now = 1000;
  const int refreshes = win->Refreshes;
  cmdScreenTest_Click(*p, [] { return now += 21; });
  EXPECT_EQ(win->Refreshes, refreshes + 10);
  EXPECT_TRUE(win->AnalysFrame);
  EXPECT_EQ(win->Analys, "21");
}

// Menu items and toolbar buttons each start their command; a drawing command swaps the logo frame
// for the input frame, and the analysis button shows the analysis frame.
TEST_F(ProgramKeys, MenuItemsAndButtonsStartTheirCommands) {
  EXPECT_TRUE(MenuCommand(*p, "mnuLinjelm2a"));
  EXPECT_EQ(p->k.cmd.Action, 16);
  EXPECT_FALSE(win->LogoFrame);
  EXPECT_TRUE(win->InputFrame);
  EXPECT_TRUE(MenuCommand(*p, "mnuRaderaCirkel"));
  EXPECT_EQ(p->k.cmd.Action, 81);
  EXPECT_TRUE(ToolbarCommand(*p, "tbr_Circle", 1));
  EXPECT_EQ(p->k.cmd.Action, 36);
  EXPECT_TRUE(ToolbarCommand(*p, "tbr_analys", 1));
  EXPECT_EQ(p->k.cmd.Action, 163);
  EXPECT_TRUE(win->AnalysFrame);
  EXPECT_TRUE(ToolbarCommand(*p, "tbr_zoom", 5));
  EXPECT_EQ(p->k.cmd.Action, 2);
  EXPECT_TRUE(MenuCommand(*p, "mnuZoomFonster"));
  EXPECT_TRUE(p->k.cmd.RectDrawMode);
  // Undo from the menu and from button 5 of the delete bar.
  AddLine(p->k, 0, 0, 1, 1);
  // One undo record; button 5 of the delete bar undoes it, leaving 2 objects and undo disabled.
  AddUndo(p->k, 80, 1);
  EXPECT_TRUE(ToolbarCommand(*p, "tbr_delete", 5));
  EXPECT_EQ(p->k.RitObjCount, 2);
  EXPECT_FALSE(win->UndoEnabled);

  p->k.view.Skala = 1;
  EXPECT_TRUE(MenuCommand(*p, "mnuZoomin"));
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.9);
  EXPECT_TRUE(ToolbarCommand(*p, "tbr_zoom", 3));
  EXPECT_DOUBLE_EQ(p->k.view.Skala, 0.99);
  win->WindowCalls.clear();
  EXPECT_TRUE(MenuCommand(*p, "mnuQuit"));
  // Quitting closes the other windows first, then asks the main window to
  // close (whose closing sequence asks its questions).
  EXPECT_EQ(win->WindowCalls, (std::vector<std::string>{"CloseOtherWindows", "CloseMainWindow"}));
  // Button 4 of the NC bar is a separator and an unknown menu name is refused; both return false.
  EXPECT_FALSE(ToolbarCommand(*p, "tbr_NC", 4));  // a separator
  EXPECT_FALSE(MenuCommand(*p, "mnuNoSuchItem"));
}

// ---- closing ----

using ProgramClose = ProgramFixture;

// Every answer of the two questions, with and without changes.
TEST_F(ProgramClose, QuestionsAndAnswers) {
  // The scripted box answers in order; a case's answers list the replies to the save question,
  // when asked, and then the quit question.
  const platform::MsgResult Yes = platform::MsgResult::Yes, No = platform::MsgResult::No,
                            Cancel = platform::MsgResult::Cancel;
  struct Case {
    const char* name;
    bool modified;
    bool titled;
    std::vector<platform::MsgResult> answers;
    bool closes;
    int boxes;
    bool saved;
  } cases[] = {
      {"unchanged, confirmed", false, true, {Yes}, true, 1, false},
      {"unchanged, not confirmed", false, true, {No}, false, 1, false},
      {"changed, cancel", true, true, {Cancel}, false, 1, false},
      {"changed, don't save, confirmed", true, true, {No, Yes}, true, 2, false},
      {"changed, don't save, not confirmed", true, true, {No, No}, false, 2, false},
      {"changed, save, confirmed", true, true, {Yes, Yes}, true, 2, true},
      {"changed, save, not confirmed", true, true, {Yes, No}, false, 2, true},
      {"changed, untitled, save", true, false, {Yes, Yes}, false, 1, false},
  };
  // The saved file is removed first so its existence shows whether this case saved.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.Path("part.wge"));
    Program& p = Started();
    AddLine(p.k, 0, 0, 1, 1);
    p.k.Modified = c.modified;
    p.doc.HasFileName = c.titled;
    p.doc.GeoFileName = c.titled ? dir.Path("part.wge") : "";
    box.Calls.clear();
    // Answers are consumed in order, one per box shown.
    box.Script.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(ConfirmClose(p), c.closes);
    ASSERT_EQ(int(box.Calls.size()), c.boxes);
    if (c.modified) {
      EXPECT_EQ(box.Calls[0].Text, "Spara ändringarna innan du avslutar ?");
      EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::YesNoCancel);
    }
    // The quit question is last whenever it is asked: after the save question, or alone when
    // nothing changed.
    if (c.boxes == 2 || !c.modified) {
      EXPECT_EQ(box.Calls.back().Text, "Avsluta Quendal32 ?");
      EXPECT_EQ(box.Calls.back().Buttons, platform::MsgButtons::YesNo);
    }
    for (const auto& call : box.Calls) {
      EXPECT_EQ(call.Title, "Avsluta");
      EXPECT_EQ(call.Icon, platform::MsgIcon::Question);
    }
    // A save writes the file and clears Modified; an untitled drawing is not saved and the window
    // stays open after the one question.
    EXPECT_EQ(std::filesystem::exists(dir.Path("part.wge")), c.saved);
    EXPECT_EQ(p.k.Modified, c.modified && !c.saved);
    // Nothing of the closing itself has happened yet.
    EXPECT_EQ(win->Count("CloseNCWindow"), 0);
    EXPECT_FALSE(p.Closing);
  }
}

// The target folder does not exist, so the save fails: its error box follows the question, the
// window stays open and the drawing stays modified.
TEST_F(ProgramClose, AFailedSaveKeepsTheWindowOpen) {
  Program& p = Started();
  AddLine(p.k, 0, 0, 1, 1);
  p.doc.HasFileName = true;
  p.doc.GeoFileName = dir.Path("no/such/folder/part.wge");
  box.Script = {platform::MsgResult::Yes};
  EXPECT_FALSE(ConfirmClose(p));
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_EQ(box.Calls[1].Title, "Fel");  // the error report of the save
  EXPECT_TRUE(p.k.Modified);
}

// With no box the modules are reconnected so they see none, and closing is refused whether or not
// the drawing changed.
TEST_F(ProgramClose, WithoutAnyoneToAskTheWindowStaysOpen) {
  Program& p = Started();
  p.Box = nullptr;
  ConnectModules(p);
  EXPECT_FALSE(ConfirmClose(p));
  AddLine(p.k, 0, 0, 1, 1);
  EXPECT_FALSE(ConfirmClose(p));
  EXPECT_TRUE(p.k.Modified);
}

// For each LoadLastDrawing value, unload closes the NC window, saves placement, closes the other
// windows in that order, writes the last drawing only for 1 and writes the settings back.
TEST_F(ProgramClose, UnloadSavesInOrder) {
  for (int last : {0, 1, 2}) {
    SCOPED_TRACE(last);
    std::filesystem::remove(dir.Path("last.dat"));
    Ini("[Program]\nLoadLastDrawing=" + std::to_string(last) + "\n");
    Program& p = Started();
    AddLine(p.k, 0, 0, 1, 1);
    p.Settings.MP = true;
    win->WindowCalls.clear();
    Form_Unload(p);
    EXPECT_EQ(win->WindowCalls,
              (std::vector<std::string>{"CloseNCWindow", "SaveWindowPlacement", "CloseOtherWindows"}));
    EXPECT_TRUE(p.Closing);
    EXPECT_EQ(std::filesystem::exists(dir.Path("last.dat")), last == 1);
    const std::string ini = TempDir::Read(dir.Path("quendal32.ini"));
    EXPECT_NE(ini.find("MP=True"), std::string::npos);
    EXPECT_TRUE(Traced(p, "Form_Unload()"));
  }
}

// Started ends the first program before the second starts, so the last drawing written at unload
// is what the second loads, untitled.
TEST_F(ProgramClose, LastDrawingComesBackAtTheNextStart) {
  Ini("[Program]\nLoadLastDrawing=1\n");
  Program& p = Started();
  AddLine(p.k, 0, 0, 3, 4);
  Form_Unload(p);
  Program& q = Started();
  ASSERT_EQ(q.k.RitObjCount, 1);
  EXPECT_EQ(q.k.RitObj[1].X2, 3.0);
  EXPECT_FALSE(q.doc.HasFileName);
}

}  // namespace
