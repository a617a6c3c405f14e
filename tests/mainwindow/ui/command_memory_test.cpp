// Menu commands, the NC code window's controls and the commands that show
// a dialog on the real main window with their first allocations failing,
// once and from then on, each run in a child process with a time limit:
// nothing ends the program or hangs, the unsaved drawing is still there,
// and once memory is back it can be saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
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
#include "app/ui/frm_print.h"
#include "app/ui/frm_settings.h"
#include "geometry/command.h"
#include "geometry/store.h"
#include "geometry/ui/frm_input.h"
#include "mainwindow/core/dispatch.h"
#include "mainwindow/core/program.h"
#include "mainwindow/ui/application.h"
#include "mainwindow/ui/frm_main.h"
#include "mainwindow/ui/printing_qt.h"
#include "platform/qt/printer_qt.h"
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
  int objects = -1;                            // the drawing's objects and toolpath elements
  int elements = -1;                           // after the command
  bool saved = false;                          // "Spara som" then wrote the drawing and cleared Modified
  int reports = 0;                             // error reports shown
  double skala = 0, offsetX = 0, offsetY = 0;  // the view after the command
  int answers = 0;                             // clicks the user gave a dialog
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

  // Runs `work` in a child process under `plan`, with the message boxes
  // answering `answers` and the file dialog choosing `file`, and then, with
  // memory back, saves the drawing through "Spara som". The child starts
  // with the plan disarmed: the work arms it where the user's act begins.
  // What the child saw goes to `seen`.
  ChildRun RunThenSave(const AllocPlan& plan, const std::vector<MsgResult>& answers,
                       const std::optional<FileChoice>& file, const std::function<void(Outcome&)>& work,
                       Outcome& seen) {
    box.Calls.clear();
    box.Script.assign(answers.begin(), answers.end());
    files.Script.clear();
    if (file) files.Script.push_back(*file);
    fs::remove(dir.Path("after.wge"));
    const ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int out) {
      testutil::DisarmAllocations();
      const testutil::NoPaintInChild noPaint;
      QCoreApplication::sendPostedEvents();
      Outcome o;
      work(o);
      testutil::DisarmAllocations();
      o.objects = p->k.RitObjCount;
      o.elements = p->k.VVCount;
      o.skala = p->k.view.Skala;
      o.offsetX = p->k.view.OffsetX;
      o.offsetY = p->k.view.OffsetY;
      for (const auto& call : box.Calls) o.reports += call.Title == "Fel";
      files.Script = {FileChoice{dir.Path("after.wge"), 1}};
      MenuCommand(*p, "mnuSparasom");
      o.saved = !p->k.Modified && fs::exists(dir.Path("after.wge"));
      return ::write(out, &o, sizeof o) == sizeof o ? 0 : 1;
    });
    testutil::ExpectEndedInTime(run, "the command");
    seen = Outcome();
    if (run.Output.size() == sizeof seen)
      std::copy(run.Output.begin(), run.Output.end(), reinterpret_cast<char*>(&seen));
    EXPECT_TRUE(seen.saved) << "the drawing could not be saved afterwards";
    return run;
  }

  // The counting run, then the first two dozen allocations one by one,
  // every eighth to the eightieth and a sample of the rest, each failing
  // once and from then on.
  static void SampleAllocations(const std::function<ChildRun(const AllocPlan&)>& attempt) {
    const std::uint64_t counted = attempt({0, FailMode::Once}).Counts.Made;
    EXPECT_GT(counted, 0u);
    for (std::uint64_t n = 1; n <= counted; n += n < 24 ? 1 : n < 80 ? 8 : 211)
      for (FailMode mode : {FailMode::Once, FailMode::FromThenOn}) attempt({n, mode});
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
    SampleAllocations([&](const AllocPlan& plan) {
      SCOPED_TRACE(testutil::Describe(plan));
      const std::function<void()> act = c.act(m);
      Outcome o;
      const ChildRun run = RunThenSave(
          plan, c.answers, c.file,
          [&](Outcome&) {
            // The act arrives as an event, as a click or a key does, through
            // the application's event delivery.
            QMetaObject::invokeMethod(
                &m, [&] { act(); }, Qt::QueuedConnection);
            testutil::ArmAllocations(plan);  // the count starts at the user's act
            QCoreApplication::sendPostedEvents();
          },
          o);
      if (c.keepsDrawing) {
        EXPECT_EQ(o.objects, objects);
        EXPECT_EQ(o.elements, elements);
      }
      return run;
    });
    app->Trace = nullptr;
  }
}

// A dialog that is up, and its buttons.
struct DialogAnswer {
  QDialog* Dialog = nullptr;
  QAbstractButton* Ok = nullptr;
  QAbstractButton* Cancel = nullptr;
};
using FindDialog = std::function<DialogAnswer(frm_main&)>;

// The modal dialog of type D that is up (none: no Dialog). Asks for no
// memory, so it finds the dialog while allocations fail.
template <class D>
DialogAnswer ModalDialog(frm_main&) {
  auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
  if (!d) return {};
  return {d, d->OKButton, d->CancelButton};
}

