// The NC menu and the program's side of the NC code window, headless: the
// programming mode, showing the window, the machine menu, clearing and
// undoing, saving the NC program. The engine is the real qdengine with the
// machine that ships, or a script that counts its runs.
#include "mainwindow/core/nc_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "geometry/cmd_report.h"
#include "geometry/store.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program_fixture.h"
#include "platform/filedialog.h"

namespace {

// The main window's side of the machine list, as frm_main has it.
struct NcMainWindow : FakeMainWindow {
  using FakeMainWindow::FakeMainWindow;
  int MenuChanges = 0, CodeChanges = 0;
  void MachineClick() override {
    FakeMainWindow::MachineClick();
    combo_Maskin_Click(*p);
  }
  void MachineMenuChanged() override { ++MenuChanges; }
  void NCCodeChanged() override { ++CodeChanges; }
};

struct FakeNCWindow : NCCodeView {
  std::vector<std::string> Calls;
  // What the window's pending events do, when they run.
  std::function<void()> DuringProcessEvents;
  void ShowWindow() override { Calls.push_back("Show"); }
  void HideWindow() override { Calls.push_back("Hide"); }
  void ProcessEvents() override {
    Calls.push_back("ProcessEvents");
    if (DuringProcessEvents) DuringProcessEvents();
  }
};

struct NcMenu : ProgramFixture {
  FakeNCWindow ncWindow;
  platform::HeadlessFileDialog files;

