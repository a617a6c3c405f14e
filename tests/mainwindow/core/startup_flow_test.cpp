// The program headless from start to end with the real qdengine: start-up
// with a machine, a line typed through the value dialog, a toolpath along
// it with the NC window shown, save and quit, and a second start that opens
// the saved drawing from the command line.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "app/files/ncjob.h"
#include "geometry/command.h"
#include "geometry/valueinput.h"
#include "geometry/valueinput_fake.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/program_fixture.h"

namespace {

using testutil::TempDir;

struct StartupFlow : ProgramFixture {
  geometry::test::FakeDialog dialog;
  // The texts the user types into the next value dialogs, one list each.
  std::deque<std::vector<std::string>> typed;

  void SetUp() override {
    std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/qdengine", dir.Path("qdengine"));
    std::filesystem::create_directories(dir.Path("POST"));
    std::filesystem::create_directories(dir.Path("GEO"));
    std::filesystem::copy_file(std::string(QD_TEST_DATA) + "/ncjob/mill.qdp", dir.Path("POST/mill.qdp"));
    Ini("[Program]\nPostpath=" + dir.Path("POST") +
        "/\nDefaultMachine=Testfräs\nMaskinLast=True\nMaskinAsk=False\nBlockNumbers=False\nComments=False\n"
        "LoadLastDrawing=1\n");
    dialog.User = [this](geometry::ValueInputState& s) {
      ASSERT_FALSE(typed.empty());
      const std::vector<std::string> texts = typed.front();
      typed.pop_front();
      for (std::size_t i = 0; i < texts.size(); ++i) s.Form.Row[i + 1].Text = texts[i];
      geometry::InputOk(s);
    };
  }

  Program& Start(const std::string& commandLine = "") {
    Program& p = Make();
    dialog.St = &p.k.vi;
    p.ValueDialog = &dialog;
    ConnectModules(p);
    Form_Load(p, commandLine);
    // What the window's layout tells the view.
    p.k.view.Width = 800;
    p.k.view.Height = 600;
    Form_Activate(p);
    return p;
  }
};

TEST_F(StartupFlow, LineToolpathSaveQuitAndOpenAgain) {
  Program& p = Start();
  ASSERT_EQ(p.nc.Window.ComboText(), "Testfräs");
  EXPECT_EQ(MainCaption(p), "Quendal32 - [ Testfräs ]");
  EXPECT_TRUE(box.Calls.empty());

  // A line by two end points, both typed: Enter opens the value dialog.
  ASSERT_TRUE(MenuCommand(p, "mnuLinjelm2a"));
  typed = {{"10", "20"}, {"110", "70"}};
  Form_KeyPress(p, KeyEnter);
  Form_KeyPress(p, KeyEnter);
  ASSERT_EQ(p.k.RitObjCount, 1);
  EXPECT_EQ(p.k.RitObj[1].X1, 10.0);
  EXPECT_EQ(p.k.RitObj[1].Y1, 20.0);
  EXPECT_EQ(p.k.RitObj[1].X2, 110.0);
  EXPECT_EQ(p.k.RitObj[1].Y2, 70.0);
  EXPECT_TRUE(p.k.Modified);
  EXPECT_EQ(p.k.vi.InputValues.X, 110.0);

  // With the NC window shown, every toolpath change runs the engine: feed
  // moves clicked onto the line's end points (snap points).
  p.k.NCCodeShown = true;
  ASSERT_TRUE(ToolbarCommand(p, "tbr_NC", 2));
  CheckInput(p.k, 11, 19, 0, 0, 0, "");
  EXPECT_EQ(p.nc.Window.Text, "G1 X10 Y20 \r\n");
  CheckInput(p.k, 108, 72, 0, 0, 0, "");
  ASSERT_EQ(p.k.VVCount, 2);
  const std::string program = "G1 X10 Y20 \r\nX110 Y70 \r\n";
  EXPECT_EQ(p.nc.Window.Text, program);
  EXPECT_EQ(p.nc.Window.Failure, "");
  EXPECT_EQ(p.nc.Window.Status, "2 rader");
  Form_KeyPress(p, KeyEscape);
  EXPECT_EQ(p.k.cmd.Action, ActionIdle);

  // Quit: save the changes (the drawing has its file), confirm.
  p.doc.HasFileName = true;
  p.doc.GeoFileName = dir.Path("GEO/part.wge");
  box.Script = {platform::MsgResult::Yes, platform::MsgResult::Yes};
  ASSERT_TRUE(ConfirmClose(p));
  Form_Unload(p);
  EXPECT_TRUE(p.Closing);
  EXPECT_FALSE(p.k.Modified);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("last.dat")));
  EXPECT_NE(TempDir::Read(dir.Path("quendal32.ini")).find("DefaultMachine=Testfräs"), std::string::npos);

  // The next start opens the saved drawing, toolpath and all.
  box.Calls.clear();
  Program& q = Start(dir.Path("GEO/part.wge"));
  EXPECT_TRUE(box.Calls.empty());
  ASSERT_EQ(q.k.RitObjCount, 1);
  EXPECT_EQ(q.k.RitObj[1].X2, 110.0);
  ASSERT_EQ(q.k.VVCount, 2);
  EXPECT_TRUE(q.doc.HasFileName);
  EXPECT_FALSE(q.k.Modified);
  EXPECT_EQ(win->Caption, "Quendal32 - [ Testfräs ] - " + dir.Path("GEO/part.wge"));
  GenNCCode(q.nc, q.k);
  EXPECT_EQ(q.nc.Window.Text, program);
}

}  // namespace
