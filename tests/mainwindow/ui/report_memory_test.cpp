// The error report with each of its allocations failing once, in a child
// process with a time limit: memory is back after the one failure, so the
// report is shown whole and error.log has it. The box is the headless one:
// the failures inside Qt's own message box are Qt's to survive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "mainwindow/ui/application.h"
#include "platform/msgbox.h"
#include "platform/qt/msgbox_qt.h"
#include "services/calltrace.h"
#include "support/alloc_failure.h"
#include "support/alloc_sweep.h"
#include "support/tempdir.h"

namespace {

using namespace std::chrono_literals;
using testutil::AllocPlan;
using testutil::ChildRun;
using testutil::FailMode;

struct Outcome {
  bool shown = false;   // the box showed the whole report
  bool logged = false;  // error.log begins with it
  int boxes = 0;        // boxes shown
};

TEST(ReportMemory, EachAllocationOfTheReportFailingOnceStillShowsAndLogsIt) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  auto* app = dynamic_cast<QdApplication*>(qApp);
  for (const bool qtBox : {false}) {
    SCOPED_TRACE(qtBox ? "the Qt box" : "the headless box");
    testutil::TempDir dir;
    auto attempt = [&](const AllocPlan& plan) {
      SCOPED_TRACE(testutil::Describe(plan));
      std::filesystem::remove(dir.Path("error.log"));
      const ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int out) {
        testutil::DisarmAllocations();  // the count starts at the report
        CallTraceState ct;
        ct.AppPath = dir.Folder();
        ct.EndProgram = [] {};
        ct.Now = [] { return LocalTime{2026, 12, 17, 9, 30, 0}; };
        platform::HeadlessMsgBox headless;
        platform::QtMsgBox shownBox;
        ct.Box = qtBox ? static_cast<platform::MsgBox*>(&shownBox) : &headless;
        AddCallTrace(ct, "mnuNCClearAll_Click()");
        AddCallTrace(ct, "GenNCCode()");
        SetError(ct, ErrOverflow);
        const std::string expected = BuildErrorReport(ct);
        ReadyReport(ct);
        // The user's OK, as soon as the Qt box is up.
        QString text;
        int qtBoxes = 0;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            ++qtBoxes;
            box->defaultButton()->click();
          }
        });
        answer.start();
        if (app) app->Trace = &ct;
        testutil::ArmAllocations(plan);
        ShowError(ct);
        testutil::DisarmAllocations();
        if (app) app->Trace = nullptr;
        answer.stop();
        Outcome o;
        if (qtBox) {
          o.boxes = qtBoxes;
          o.shown = text.toStdString() == expected;
        } else {
          o.boxes = int(headless.Calls.size());
          o.shown = o.boxes > 0 && headless.Calls[0].Text == expected;
        }
        o.logged = testutil::TempDir::Read(dir.Path("error.log")).rfind(expected + "\r\n", 0) == 0;
        return ::write(out, &o, sizeof o) == sizeof o ? 0 : 1;
      });
      testutil::ExpectEndedInTime(run, "the report");
      Outcome o;
      if (run.Output.size() == sizeof o)
        std::copy(run.Output.begin(), run.Output.end(), reinterpret_cast<char*>(&o));
      EXPECT_TRUE(o.shown) << o.boxes << " boxes shown";
      EXPECT_TRUE(o.logged);
      return run;
    };
    const ChildRun counting = attempt({0, FailMode::Once});
    ASSERT_TRUE(counting.Reported);
    const std::uint64_t made = counting.Counts.Made;
    for (std::uint64_t n = 1; n <= made; ++n) attempt({n, FailMode::Once});
    if (!qtBox) {
      EXPECT_GT(made, 0u);
    }
  }
}

}  // namespace