// A dialog as the user answers it: OK once it is up, and when it is still
// up after that (the OK failed), Cancel, with memory back. The answers are
// given on a timer made before the count, which the dialog's own wait runs.
class Answering {
 public:
  // `beforeOk` runs once the dialog is up, just before the OK.
  Answering(frm_main& m, FindDialog find, std::function<void()> beforeOk, int& answers) {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [&m, find, beforeOk, &answers] {
      const DialogAnswer a = find(m);
      if (!a.Dialog || !a.Dialog->isVisible()) return;
      if (answers++ == 0) {
        if (beforeOk) beforeOk();
        a.Ok->click();
        return;
      }
      testutil::DisarmAllocations();
      a.Cancel->click();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

// A command that shows a dialog, from its menu item to what it does after
// the dialog's OK.
struct DialogCase {
  const char* name;
  // The command's start before the count: its menu item and first picks.
  std::function<void(frm_main&)> start;
  // The act that shows the dialog, as an event.
  std::function<void(frm_main&)> show;
  FindDialog dialog;
  // The value dialog's texts at its OK; with them the count starts at the
  // OK (else at the act that shows the dialog).
  std::vector<QString> values;
  std::optional<FileChoice> file;  // its file dialog's choice
  bool keepsView = false;          // the view is the same afterwards
};

TEST_F(CommandMemoryTest, NoDialogOrPickCursorIsBuiltUnderAFailure) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  auto menu = [](const char* name) { return [name](frm_main& m) { m.MenuItem(name)->trigger(); }; };
  auto pick = [this](double x, double y) {
    return [this, x, y](frm_main&) { CheckInput(p->k, x, y, 0, 0, 0, ""); };
  };
  auto then = [](std::function<void(frm_main&)> a, std::function<void(frm_main&)> b) {
    return [a, b](frm_main& m) {
      a(m);
      b(m);
    };
  };
  const FindDialog settings = ModalDialog<frm_Settings>, printOptions = ModalDialog<frm_print>;
  const FindDialog values = [](frm_main& m) {
    return DialogAnswer{m.ValueDialog, m.ValueDialog->OKButton, m.ValueDialog->CancelButton};
  };
  const std::optional<FileChoice> pdf = FileChoice{dir.Path("out.pdf"), 1};
  const std::vector<DialogCase> cases = {
      {"Inställningar", nullptr, menu("mnuSettings"), settings, {}, std::nullopt, true},
      {"Skriv ut ritning", nullptr, menu("mnuPrint"), printOptions, {}, pdf, true},
      {"Skriv ut NC program", nullptr, menu("mnuSkirvNCkod"), printOptions, {}, pdf, true},
      {"Cirkel > Tangent 2 Linjer",
       then(menu("mnuCirkelt2l"), pick(50, 0)),
       pick(100, 25),
       values,
       {"10"},
       std::nullopt},
      {"Parallell med avstånd och antal",
       then(menu("mnuLinjepmaoa"), pick(50, 0)),
       pick(50, 30),
       values,
       {"5", "2"},
       std::nullopt},
      {"startv, inkrement, antal på Cirkel",
       menu("mnuPunktsia"),
       pick(70, 100),
       values,
       {"0", "90", "4"},
       std::nullopt},
  };
  auto* app = dynamic_cast<QdApplication*>(qApp);
  ASSERT_TRUE(app) << "the test program runs the program's own application object";
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    frm_main& m = WithUnsavedDrawing();
    AddArc(p->k, 50, 100, 0, 0, 20.0);
    auto* host = dynamic_cast<QtPrintHost*>(p->Printing);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->Device().Select(platform::kPdfPrinterName));
    app->Trace = &p->ct;
    const int objects = p->k.RitObjCount, elements = p->k.VVCount;
    const double skala = p->k.view.Skala, offsetX = p->k.view.OffsetX, offsetY = p->k.view.OffsetY;
    const bool fromOk = !c.values.empty();
    SampleAllocations([&](const AllocPlan& plan) {
      SCOPED_TRACE(testutil::Describe(plan));
      Outcome o;
      const ChildRun run = RunThenSave(
          plan, {}, c.file,
          [&](Outcome& seen) {
            if (c.start) c.start(m);
            const Answering answering(
                m, c.dialog,
                [&] {
                  for (int r = 0; r < int(c.values.size()); ++r) m.ValueDialog->Text[r + 1]->setText(c.values[r]);
                  if (fromOk) testutil::ArmAllocations(plan);
                },
                seen.answers);
            QMetaObject::invokeMethod(
                &m, [&] { c.show(m); }, Qt::QueuedConnection);
            if (!fromOk) testutil::ArmAllocations(plan);
            QCoreApplication::sendPostedEvents();
          },
          o);
      if (plan.N == 0) {
        EXPECT_EQ(o.answers, 1) << "the dialog was not shown";
      }
      // The objects the command adds come after those of the drawing.
      EXPECT_GE(o.objects, objects);
      EXPECT_EQ(o.elements, elements);
      if (c.keepsView) {
        EXPECT_EQ(o.skala, skala);
        EXPECT_EQ(o.offsetX, offsetX);
        EXPECT_EQ(o.offsetY, offsetY);
      }
      return run;
    });
    app->Trace = nullptr;
  }
}

}  // namespace
