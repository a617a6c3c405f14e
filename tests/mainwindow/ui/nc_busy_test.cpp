// The editor while a generation waits, for the program folder's lock or for
// the engine, on the real main window with the real qdengine: what the user
// does meanwhile runs after the generation, in its order, and ends with the
// program of the drawing, toolpath and machine that are current; the
// windows are painted all through the wait; "Spara Nckod" saves the
// program it made, or says that the drawing changed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/frm_nccode.h"
#include "app/ui/nctextbox.h"
#include "geometry/store.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/rityta.h"
#include "platform/filelock.h"
#include "support/tempdir.h"
#include "window_fixture.h"

namespace {

using platform::MsgResult;

// Counts the drawing surface's paints while the wait cursor shows (only a
// generation's wait paints then: nothing else runs) and calls OnPaint at
// each.
struct WaitPaints : QObject {
  int Paints = 0;
  std::function<void()> OnPaint;
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() != QEvent::Paint) return false;
    const QCursor* c = QApplication::overrideCursor();
    if (!c || c->shape() != Qt::WaitCursor) return false;
    ++Paints;
    if (OnPaint) OnPaint();
    return false;
  }
};

// The shipped machine and one more; a toolpath of three moves, its program
// in the shown NC code window. Then each engine run is held: a stand-in
// notes its process id in `runs` and waits for go.<id> before it runs the
// real engine, and go.<id> is written once the windows have been painted
// three times in that run's wait. A wait that does not paint all along
// runs into the engine's time limit.
struct BusyEditor : WindowFixture {
  WaitPaints paints;
  std::string heldRun;  // the process id of the held run the paints count for
  int heldPaints = 0;
  // Done at the first paint of the next wait: what the user does then.
  std::function<void()> during;