  void SetUp() override {
    std::filesystem::create_directories(dir.Path("POST"));
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/POST/iso_fras.qdp", dir.Path("POST/iso_fras.qdp"));
    dir.Write("POST/annan.qdp",
              "[MACHINE]\r\nNamn=Annan\r\nX=U\r\nY=W\r\n[FORMATS]\r\nX=1\r\n[FORMATDEFS]\r\n"
              "1=3,2,0,0,0,1,0,0\r\n[LF]\r\nR1=<L>,X,Y\r\n");
    Ini("[Program]\nDefaultMachine=ISO-fräs\nMaskinLast=True\nMaskinAsk=False\nBlockNumbers=False\n"
        "Comments=False\nLoadLastDrawing=0\n");
  }
  void RealEngine() { std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/qdengine", dir.Path("qdengine")); }
  // An engine that notes each run in runs.log and writes a one-line program.
  void CountingEngine() {
    dir.WriteProgram("qdengine", "#!/bin/sh\necho run >> runs.log\nprintf 'G1\\r\\n' > pp.nc\n");
  }
  int EngineRuns() const {
    const std::string log = testutil::TempDir::Read(dir.Path("runs.log"));
    return int(std::count(log.begin(), log.end(), '\n'));
  }
  Program& Start() {
    Program& p = Make<NcMainWindow>();
    p.NCWindow = &ncWindow;
    p.FileDialogs = &files;
    Form_Load(p, "");
    return p;
  }
  NcMainWindow& Win() { return static_cast<NcMainWindow&>(*win); }
};

TEST_F(NcMenu, StartUpRunsTheEngineOncePerMachineChosen) {
  CountingEngine();
  Program& p = Start();
  // The machine list selects the default; MaskinLast asks for the same one.
  EXPECT_EQ(p.nc.Window.ComboText(), "ISO-fräs");
  EXPECT_EQ(EngineRuns(), 1);
  EXPECT_NE(Win().Caption.find("[ ISO-fräs ]"), std::string::npos) << Win().Caption;

  // The machine menu: the check moves, the combo follows, one run.
  ASSERT_EQ(p.nc.Window.MachineMenu, (std::vector<std::string>{"Annan", "ISO-fräs"}));
  mnuNCMachines_Click(p, 0);
  EXPECT_EQ(p.nc.Window.ListIndex, 0);
  EXPECT_EQ(p.nc.Window.MachineMenuChecked, 0);
  EXPECT_EQ(p.Settings.DefaultMachine, "Annan");
  EXPECT_EQ(EngineRuns(), 2);
  EXPECT_NE(Win().Caption.find("[ Annan ]"), std::string::npos);
  EXPECT_GT(Win().MenuChanges, 0);
  // Its axis letters and factors.
  EXPECT_EQ(p.Axes.AxisName1, "U");
  EXPECT_EQ(p.Axes.AxisName2, "W");
  EXPECT_EQ(p.Axes.AxisFactor1, 2.0);

  // Back to a machine without letters or factors: the start values.
  MenuCommand(p, "mnuNCMachines");
  mnuNCMachines_Click(p, 1);
  EXPECT_EQ(p.Axes.AxisName1, "X");
  EXPECT_EQ(p.Axes.AxisFactor1, 1.0);
  mnuNCMachines_Click(p, 7);  // no such item
  EXPECT_EQ(p.nc.Window.ListIndex, 1);
}

TEST_F(NcMenu, ProgrammingModeAndPanelOne) {
  RealEngine();
  Program& p = Start();
  MenuCommand(p, "mnuNCIncAbs");
  EXPECT_FALSE(Win().Checked["mnuNCIncAbs"]);
  EXPECT_EQ(Win().PanelText[1], "INKR.");
  AddNCPoint(p.k, 5, 5);
  EXPECT_EQ(p.k.VVList[1].Typ, 7);  // new moves are incremental
  MenuCommand(p, "mnuNCIncAbs");
  EXPECT_TRUE(Win().Checked["mnuNCIncAbs"]);
  EXPECT_EQ(Win().PanelText[1], "");
  EXPECT_EQ(p.k.VVList[1].Typ, 7);  // existing elements keep their type

  // Contour length: the report of the toolpath.
  MenuCommand(p, "mnuNCKonturL");
  EXPECT_TRUE(Win().AnalysFrame);
  EXPECT_EQ(Win().Analys, VVLengthText(p.k));
}

TEST_F(NcMenu, ShowHideClearAndUndoFollowTheToolpath) {
  RealEngine();
  Program& p = Start();
  AddVV(p.k, 0, 10, 0);
  AddVV(p.k, 1, 10, 10);
  AddVV(p.k, 1, 20, 10);

  MenuCommand(p, "mnuNCVisaNC");
  EXPECT_TRUE(p.k.NCCodeShown);
  EXPECT_EQ(ncWindow.Calls, std::vector<std::string>{"Show"});
  EXPECT_EQ(p.nc.Window.Text, "G90 G0 X10. Y0. \r\nG1 Y10. F200 \r\nX20. \r\n");

  // Undo twice: the program follows while the window is shown.
  MenuCommand(p, "mnuNCundolast");
  MenuCommand(p, "mnuNCundolast");
  EXPECT_EQ(p.k.VVCount, 1);
  EXPECT_EQ(p.k.VVList.size(), 2u);
  EXPECT_TRUE(p.k.Modified);
  EXPECT_EQ(p.nc.Window.Text, "G90 G0 X10. Y0. \r\n");

  // Clear all: No keeps the toolpath, Yes empties it.
  AddVV(p.k, 1, 20, 10);
  box.Script = {platform::MsgResult::No};
  MenuCommand(p, "mnuNCClearAll");
  EXPECT_EQ(p.k.VVCount, 2);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Är du säker att du vill rensa alla NC operationer?");
  EXPECT_EQ(box.Calls[0].Title, "Rensa all NC-data");
  EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::YesNo);
  box.Script = {platform::MsgResult::Yes};
  MenuCommand(p, "mnuNCClearAll");
  EXPECT_EQ(p.k.VVCount, 0);
  EXPECT_EQ(p.k.VVList.size(), 1u);
  EXPECT_EQ(p.nc.Window.Text, "");
  EXPECT_EQ(p.nc.Window.Status, "0 rader");
  MenuCommand(p, "mnuNCundolast");  // nothing left to undo
  EXPECT_EQ(p.k.VVCount, 0);

