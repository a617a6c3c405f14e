// The NC code window in the real main window under the offscreen platform,
// with the real qdengine and the machine definition that ships: a toolpath,
// the window opened from the menu, the machine chosen, the program copied
// and saved, the toolpath changed while the window is shown, a failing
// engine, the machine question at the first activation, and the window
// following the drawing when it is emptied or replaced.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "app/files/rit.h"
#include "app/ui/frm_choosemachine.h"
#include "app/ui/frm_nccode.h"
#include "app/ui/nctextbox.h"
#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/store.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/nc_menu.h"
#include "mainwindow/core/plugins.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/printing_qt.h"
#include "mainwindow/ui/rityta.h"
#include "platform/filedialog.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "support/alloc_failure.h"
#include "support/alloc_sweep.h"
#include "support/qt_child.h"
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
  dir.WriteProgram("qdengine",
                   "#!/bin/sh\necho 'qdengine: okänt namn Q på position 1 i tilldelningen: X=Q' >&2\nexit 1\n");
  AddVV(p->k, 1, 0, 0);
  RegenerateNCCode(p->k);
  EXPECT_EQ(Shown(), "");
  EXPECT_NE(
      m.NCCode->StatusBar->text().toStdString().find("qdengine: okänt namn Q på position 1 i tilldelningen: X=Q"),
      std::string::npos);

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

// The NC code window's first showing keeps clear of the main window's
// menus and toolbars: beside the main window where the screen has the
// room, else over its drawing surface, below the toolbars. A position the
// user saved wins, and a window never shown saves none, so that its first
// showing is placed at the next start too.
TEST_F(NCWindowInMain, TheFirstShowingCoversNeitherMenusNorToolbars) {
  struct Case {
    const char* name;
    std::string ini;
    std::function<void(frm_main&)> arrange;  // the main window before the NC window shows
    bool beside;
  };
  const Case cases[] = {
      {"the start size", "", [](frm_main&) {}, false},
      {"maximised", "[frm_main]\nMaximized=True\n",
       [](frm_main& m) { QTRY_COMPARE(m.frameGeometry(), m.screen()->availableGeometry()); }, false},
      {"a narrow window at the screen's left", "",
       [](frm_main& m) {
         m.move(m.screen()->availableGeometry().topLeft());
         m.resize(420, 500);
         m.NCCode->resize(240, 300);
         QApplication::processEvents();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frm_main& m = Make("MaskinAsk=False\n" + c.ini);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    c.arrange(m);
    m.MenuItem("mnuNCVisaNC")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.NCCode));
    QApplication::processEvents();
    const QRect nc = m.NCCode->frameGeometry();
    auto text = [](const QRect& r) {
      return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
             std::to_string(r.height());
    };
    EXPECT_TRUE(m.screen()->availableGeometry().contains(nc))
        << text(nc) << " on " << text(m.screen()->availableGeometry()) << " beside " << text(m.frameGeometry());
    auto onScreen = [](QWidget* part) { return QRect(part->mapToGlobal(QPoint(0, 0)), part->size()); };
    EXPECT_FALSE(nc.intersects(onScreen(m.menuBar())));
    for (QToolBar* tb : m.findChildren<QToolBar*>()) {
      if (!tb->isVisible()) continue;
      EXPECT_FALSE(nc.intersects(onScreen(tb))) << tb->objectName().toStdString();
    }
    if (c.beside) {
      EXPECT_GE(nc.left(), m.frameGeometry().right());
    } else {
      EXPECT_EQ(nc.top(), onScreen(m.RitYta).top());
    }
    m.CloseNCWindow();
  }

  // Saved at the end of the last run, the window's place wins.
  {
    SCOPED_TRACE("saved");
    frm_main& m = Make("MaskinAsk=False\n[frm_nccode]\nX=0\nY=0\nW=6000\nH=4500\n");
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.MenuItem("mnuNCVisaNC")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.NCCode));
    EXPECT_EQ(m.NCCode->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(m.NCCode->size(), QSize(400, 300));
  }
  {
    SCOPED_TRACE("never shown");
    frm_main& m = Make("MaskinAsk=False\n");
    m.show();
    m.CloseNCWindow();
    platform::IniDoc ini;
    platform::IniLoadFile(dir.Path("quendal32.ini"), ini);
    EXPECT_FALSE(ini.HasSection("frm_nccode"));
  }
}