  void SetUp() override {
    CopyEngine();
    dir.Write("POST/annan.qdp", "[MACHINE]\r\nNamn=Annan\r\n[LF]\r\nR1=<L>,X,Y\r\n");
  }
  void TearDown() override {
    if (w) w->RitYta->removeEventFilter(&paints);
    WindowFixture::TearDown();
  }
  frm_main& Start() {
    // The real engine for the start-up's run, before any window paints.
    if (std::filesystem::exists(dir.Path("qdengine.real")))
      std::filesystem::rename(dir.Path("qdengine.real"), dir.Path("qdengine"));
    heldRun.clear();
    heldPaints = paints.Paints = 0;
    during = nullptr;
    frm_main& m = Open(
        "[Program]\nBlockNumbers=True\nComments=False\nLoadLastDrawing=0\nMaskinAsk=False\n"
        "DefaultMachine=ISO-fräs\n");
    m.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
    QApplication::setActiveWindow(&m);
    AddVV(p->k, 0, 0, 0);
    AddVV(p->k, 1, 10, 0);
    AddVV(p->k, 1, 10, 10);
    m.MenuItem("mnuNCVisaNC")->trigger();
    EXPECT_TRUE(m.NCCode->isVisible());
    EXPECT_EQ(Status(), "3 rader");
    QApplication::setActiveWindow(&m);
    // Long enough for any machine: a wait that ran into it failed.
    p->nc.EngineTimeoutMs = 20000;
    std::filesystem::rename(dir.Path("qdengine"), dir.Path("qdengine.real"));
    dir.WriteProgram("qdengine",
                     "#!/bin/sh\necho $$ >> runs\nwhile [ ! -e go.$$ ]; do sleep 0.01; done\n"
                     "exec ./qdengine.real\n");
    paints.OnPaint = [this] { Painted(); };
    m.RitYta->installEventFilter(&paints);
    return m;
  }
  void Painted() {
    if (during) {
      const std::function<void()> now = std::move(during);
      during = nullptr;
      now();
    }
    const std::string runs = testutil::TempDir::Read(dir.Path("runs"));
    const std::size_t end = runs.find_last_not_of('\n');
    const std::string last = end == std::string::npos
                                 ? std::string()
                                 : runs.substr(runs.rfind('\n', end) + 1, end - runs.rfind('\n', end));
    if (last != heldRun) {
      heldRun = last;
      heldPaints = 0;
    }
    if (!heldRun.empty() && ++heldPaints >= 3) dir.Write("go." + heldRun, "");
  }
  // What the user does later, queued behind what is waiting already, as
  // the window system keeps a click or key made while the editor is busy.
  static void Later(std::function<void()> f) {
    QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
  }
  // Delivers whatever waits, to the last of it.
  static void RunWhatWaits() {
    const auto done = std::make_shared<bool>(false);
    Later([done] { *done = true; });
    for (int i = 0; !*done && i < 1000; ++i) QApplication::processEvents();
    EXPECT_TRUE(*done);
  }
  QWidget* UndoButton() const {
    QToolBar* tb = w->Toolbar("tbr_NC");
    for (QAction* a : tb->actions())
      if (a->property("Tag").toString() == "572") return tb->widgetForAction(a);
    return nullptr;
  }
  void ClickUndo() const { QTest::mouseClick(UndoButton(), Qt::LeftButton); }
  QAction* MachineItem(int index) const {
    std::vector<QAction*> items;
    for (QAction* a : w->findChild<QMenu*>("mnuNCMachine")->actions())
      if (a->objectName() == "mnuNCMachines") items.push_back(a);
    return items.at(std::size_t(index));
  }
  std::string Shown() const { return w->NCCode->txtNCCode->text().toStdString(); }
  std::string Status() const { return w->NCCode->StatusBar->text().toStdString(); }
  // The program as the text box shows it: LF between lines, none at the end.
  static std::string AsShown(std::string text) {
    std::erase(text, '\r');
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

// Each case: a click on "Ångra sista NC operation" starts a generation, and
// while its engine runs the user goes on. Whatever that is runs after the
// generation, as if the editor had been busy; nothing waits for the lock
// its own editor holds (that wait would run into the engine's time), and
// the window holds the program of what is current.
TEST_F(BusyEditor, WhatTheUserDoesWhileTheEngineRunsRunsAfterIt) {
  const std::string other = dir.Write("other.wge",
                                      "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                      "0\r\n1\r\n0,0,0,0,0,0,30,40,0,0,\"P1\",\"\"\r\n");
  struct Case {
    const char* name;
    std::function<void(BusyEditor&)> start;   // before the wait
    std::function<void(BusyEditor&)> during;  // while the engine runs
    std::function<void(BusyEditor&)> check;   // the drawing, machine and windows afterwards
  } cases[] = {
      {"two clicks on Ångra sista", [](BusyEditor& t) { t.ClickUndo(); },
       [](BusyEditor& t) { Later([&t] { t.ClickUndo(); }); },
       [](BusyEditor& t) {
         EXPECT_EQ(t.p->k.VVCount, 1);
         EXPECT_EQ(t.Status(), "1 rader");
       }},
      {"Ångra sista, then Ny", [](BusyEditor& t) { t.ClickUndo(); },
       [](BusyEditor& t) {
         t.box.Script = {MsgResult::No, MsgResult::Yes};
         Later([&t] { t.w->MenuItem("mnuNy")->trigger(); });
       },
       [](BusyEditor& t) {
         EXPECT_TRUE(t.box.Script.empty());
         EXPECT_EQ(t.p->k.VVCount, 0);
         EXPECT_EQ(t.Shown(), "");
         EXPECT_EQ(t.Status(), "0 rader");
       }},
      {"Ångra sista, then Öppna", [](BusyEditor& t) { t.ClickUndo(); },
       [&](BusyEditor& t) {
         t.box.Script = {MsgResult::No};
         t.files.Script = {platform::FileChoice{other, 1}};
         Later([&t] { t.w->MenuItem("mnuOppna")->trigger(); });
       },
       [](BusyEditor& t) {
         EXPECT_TRUE(t.box.Script.empty());
         ASSERT_EQ(t.p->k.VVCount, 1);
         EXPECT_EQ(t.p->k.VVList[1].X1, 30);
         EXPECT_EQ(t.Shown(), "N10 G90 G0 X30. Y40. ");
       }},
      {"Ångra sista, then a machine from the NC menu", [](BusyEditor& t) { t.ClickUndo(); },
       [](BusyEditor& t) { Later([&t] { t.MachineItem(0)->trigger(); }); },
       [](BusyEditor& t) {
         EXPECT_EQ(t.p->k.VVCount, 2);
         EXPECT_EQ(t.p->nc.Window.ComboText(), "Annan");
         EXPECT_TRUE(t.MachineItem(0)->isChecked());
         EXPECT_FALSE(t.MachineItem(1)->isChecked());
         EXPECT_NE(t.w->windowTitle().toStdString().find("[ Annan ]"), std::string::npos);
         EXPECT_EQ(t.Shown(), "L100");  // the other machine's words
       }},
      {"F5 twice",
       [](BusyEditor& t) {
         t.w->MenuItem("mnuNCVisaNC")->trigger();  // hidden first
         ASSERT_FALSE(t.w->NCCode->isVisible());
         QApplication::setActiveWindow(t.w.get());
         QTest::keyClick(t.w.get(), Qt::Key_F5);
       },
       [](BusyEditor& t) {
         Later([&t] {
           QApplication::setActiveWindow(t.w.get());
           QTest::keyClick(t.w.get(), Qt::Key_F5);
         });
       },
       [](BusyEditor& t) {
         EXPECT_FALSE(t.w->NCCode->isVisible());
         EXPECT_FALSE(t.p->k.NCCodeShown);
         EXPECT_EQ(t.p->k.VVCount, 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    box.Calls.clear();
    // The paints of the wait when the user's part ran; -1 not yet.
    const auto ranAt = std::make_shared<int>(-1);
    during = [&] {
      c.during(*this);
      Later([this, ranAt] { *ranAt = paints.Paints; });
    };
    const auto t0 = std::chrono::steady_clock::now();
    c.start(*this);
    // Nothing of it ran inside the generation.
    EXPECT_EQ(*ranAt, -1);
    RunWhatWaits();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_NE(*ranAt, -1);
    EXPECT_LT(took, std::chrono::milliseconds(p->nc.EngineTimeoutMs)) << "a wait ran into the engine's time";
    EXPECT_EQ(during, nullptr) << "no wait painted";
    c.check(*this);
    const NCCodeState& st = p->nc.Window;
    EXPECT_EQ(st.Failure, "");
    EXPECT_EQ(Shown(), AsShown(st.Text));
    EXPECT_EQ(Status(), st.Status);
    // The program shown is the one the drawing makes now.
    const std::string shown = st.Text;
    GenNCCode(p->nc, p->k);
    EXPECT_EQ(st.Failure, "");
    EXPECT_EQ(st.Text, shown);
  }
}

// Another editor of the program folder holds the lock: the wait for it
// shows the wait cursor over windows painted from its start and all along
// (here the holder lets go after three paints), and the generation goes on
// within the engine's time.
TEST_F(BusyEditor, TheWaitForTheLockShowsAndPaints) {
  frm_main& m = Start();
  // The real engine again: only the lock is held.
  std::filesystem::rename(dir.Path("qdengine.real"), dir.Path("qdengine"));
  platform::FileLock other;
  ASSERT_EQ(platform::LockFileExclusive(dir.Path("ncjob.lock"), 0, other), platform::LockStatus::Locked);
  int paintsHeld = 0;
  paints.OnPaint = [&] {
    if (other.Held() && ++paintsHeld >= 3) other.Unlock();
  };
  ClickUndo();
  EXPECT_FALSE(other.Held());
  EXPECT_EQ(paintsHeld, 3);
  EXPECT_EQ(p->nc.Window.Failure, "");
  EXPECT_EQ(Shown(), "N10 G90 G0 X0. Y0. \nN20 G1 X10. F200 ");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(m.NCCode->isVisible());
}

// "Spara Nckod" with the drawing replaced while its engine runs: the
// drawing it started on is gone, so nothing is saved and the user is told;
// left as it is, the drawing gets its own program saved.
TEST_F(BusyEditor, SparaNckodSavesOnlyTheProgramOfTheDrawingItStartedOn) {
  struct Case {
    const char* name;
    bool replaced;  // Ny chosen while the save's engine runs
  } cases[] = {{"the drawing kept", false}, {"Ny while the engine runs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    box.Calls.clear();
    files.Calls.clear();
    const std::string file = dir.Path("part.nc");
    std::filesystem::remove(file);
    files.Script = {platform::FileChoice{file, 1}};
    if (c.replaced)
      during = [this] {
        ASSERT_FALSE(p->k.Modified);  // no question to save it
        box.Script = {MsgResult::Yes};
        Later([this] { w->MenuItem("mnuNy")->trigger(); });
      };
    w->MenuItem("mnuSparaNCkod")->trigger();
    RunWhatWaits();
    if (c.replaced) {
      EXPECT_EQ(p->k.VVCount, 0);
      EXPECT_FALSE(std::filesystem::exists(file));
      EXPECT_TRUE(files.Calls.empty());
      ASSERT_FALSE(box.Calls.empty());
      EXPECT_EQ(box.Calls.back().Text, kDrawingChangedNotSaved);
    } else {
      EXPECT_EQ(testutil::TempDir::Read(file), "N10 G90 G0 X0. Y0. \r\nN20 G1 X10. F200 \r\nN30 Y10. \r\n\r\n");
      EXPECT_TRUE(box.Calls.empty());
    }
  }
}

}  // namespace