  // A second show hides the window; hidden, changes do not regenerate.
  MenuCommand(p, "mnuNCVisaNC");
  EXPECT_FALSE(p.k.NCCodeShown);
  EXPECT_EQ(ncWindow.Calls.back(), "Hide");
  AddVV(p.k, 1, 1, 1);
  AddVV(p.k, 1, 2, 2);
  MenuCommand(p, "mnuNCundolast");
  EXPECT_EQ(p.k.VVCount, 1);
  EXPECT_EQ(p.nc.Window.Text, "");
}

// A control reads the program byte by byte: from the engine to the file
// saved it is 8-bit Windows-1252 text. A manual text with a letter outside
// ASCII shows as typed, and the file saved holds the bytes of pp.nc (and
// the CR LF the save adds).
TEST_F(NcMenu, SavedProgramHoldsTheEnginesBytes) {
  RealEngine();
  Program& p = Start();
  AddVV(p.k, 1, 10, 10);
  AddVV(p.k, 255, 0, 0);
  p.k.VVList[2].Text = "(FRÄS KONTUR)";

  files.Script = {platform::FileChoice{dir.Path("part.nc"), 1}};
  MenuCommand(p, "mnuSparaNCkod");
  EXPECT_EQ(p.nc.Window.Text, "G90 G1 X10. Y10. F200 \r\n(FRÄS KONTUR)\r\n");
  const std::string program = testutil::TempDir::Read(dir.Path("pp.nc"));
  EXPECT_EQ(program, "G90 G1 X10. Y10. F200 \r\n(FR\xC4S KONTUR)\r\n");
  EXPECT_EQ(testutil::TempDir::Read(dir.Path("part.nc")), program + "\r\n");
  EXPECT_TRUE(box.Calls.empty());
}

TEST_F(NcMenu, SaveWritesTheProgramAndSaysWhenItCannot) {
  RealEngine();
  Program& p = Start();
  AddVV(p.k, 1, 10, 10);

  files.Script = {platform::FileChoice{dir.Path("part.nc"), 1}};
  MenuCommand(p, "mnuSparaNCkod");
  ASSERT_EQ(files.Calls.size(), 1u);
  const platform::FileDialogRequest& r = files.Calls[0];
  EXPECT_EQ(r.Mode, platform::FileDialogMode::Save);
  EXPECT_EQ(r.Title, "Spara NC kod");
  EXPECT_EQ(r.DefaultSuffix, "nc");
  EXPECT_EQ(r.StartFolder, p.Settings.NCpath);
  EXPECT_TRUE(r.ConfirmOverwrite);
  EXPECT_EQ(r.Filters,
            (std::vector<std::string>{"NC Program (*.nc)", "Heidenhain program (*.h)", "Alla filer (*)"}));
  EXPECT_EQ(testutil::TempDir::Read(dir.Path("part.nc")), "G90 G1 X10. Y10. F200 \r\n\r\n");
  EXPECT_TRUE(p.k.NCCodeShown);  // the window shows the program saved
  EXPECT_EQ(ncWindow.Calls, (std::vector<std::string>{"Show", "ProcessEvents"}));
  EXPECT_TRUE(box.Calls.empty());

  // A name typed without an extension takes the chosen file type's; a
  // typed one is kept.
  struct Typed {
    const char* name;
    int filter;
    const char* written;
  } typed[] = {
      {"shaft_tnc", 2, "shaft_tnc.h"},
      {"shaft", 1, "shaft.nc"},
      {"shaft_all", 3, "shaft_all.nc"},
      {"shaft.ngc", 2, "shaft.ngc"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.name);
    files.Script = {platform::FileChoice{dir.Path(t.name), t.filter}};
    MenuCommand(p, "mnuSparaNCkod");
    EXPECT_EQ(testutil::TempDir::Read(dir.Path(t.written)), "G90 G1 X10. Y10. F200 \r\n\r\n");
    EXPECT_EQ(std::string(t.name) == t.written, std::filesystem::exists(dir.Path(t.name)));
  }
  files.Calls.resize(1);

  // Cancelled: nothing written, nothing said.
  MenuCommand(p, "mnuSparaNCkod");
  EXPECT_EQ(files.Calls.size(), 2u);
  EXPECT_TRUE(box.Calls.empty());

  // A file that cannot be written.
  files.Script = {platform::FileChoice{dir.Path("no/such/folder/part.nc"), 1}};
  MenuCommand(p, "mnuSparaNCkod");
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_NE(box.Calls[0].Text.find("NC-koden kunde inte sparas som " + dir.Path("no/such/folder/part.nc")),
            std::string::npos);
  // The platform layer's part in the program's words, and no English one.
  EXPECT_NE(box.Calls[0].Text.find(":\r\nKan inte skapa " + dir.Path("no/such/folder/part.nc.tmp")),
            std::string::npos)
      << box.Calls[0].Text;
  EXPECT_EQ(box.Calls[0].Text.find("Cannot"), std::string::npos) << box.Calls[0].Text;

  // No program could be made: the reason, and no save dialog.
  std::filesystem::remove(dir.Path("qdengine"));
  MenuCommand(p, "mnuSparaNCkod");
  EXPECT_EQ(files.Calls.size(), 3u);
  ASSERT_EQ(box.Calls.size(), 2u);
  EXPECT_NE(box.Calls[1].Text.find("Inget NC-program kunde skapas"), std::string::npos) << box.Calls[1].Text;
}

// The save writes the program it made, for the drawing it was made from:
// a change of what makes the program (the toolpath, the machine, a
// switch) before the file is written, while the window's events run or
// while the file dialog is up, leaves the file unwritten and tells the
// user; a change the program does not depend on (a line drawn) leaves
// the save as it is. An empty program is not saved, and the user is told.
TEST_F(NcMenu, TheSaveWritesOnlyTheProgramTheDrawingStillMakes) {
  RealEngine();
  Program& p = Start();
  const std::string saved = "G90 G1 X10. Y10. F200 \r\n\r\n";
  struct Case {
    const char* name;
    int moves;                       // the toolpath at the start: one move or none
    std::function<void()> events;    // what the window's pending events do
    std::function<void()> atDialog;  // what happens while the file dialog is up
    const char* told;                // the box's text; none: the file is written
    bool dialog;                     // the file dialog was shown
  } cases[] = {
      {"nothing changes", 1, nullptr, nullptr, nullptr, true},
      {"a line drawn", 1, [&] { AddLine(p.k, 0, 0, 5, 5); }, [&] { AddLine(p.k, 5, 5, 9, 0); }, nullptr, true},
      {"a move added", 1, [&] { AddVV(p.k, 1, 20, 20); }, nullptr, kDrawingChangedNotSaved, false},
      {"Ångra sista", 1, [&] { MenuCommand(p, "mnuNCundolast"); }, nullptr, kDrawingChangedNotSaved, false},
      {"another machine", 1, [&] { mnuNCMachines_Click(p, 0); }, nullptr, kDrawingChangedNotSaved, false},
      {"Blocknummer switched on", 1, [&] { p.Settings.BlockNumbers = true; }, nullptr, kDrawingChangedNotSaved,
       false},
      {"Ångra sista while the dialog is up", 1, nullptr, [&] { MenuCommand(p, "mnuNCundolast"); },
       kDrawingChangedNotSaved, true},
      {"an empty toolpath", 0, nullptr, nullptr, kNoNCProgramToSave, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Settings.BlockNumbers = false;
    SelectMachine(p.nc.Window, 1);
    ASSERT_EQ(p.nc.Window.ComboText(), "ISO-fräs");
    p.k.VVCount = 0;
    p.k.VVList.resize(1);
    if (c.moves) AddVV(p.k, 1, 10, 10);
    const std::string file = dir.Path("part.nc");
    std::filesystem::remove(file);
    box.Calls.clear();
    files.Calls.clear();
    files.Script = {platform::FileChoice{file, 1}};
    ncWindow.DuringProcessEvents = c.events;
    files.DuringShow = c.atDialog;
    MenuCommand(p, "mnuSparaNCkod");
    ncWindow.DuringProcessEvents = nullptr;
    files.DuringShow = nullptr;
    EXPECT_EQ(files.Calls.size(), c.dialog ? 1u : 0u);
    if (c.told) {
      EXPECT_FALSE(std::filesystem::exists(file));
      ASSERT_EQ(box.Calls.size(), 1u);
      EXPECT_EQ(box.Calls[0].Text, c.told);
      EXPECT_EQ(box.Calls[0].Title, "Spara NC kod");
    } else {
      EXPECT_EQ(testutil::TempDir::Read(file), saved);
      EXPECT_TRUE(box.Calls.empty());
    }
  }
}

}  // namespace
