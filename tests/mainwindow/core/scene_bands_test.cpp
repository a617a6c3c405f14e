// The paint done in bands on threads, on recording canvases: each band gets
// what the paint in one piece draws on its rows, in the same order and with
// the same pen, and the threads are kept from paint to paint.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/core/scene_fakes.h"
#include "platform/msgbox.h"
#include "support/alloc_failure.h"
#include "support/alloc_sweep.h"
#include "support/tempdir.h"

namespace {

// The rows a recorded figure touches (a text: the row of its corner).
void RowsOf(const CanvasOp& op, double& top, double& bottom) {
  switch (op.What) {
    case CanvasOp::Clear:
      top = -1e300;
      bottom = 1e300;
      return;
    case CanvasOp::Arc:
      top = op.B - op.C;
      bottom = op.B + op.C;
      return;
    case CanvasOp::Text: top = bottom = op.B; return;
    default: break;
  }
  top = std::min(op.B, op.D);
  bottom = std::max(op.B, op.D);
}

// The figures that touch rows from .. to - 1, as text to compare.
std::vector<std::string> OnRows(const std::vector<CanvasOp>& ops, double from, double to) {
  std::vector<std::string> out;
  for (const CanvasOp& op : ops) {
    double top = 0, bottom = 0;
    RowsOf(op, top, bottom);
    if (bottom < from || top >= to) continue;
    out.push_back(std::to_string(op.What) + " " + std::to_string(op.A) + " " + std::to_string(op.B) + " " +
                  std::to_string(op.C) + " " + std::to_string(op.D) + " " + std::to_string(op.E) + " colour " +
                  std::to_string(op.Colour) + " style " + std::to_string(static_cast<int>(op.Style)) + " width " +
                  std::to_string(op.Width) + " " + op.Font + " " + std::to_string(op.Points) + " " + op.Str);
  }
  return out;
}

struct BandsTest : SceneFixture, ::testing::Test {
  static constexpr int Rows = 480, BandCount = 8;
  std::vector<std::unique_ptr<RecordingCanvas>> canvases;
  std::vector<CanvasBand> bands;
  std::mutex lock;
  std::set<std::thread::id> painters;  // the threads that drew

  BandsTest() {
    p.k.view.Width = 640;
    p.k.view.Height = Rows;
    FillMixedDrawing(p);
  }

  PaintProblems PaintInBands(int threads) {
    canvases.clear();
    bands.clear();
    for (int i = 0; i < BandCount; ++i) {
      canvases.push_back(std::make_unique<RecordingCanvas>());
      canvases.back()->AfterOp = [this](const CanvasOp&) {
        std::lock_guard<std::mutex> hold(lock);
        painters.insert(std::this_thread::get_id());
      };
      bands.push_back(
          CanvasBand{canvases.back().get(), double(Rows * i / BandCount), double(Rows * (i + 1) / BandCount)});
    }
    return RitYta_Paint(p, bands, threads);
  }
};

TEST_F(BandsTest, EachBandGetsTheFiguresOfThePaintInOnePieceOnItsRows) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE("arc mode " + std::to_string(mode));
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    p.ct = CallTraceState();
    RecordingCanvas whole;
    RitYta_Paint(p, whole);
    std::vector<std::string> trace;
    for (int i = 1; i <= 8; ++i) trace.push_back(p.ct.CallTrace[i].Name);
    p.ct = CallTraceState();
    p.k.view.RepaintNeeded = false;
    const PaintProblems problems = PaintInBands(4);
    EXPECT_EQ(problems.ErrNumber, 0);
    size_t drawn = 0;
    for (const CanvasBand& b : bands) {
      const std::vector<std::string> want = OnRows(whole.Ops, b.Top, b.Bottom);
      EXPECT_EQ(OnRows(static_cast<RecordingCanvas*>(b.C)->Ops, b.Top, b.Bottom), want) << "rows " << b.Top;
      drawn += want.size();
    }
    EXPECT_GT(drawn, whole.Ops.size());  // every band has the background and some figures
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(p.ct.CallTrace[i].Name, trace[static_cast<size_t>(i - 1)]) << i;
    EXPECT_TRUE(p.k.view.RepaintNeeded);
  }
}

