// The NC code window in the real main window under the offscreen platform,
// with the real qdengine and the machine definition that ships: a toolpath,
// the window opened from the menu, the machine chosen, the program copied
// and saved, the toolpath changed while the window is shown, a failing
// engine, and the machine question at the first activation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/ui/frm_choosemachine.h"
#include "app/ui/frm_nccode.h"
#include "app/ui/nctextbox.h"
#include "geometry/cmd_report.h"
#include "geometry/store.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "platform/filedialog.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "support/tempdir.h"
#include "window_fixture.h"

namespace {

struct NCWindowInMain : WindowFixture {
  void SetUp() override {
    CopyEngine();
    dir.Write("POST/annan.qdp", "[MACHINE]\r\nNamn=Annan\r\n[LF]\r\nR1=<L>,X,Y\r\n");
  }
  frm_main& Make(const std::string& ini) {
    return Open("[Program]\nBlockNumbers=True\nComments=False\nLoadLastDrawing=0\n" + ini);
  }
  std::string Shown() const { return w->NCCode->txtNCCode->text().toStdString(); }
  std::vector<QAction*> MachineItems() const {
    std::vector<QAction*> out;
    for (QAction* a : w->findChild<QMenu*>("mnuNCMachine")->actions())
      if (a->objectName() == "mnuNCMachines") out.push_back(a);
    return out;
  }
};

TEST_F(NCWindowInMain, ToolpathProgramCopySaveAndFollow) {
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  // The first machine in name order is selected at start-up.
  ASSERT_EQ(p->nc.Window.ComboText(), "Annan");
  std::vector<QAction*> items = MachineItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->text().toStdString(), "Annan");
  EXPECT_EQ(items[1]->text().toStdString(), "ISO-fräs");
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(m.NCCode->isVisible());

  AddVV(p->k, 0, 10, 0);
  AddVV(p->k, 1, 10, 10);
  RegenerateNCCode(p->k);  // hidden: nothing regenerates

  m.MenuItem("mnuNCVisaNC")->trigger();
  EXPECT_TRUE(m.NCCode->isVisible());
  EXPECT_TRUE(p->k.NCCodeShown);
  EXPECT_EQ(Shown(), "L1010");  // no letters: the bare values

  // The shipped machine from the machine menu: check, combo and caption follow.
  items[1]->trigger();
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_EQ(m.NCCode->combo_Maskin->currentIndex(), 1);
  EXPECT_NE(m.windowTitle().toStdString().find("[ ISO-fräs ]"), std::string::npos);
  EXPECT_EQ(Shown(), "N10 G90 G0 X10. Y0. \nN20 G1 Y10. F200 ");
  EXPECT_EQ(m.NCCode->StatusBar->text().toStdString(), "2 rader");

  m.NCCode->cmdClipboard->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "N10 G90 G0 X10. Y0. \r\nN20 G1 Y10. F200 \r\n");

  files.Script = {platform::FileChoice{dir.Path("part.nc"), 1}};
  m.NCCode->cmdSaveNC->click();
  EXPECT_EQ(testutil::TempDir::Read(dir.Path("part.nc")), "N10 G90 G0 X10. Y0. \r\nN20 G1 Y10. F200 \r\n\r\n");

  // The toolpath changes with the window shown; the program follows.
  AddVV(p->k, 2, 20, 0, 0, 0, 10, 0, 10);
  RegenerateNCCode(p->k);
  EXPECT_EQ(Shown(), "N10 G90 G0 X10. Y0. \nN20 G1 Y10. F200 \nN30 G2 X20. Y0. I0. J-10. ");
  m.MenuItem("mnuNCundolast")->trigger();
  EXPECT_EQ(Shown(), "N10 G90 G0 X10. Y0. \nN20 G1 Y10. F200 ");

  // A failing engine: its reason, and no old program.
  dir.WriteProgram("qdengine", "#!/bin/sh\necho 'qdengine: R1 of LF: bad' >&2\nexit 1\n");
  AddVV(p->k, 1, 0, 0);
  RegenerateNCCode(p->k);
  EXPECT_EQ(Shown(), "");
  EXPECT_NE(m.NCCode->StatusBar->text().toStdString().find("qdengine: R1 of LF: bad"), std::string::npos);

  // Shown again from the menu: hidden.
  m.MenuItem("mnuNCVisaNC")->trigger();
  EXPECT_FALSE(m.NCCode->isVisible());
  EXPECT_FALSE(p->k.NCCodeShown);

  // Closing stores the NC window's placement.
  m.CloseNCWindow();
  platform::IniDoc ini;
  platform::IniLoadFile(dir.Path("quendal32.ini"), ini);
  EXPECT_TRUE(ini.HasSection("frm_nccode"));
}

TEST_F(NCWindowInMain, MachineQuestionAtTheFirstActivation) {
  machineQuestion.Enabled = false;
  frm_main& m = Make("MaskinAsk=True\n");
  ASSERT_EQ(p->nc.Window.ListIndex, 0);
  bool asked = false;
  QTimer::singleShot(0, &m, [&] {
    auto* d = qobject_cast<frm_ChooseMachine*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    asked = true;
    d->comboMaskin->activated(1);
    d->cmdOk->click();
  });
  Form_Activate(*p);
  EXPECT_TRUE(asked);
  EXPECT_EQ(p->nc.Window.ComboText(), "ISO-fräs");
  EXPECT_TRUE(MachineItems()[1]->isChecked());
  EXPECT_NE(m.windowTitle().toStdString().find("[ ISO-fräs ]"), std::string::npos);
  Form_Activate(*p);  // later activations ask nothing
}

}  // namespace
