// Menu commands and the NC code window's controls on the real main window
// with their first allocations failing, once and from then on, each run in
// a child process with a time limit: nothing ends the program, the unsaved
// drawing is still there, and once memory is back it can be saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/files/rit.h"
#include "app/ui/frm_nccode.h"
#include "geometry/store.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/application.h"
#include "mainwindow/ui/frm_main.h"
#include "support/alloc_failure.h"
#include "support/alloc_sweep.h"
#include "support/qt_child.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FileChoice;
using platform::MsgResult;
using testutil::AllocPlan;
using testutil::ChildRun;
using testutil::FailMode;

// What the child saw after the command, with memory back.
struct Outcome {
  int objects = -1;    // the drawing's objects and toolpath elements
  int elements = -1;   // after the command
  bool saved = false;  // "Spara som" then wrote the drawing and cleared Modified
  int reports = 0;     // error reports shown
};

struct CommandMemoryTest : WindowFixture {
  std::string dxf, rit, drawing;

  std::optional<std::string> oldTmpdir;

  void SetUp() override {
    // The DXF import's skip list, which a failing import can leave as it
    // stood, goes to this test's own folder, not the one the tests share.
    if (const char* t = std::getenv("TMPDIR")) oldTmpdir = t;
    ::setenv("TMPDIR", dir.Folder().c_str(), 1);
    CopyEngine();
    // Copies, in the test's folder: a failing command may write where it read.
    dxf = dir.Write("line.dxf", testutil::TempDir::Read(std::string(QD_TEST_DATA) + "/dxf/line.dxf"));
    rit = dir.Path("part.rit");
    CallTraceState ct;
    Kernel k(ct);
    AddLine(k, 0, 0, 50, 50);
    ASSERT_TRUE(WriteRit(k, rit));
    drawing = dir.Write("other.wge",
                        "\"wGEO Quendal 1.1.36\",1\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                        "0\r\n1\r\n0,0,0,0,0,0,30,40,0,0,\"P1\",\"\"\r\n");
  }