// However many paints, no more threads draw than one paint asks for: the
// helpers are kept by the scene and taken again.
TEST_F(BandsTest, PaintsReuseTheThreadsOfTheLastPaint) {
  for (int paint = 1; paint <= 6; ++paint) PaintInBands(paint % 3 == 0 ? 2 : 4);
  EXPECT_GE(painters.size(), 1u);
  EXPECT_LE(painters.size(), 4u);
}

// ---- the paint when memory runs out ----

// Every allocation of a paint in bands on four threads made to fail in turn,
// once and from then on, each paint in a child process with a time limit:
// the paint returns. Without an error every band holds the figures of the
// paint in one piece on its rows (the bands a helper thread could not take
// are painted on this thread, and without the memory for a painter per band
// each band is painted in one piece). An allocation that stopped a band is
// an out-of-memory error, reported when there is memory for the report, and
// every band holds the first of its figures and nothing else.
struct BandsMemoryTest : BandsTest {};

TEST_F(BandsMemoryTest, EveryAllocationFailingPaintsOrStopsAsOutOfMemory) {
  using namespace std::chrono_literals;
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer does not run the threads of a forked child";
#endif
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  testutil::TempDir folder;
  platform::HeadlessMsgBox box;
  p.ct.AppPath = folder.Folder();
  p.ct.Box = &box;
  // The reference, in one piece on this thread: the children fork from a
  // process that has made no paint thread.
  RecordingCanvas whole;
  ASSERT_EQ(RitYta_Paint(p, whole).ErrNumber, 0);
  // The recording canvas allocates nothing for a figure while its room lasts.
  for (const CanvasOp& op : whole.Ops) ASSERT_LE(op.Str.size(), std::string().capacity()) << op.Str;
  auto top = [](int i) { return double(Rows * i / BandCount); };
  std::vector<std::vector<std::string>> want;
  for (int i = 0; i < BandCount; ++i) want.push_back(OnRows(whole.Ops, top(i), top(i + 1)));

  std::uint64_t counted = 0;  // the allocations of a paint with memory to spare
  const std::size_t runs = testutil::SweepAllocations([&](const testutil::AllocPlan& plan) {
    SCOPED_TRACE(testutil::Describe(plan));
    const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 5s, [&](int out) {
      testutil::DisarmAllocations();  // the count starts at the paint
      for (int i = 0; i < BandCount; ++i) {
        canvases.push_back(std::make_unique<RecordingCanvas>());
        canvases.back()->Ops.reserve(whole.Ops.size() + 16);
        bands.push_back(CanvasBand{canvases.back().get(), top(i), top(i + 1)});
      }
      testutil::ArmAllocations(plan);
      const PaintProblems problems = RitYta_Paint(p, bands, 4);
      ReportPaintProblems(p, problems);
      testutil::DisarmAllocations();
      std::string wrong;
      const bool stopped = problems.ErrNumber != 0;
      if (stopped && problems.ErrNumber != ErrOutOfMemory)
        wrong += "error " + std::to_string(problems.ErrNumber) + "; ";
      if (stopped && plan.Mode == testutil::FailMode::Once && box.Calls.empty()) wrong += "not reported; ";
      for (int i = 0; i < BandCount; ++i) {
        const std::vector<std::string> got = OnRows(canvases[size_t(i)]->Ops, top(i), top(i + 1));
        const std::vector<std::string>& all = want[size_t(i)];
        const bool first = got.size() <= all.size() && std::equal(got.begin(), got.end(), all.begin());
        if (stopped ? !first : got != all)
          wrong += "band " + std::to_string(i) + ": " + std::to_string(got.size()) + " figures of " +
                   std::to_string(all.size()) + "; ";
      }
      return ::write(out, wrong.data(), wrong.size()) == ssize_t(wrong.size()) ? 0 : 1;
    });
    testutil::ExpectEndedInTime(run, "the paint");
    EXPECT_EQ(run.Output, "");
    if (plan.N == 0) counted = run.Counts.Made;
    return run;
  });
  // Every allocation was made to fail, both ways. The paint's threads make
  // the count differ a little from run to run, and the sweep ends at the
  // first run that asked for fewer than its number: a few short of the
  // counting run's is the whole paint too.
  EXPECT_GT(counted, 10u);
  const std::size_t slack = counted / 50 + 2;
  EXPECT_GE(runs + 2 * slack, 2 * counted + 1);
}

}  // namespace