// A machine that asks for a newer engine and has a block the engine
// rejects: the window, the save refusal and the print refusal give the
// engine's whole line, its reason in Swedish, and not the version notice.
TEST_F(NCWindowInMain, AFailedRunShowsTheEnginesWholeLine) {
  dir.Write("POST/annan.qdp", "[MACHINE]\r\nNamn=Annan\r\nREQVERSION=1000002116\r\n[LF]\r\nR1=X=X*(2\r\n");
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  ASSERT_EQ(p->nc.Window.ComboText(), "Annan");
  // The run of the empty toolpath goes on: the notice alone.
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Postprocessorn kräver en högre version av motorn.", 0), 0u);
  box.Calls.clear();
  AddVV(p->k, 1, 10, 0);
  const std::string line = "qdengine: ')' saknas på position 5 i tilldelningen: X=X*(2";
  m.MenuItem("mnuSparaNCkod")->trigger();
  EXPECT_EQ(p->nc.Window.Failure, line);
  EXPECT_EQ(m.NCCode->StatusBar->text().toStdString(), "Inget NC-program kunde skapas: " + line);
  EXPECT_EQ(Shown(), "");
  m.MenuItem("mnuSkirvNCkod")->trigger();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Inget NC-program kunde skapas: " + line,
                                                  "Det finns inget NC-program att skriva ut.\r\n\r\n" + line}));
}

// A machine chosen from the NC menu: the drawing surface's corner icon
// shows its axis letters at once, as a full repaint would draw them.
TEST_F(NCWindowInMain, TheAxisIconShowsTheChosenMachinesLettersAtOnce) {
  dir.Write("POST/svarv.qdp", "[MACHINE]\r\nNamn=Svarv\r\nX=Z\r\nY=W\r\n");
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
  ASSERT_EQ(p->nc.Window.ComboText(), "Annan");
  QApplication::processEvents();
  const QImage before = m.RitYta->grab().toImage();
  std::vector<QAction*> items = MachineItems();
  ASSERT_EQ(items.size(), 3u);
  ASSERT_EQ(items[2]->text().toStdString(), "Svarv");
  items[2]->trigger();
  QApplication::processEvents();
  ASSERT_EQ(p->Axes.AxisName1, "Z");
  ASSERT_EQ(p->Axes.AxisName2, "W");
  const QImage after = m.RitYta->grab().toImage();
  EXPECT_NE(after, before);
  Repaint(p->k);
  QApplication::processEvents();
  EXPECT_EQ(after, m.RitYta->grab().toImage());
}