  void TearDown() override {
    WindowFixture::TearDown();
    if (oldTmpdir)
      ::setenv("TMPDIR", oldTmpdir->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // The window with an unsaved drawing of two lines and a toolpath of two
  // moves, and its NC code window shown.
  frm_main& WithUnsavedDrawing() {
    frm_main& m = Open("[Program]\nLoadLastDrawing=0\nMaskinAsk=False\n");
    // A surface small enough to be painted in one piece, on the calling
    // thread: the child a run forks has none of the parent's paint threads.
    m.resize(480, 320);
    m.show();
    AddLine(p->k, 0, 0, 100, 0);
    AddLine(p->k, 100, 0, 100, 50);
    AddVV(p->k, 0, 0, 0);
    AddVV(p->k, 1, 100, 0);
    p->k.Modified = true;
    m.MenuItem("mnuNCVisaNC")->trigger();
    return m;
  }
};

// What the user does, made ready before the allocations are counted.
using Act = std::function<std::function<void()>(frm_main&)>;

struct Case {
  const char* name;
  Act act;
  std::vector<MsgResult> answers;  // the command's questions
  std::optional<FileChoice> file;  // its file dialog's choice
  bool keepsDrawing = true;        // the drawing is the same afterwards
};

TEST_F(CommandMemoryTest, NoCommandEndsTheProgramOrLosesTheDrawing) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  auto menu = [](const char* name) -> Act {
    return [name](frm_main& m) -> std::function<void()> {
      QAction* a = m.MenuItem(name);
      return [a] { a->trigger(); };
    };
  };
  auto click = [](QPushButton* frm_nccode::*button) -> Act {
    return [button](frm_main& m) -> std::function<void()> {
      QPushButton* b = m.NCCode->*button;
      return [b] { b->click(); };
    };
  };
  const std::optional<FileChoice> none;
  const std::vector<Case> cases = {
      {"Arkiv > Ny", menu("mnuNy"), {MsgResult::No, MsgResult::Yes}, none, false},
      {"Öppna", menu("mnuOppna"), {MsgResult::No}, FileChoice{drawing, 1}, false},
      {"Spara som", menu("mnuSparasom"), {}, FileChoice{dir.Path("saved.wge"), 1}, true},
      {"Importera > DXF", menu("mnuImportDxf"), {MsgResult::No}, FileChoice{dxf, 1}, false},
      {"Importera > RIT", menu("mnuImportRit"), {MsgResult::No}, FileChoice{rit, 1}, false},
      {"Exportera > RIT", menu("mnuExportRit"), {}, FileChoice{dir.Path("out.rit"), 1}, true},
      {"Visa NC-Kod (F5)", menu("mnuNCVisaNC"), {}, none, true},
      {"Rensa alla operationer", menu("mnuNCClearAll"), {MsgResult::Yes}, none, false},
      {"Ångra sista", menu("mnuNCundolast"), {}, none, false},
      {"Konturlängd", menu("mnuNCKonturL"), {}, none, true},
      {"Zoom in", menu("mnuZoomin"), {}, none, true},
      {"Linje med 2 ändpunkter", menu("mnuLinjelm2a"), {}, none, true},
      {"the machine list",
       [](frm_main& m) -> std::function<void()> {
         QComboBox* list = m.NCCode->combo_Maskin;
         return [list] { emit list->activated(0); };
       },
       {},
       none,
       true},
      {"the program's tab",
       [](frm_main& m) -> std::function<void()> {
         QTabWidget* tabs = m.NCCode->SSTabNC;
         return [tabs] {
           tabs->setCurrentIndex(1);
           tabs->setCurrentIndex(0);
         };
       },
       {},
       none,
       true},
      {"Kopiera till Klippbordet", click(&frm_nccode::cmdClipboard), {}, none, true},
      {"Spara Nckod", menu("mnuSparaNCkod"), {}, FileChoice{dir.Path("prog.nc"), 1}, true},
      {"Spara NC kod som fil", click(&frm_nccode::cmdSaveNC), {}, FileChoice{dir.Path("prog.nc"), 1}, true},
  };
  auto* app = dynamic_cast<QdApplication*>(qApp);
  ASSERT_TRUE(app) << "the test program runs the program's own application object";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frm_main& m = WithUnsavedDrawing();
    app->Trace = &p->ct;
    const int objects = p->k.RitObjCount, elements = p->k.VVCount;
    // The first two dozen allocations one by one, every eighth to the
    // eightieth, then a sample of the rest.
    std::uint64_t counted = 0;
    auto attempt = [&](const AllocPlan& plan) {
      SCOPED_TRACE(testutil::Describe(plan));
      box.Calls.clear();
      box.Script.assign(c.answers.begin(), c.answers.end());
      files.Script.clear();
      if (c.file) files.Script.push_back(*c.file);
      fs::remove(dir.Path("after.wge"));
      const std::function<void()> act = c.act(m);
      const ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int out) {
        // The act arrives as an event, as a click or a key does, through
        // the application's event delivery.
        testutil::DisarmAllocations();
        const testutil::NoPaintInChild noPaint;
        QCoreApplication::sendPostedEvents();
        QMetaObject::invokeMethod(
            &m, [&] { act(); }, Qt::QueuedConnection);
        testutil::ArmAllocations(plan);  // the count starts at the user's act
        QCoreApplication::sendPostedEvents();
        testutil::DisarmAllocations();
        Outcome o;
        o.objects = p->k.RitObjCount;
        o.elements = p->k.VVCount;
        for (const auto& call : box.Calls) o.reports += call.Title == "Fel";
        files.Script = {FileChoice{dir.Path("after.wge"), 1}};
        MenuCommand(*p, "mnuSparasom");
        o.saved = !p->k.Modified && fs::exists(dir.Path("after.wge"));
        return ::write(out, &o, sizeof o) == sizeof o ? 0 : 1;
      });
      testutil::ExpectEndedInTime(run, c.name);
      if (plan.N == 0) counted = run.Counts.Made;
      Outcome o;
      if (run.Output.size() == sizeof o)
        std::copy(run.Output.begin(), run.Output.end(), reinterpret_cast<char*>(&o));
      EXPECT_TRUE(o.saved) << "the drawing could not be saved afterwards";
      if (c.keepsDrawing) {
        EXPECT_EQ(o.objects, objects);
        EXPECT_EQ(o.elements, elements);
      }
      return run;
    };
    attempt({0, FailMode::Once});
    EXPECT_GT(counted, 0u);
    for (std::uint64_t n = 1; n <= counted; n += n < 24 ? 1 : n < 80 ? 8 : 211)
      for (FailMode mode : {FailMode::Once, FailMode::FromThenOn}) attempt({n, mode});
    app->Trace = nullptr;
  }
}

}  // namespace