// While the engine runs the program shows the wait cursor, over windows
// painted before the wait (the paints asked for are made then, not after
// the run); the cursor goes when the run ends, also at the time limit.
TEST_F(NCWindowInMain, TheWaitCursorWhileTheEngineRunsOverWindowsPaintedFirst) {
  struct PaintWatch : QObject {
    int PaintsWaiting = 0;
    bool eventFilter(QObject*, QEvent* ev) override {
      if (ev->type() == QEvent::Paint) {
        const QCursor* c = QApplication::overrideCursor();
        if (c && c->shape() == Qt::WaitCursor) ++PaintsWaiting;
      }
      return false;
    }
  };
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
  ShowNCCode(*p);
  QApplication::processEvents();
  PaintWatch surface, ncText;
  m.RitYta->installEventFilter(&surface);
  m.NCCode->txtNCCode->viewport()->installEventFilter(&ncText);
  for (const char* script : {"#!/bin/sh\nprintf 'G1 X1\\r\\n' > pp.nc\n", "#!/bin/sh\nexec sleep 30\n"}) {
    SCOPED_TRACE(script);
    surface.PaintsWaiting = ncText.PaintsWaiting = 0;
    dir.WriteProgram("qdengine", script);
    p->nc.EngineTimeoutMs = 300;
    // Paints asked for and not yet made when the run starts.
    m.RitYta->update();
    m.NCCode->txtNCCode->viewport()->update();
    GenNCCode(p->nc, p->k);
    EXPECT_GE(surface.PaintsWaiting, 1);
    EXPECT_GE(ncText.PaintsWaiting, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  m.RitYta->removeEventFilter(&surface);
  m.NCCode->txtNCCode->viewport()->removeEventFilter(&ncText);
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

// The shipped machine alone, with block numbers and comments; a changed
// drawing, a line with its toolpath (a rapid to (0, 0), a feed to (100, 0)),
// and the toolpath's program in the shown NC code window.
struct NCWindowFollowsTheDrawing : WindowFixture {
  static constexpr const char* kOldProgram = "N10 G90 G0 X0. Y0. (P1)\nN20 G1 X100. F200 (P2)";
  void SetUp() override { CopyEngine(); }
  frm_main& WithOldProgram() {
    w.reset();
    frm_main& m = Open("[Program]\nBlockNumbers=True\nComments=True\nLoadLastDrawing=0\nMaskinAsk=False\n");
    m.show();
    AddLine(p->k, 0, 0, 100, 0);
    AddVV(p->k, 0, 0, 0);
    AddVV(p->k, 1, 100, 0);
    m.MenuItem("mnuNCVisaNC")->trigger();
    EXPECT_TRUE(m.NCCode->isVisible());
    EXPECT_EQ(Shown(), kOldProgram);
    EXPECT_EQ(Status(), "2 rader");
    EXPECT_EQ(m.NCCode->lvOps->topLevelItemCount(), 2);
    return m;
  }
  std::string Shown() const { return w->NCCode->txtNCCode->text().toStdString(); }
  std::string Status() const { return w->NCCode->StatusBar->text().toStdString(); }
  // A shown program as the clipboard gets it: CR LF after every line.
  static std::string AsCopied(const std::string& shown) {
    std::string out;
    for (char ch : shown) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return shown.empty() ? out : out + "\r\n";
  }
  // What "Kopiera till Klippbordet" puts on the clipboard.
  std::string Copied() const {
    QGuiApplication::clipboard()->setText("(before the copy)");
    w->NCCode->cmdClipboard->click();
    return QGuiApplication::clipboard()->text().toStdString();
  }
};

TEST_F(NCWindowFollowsTheDrawing, AnEmptiedOrReplacedDrawingTakesItsProgramAlong) {
  // Another drawing with a toolpath of its own: one rapid to (30, 40).
  const std::string other = dir.Write("other.wge",
                                      "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                      "0\r\n1\r\n0,0,0,0,0,0,30,40,0,0,\"P1\",\"\"\r\n");
  const std::string dxf = std::string(QD_TEST_DATA) + "/dxf/line.dxf";  // one line, no toolpath
  const std::string rit = dir.Path("part.rit");
  {
    CallTraceState ct;
    Kernel k(ct);
    AddLine(k, 0, 0, 50, 50);
    ASSERT_TRUE(WriteRit(k, rit));
  }
  using platform::MsgResult;
  struct Case {
    const char* name;
    const char* menu;
    std::vector<MsgResult> answers;  // "Spara ändringarna...?" first
    std::optional<platform::FileChoice> file;
    int objects, elements;  // the drawing afterwards
    // The window afterwards: the new drawing's program (a drawing with a
    // toolpath opened while the window is shown), else nothing.
    const char* program;
    const char* status;
  } cases[] = {
      {"Arkiv > Ny", "mnuNy", {MsgResult::No, MsgResult::Yes}, std::nullopt, 0, 0, "", "0 rader"},
      {"DXF import", "mnuImportDxf", {MsgResult::No}, platform::FileChoice{dxf, 1}, 1, 0, "", "0 rader"},
      {".rit import", "mnuImportRit", {MsgResult::No}, platform::FileChoice{rit, 1}, 1, 0, "", "0 rader"},
      {"a DXF file opened", "mnuOppna", {MsgResult::No}, platform::FileChoice{dxf, 3}, 1, 0, "", "0 rader"},
      {"a drawing with a toolpath opened",
       "mnuOppna",
       {MsgResult::No},
       platform::FileChoice{other, 1},
       0,
       1,
       "N10 G90 G0 X30. Y40. (P1)",
       "1 rader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frm_main& m = WithOldProgram();
    box.Script.assign(c.answers.begin(), c.answers.end());
    files.Script.clear();
    if (c.file) files.Script.push_back(*c.file);
    m.MenuItem(c.menu)->trigger();
    EXPECT_TRUE(box.Script.empty());  // every question was asked
    EXPECT_EQ(p->k.RitObjCount, c.objects);
    EXPECT_EQ(p->k.VVCount, c.elements);

    EXPECT_TRUE(m.NCCode->isVisible());
    EXPECT_EQ(Shown(), c.program);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(m.NCCode->lvOps->topLevelItemCount(), c.elements);  // the operations, one a move
    EXPECT_EQ(Copied(), AsCopied(c.program));

    // The save button saves the drawing's own program too.
    files.Script = {platform::FileChoice{dir.Path("saved.nc"), 1}};
    m.NCCode->cmdSaveNC->click();
    EXPECT_EQ(testutil::TempDir::Read(dir.Path("saved.nc")).find("X100."), std::string::npos);
    EXPECT_EQ(Shown(), c.program);
  }
}

// The program as the text box shows it: LF between lines, none at the end.
std::string AsShown(std::string text) {
  std::erase(text, '\r');
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A plug-in's move with the window shown reaches the window as the
// program's own NC commands do: text, line count and clipboard.
TEST_F(NCWindowInMain, APlugInsMoveReachesTheShownWindow) {
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  AddVV(p->k, 1, 10, 0);
  m.MenuItem("mnuNCVisaNC")->trigger();
  ASSERT_EQ(Shown(), "L100");
  PluginHost host(*p, 0);
  uint8_t typ = 1;
  double x = 10, y = 10;
  EXPECT_TRUE(host.AddVV(typ, x, y));
  EXPECT_EQ(Shown(), "L100\nL10");
  EXPECT_EQ(m.NCCode->StatusBar->text().toStdString(), "2 rader");
  m.NCCode->cmdClipboard->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "L100\r\nL10\r\n");
}

// The print host shows the NC code window and lets it paint before the NC
// print asks anything.
TEST_F(NCWindowInMain, ThePrintHostShowsTheWindow) {
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  QtPrintHost host(*p, &m);
  ASSERT_FALSE(m.NCCode->isVisible());
  host.ShowNCCode();
  EXPECT_TRUE(m.NCCode->isVisible());
  EXPECT_TRUE(p->k.NCCodeShown);
}

// A regeneration on the real window with its allocations failing in turn,
// once and from then on, each attempt in a child process: the window
// never shows, copies or keeps an earlier toolpath's program as current.
// It holds the program of the toolpath as it is, or says that no program
// could be made, and why; save and print read the same state.
TEST_F(NCWindowInMain, EveryAllocationOfARegenerationFailingLeavesNoEarlierProgram) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  using namespace std::chrono_literals;
  frm_main& m = Make("MaskinAsk=False\n");
  m.show();
  AddVV(p->k, 1, 10, 0);
  AddVV(p->k, 1, 10, 10);
  m.MenuItem("mnuNCVisaNC")->trigger();
  // The program of each toolpath length the attempts can leave.
  std::map<int, std::string> programs;
  programs[2] = p->nc.Window.Text;
  AddVV(p->k, 1, 30, 30);
  RegenerateNCCode(p->k);
  programs[3] = p->nc.Window.Text;
  MenuCommand(*p, "mnuNCundolast");
  MenuCommand(*p, "mnuNCundolast");
  programs[1] = p->nc.Window.Text;
  AddVV(p->k, 1, 10, 10);
  RegenerateNCCode(p->k);
  ASSERT_EQ(p->nc.Window.Text, programs[2]);
  // Three programs, none empty, none another's.
  ASSERT_EQ(std::set<std::string>({programs[1], programs[2], programs[3], ""}).size(), 4u);

  struct Case {
    const char* name;
    std::function<void()> change;  // the toolpath's change and its regeneration
  } cases[] = {
      {"a drawing command's move",
       [&] {
         AddVV(p->k, 1, 30, 30);
         RegenerateNCCode(p->k);
       }},
      {"Ångra sista", [&] { MenuCommand(*p, "mnuNCundolast"); }},
  };
  const std::string old = programs[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t counted = 0;
    std::size_t failed = 0;
    const std::size_t runs =
        testutil::SweepAllocations([&](const testutil::AllocPlan& plan) -> testutil::ChildRun {
          SCOPED_TRACE(testutil::Describe(plan));
          const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int out) {
            // Threads started in a forked child of a program with threads can
            // wait for a lock held at the fork: the surface's paint keeps to
            // this thread.
            testutil::DisarmAllocations();
            const testutil::NoPaintInChild noPaint;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
            ::sched_setaffinity(0, sizeof one, &one);
            testutil::ArmAllocations(plan);
            try {
              c.change();
            } catch (...) {
              // Ended before it got to the NC program (another net's work).
            }
            testutil::DisarmAllocations();
            const NCCodeState& st = p->nc.Window;
            const std::string want = programs.count(p->k.VVCount) ? programs[p->k.VVCount] : "?";
            // What each part holds, in a word: the toolpath's program, none, or
            // the earlier one.
            auto word = [&](const std::string& text, const std::string& program) {
              if (text == program) return std::string("current");
              if (text.empty()) return std::string("none");
              return std::string(text == AsShown(old) || text == old ? "earlier" : "other");
            };
            m.NCCode->cmdClipboard->click();
            std::string o =
                "state " + (st.Failure.empty() ? word(st.Text, want)
                                               : "failed:" + (st.Text.empty() ? "none" : word(st.Text, want)));
            o += " box " + word(Shown(), AsShown(want));
            o += " clipboard " + word(QGuiApplication::clipboard()->text().toStdString(), want);
            const std::string bar = m.NCCode->StatusBar->text().toStdString();
            const bool told = st.Failure.empty()
                                  ? bar.ends_with(" rader")
                                  : bar == st.Status && bar.starts_with("Inget NC-program kunde skapas: ") &&
                                        st.Failure != "NC-genereringen avbröts.";
            o += told ? " status ok" : " status " + bar;
            return ::write(out, o.data(), o.size()) == ssize_t(o.size()) ? 0 : 1;
          });
          testutil::ExpectEndedInTime(run, "the regeneration");
          if (plan.N == 0) {
            counted = run.Counts.Made;
            EXPECT_EQ(run.Output, "state current box current clipboard current status ok");
          } else if (run.Output != "state current box current clipboard current status ok") {
            ++failed;
            EXPECT_EQ(run.Output, "state failed:none box none clipboard none status ok");
          }
          return run;
        });
    EXPECT_GT(counted, 5u);
    EXPECT_GE(runs, 2 * counted + 1);
    EXPECT_GT(failed, 0u);
  }
}

}  // namespace
