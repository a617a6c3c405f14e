#include "mainwindow/ui/rityta.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <cstdint>

#include "mainwindow/core/scene_fakes.h"
#include "mainwindow/core/view_ops.h"
#include "platform/msgbox.h"
#include "support/alloc_failure.h"
#include "support/alloc_sweep.h"
#include "support/tempdir.h"

namespace {

constexpr double HalfPi = 1.570796326794895;

// The main window's part for the surface: refreshes and the deferred
// repaint go to the widget.
struct SurfaceWindow : FakeMainWindow {
  RitYta* w = nullptr;
  void RefreshSurface() override {
    FakeMainWindow::RefreshSurface();
    if (w) w->Refresh();
  }
  void StartPaintTimer() override {
    FakeMainWindow::StartPaintTimer();
    if (w) w->StartPaintTimer();
  }
  void UpdateOverlay() override {
    FakeMainWindow::UpdateOverlay();
    if (w) w->UpdateOverlay();
  }
};

struct Listener : RitYtaListener {
  std::vector<std::string> Calls;
  void MouseDown(int b, int s, double x, double y) override { Add("down", b, s, x, y); }
  void MouseUp(int b, int s, double x, double y) override { Add("up", b, s, x, y); }
  void MouseMove(int b, int s, double x, double y) override { Add("move", b, s, x, y); }
  void DblClick() override { Calls.push_back("dblclick"); }
  void Add(const char* what, int b, int s, double x, double y) {
    Calls.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                    std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  }
};

// A 400 x 300 surface at scale 1: world (0, 0) at pixel (200, 150).
struct RitYtaTest : ::testing::Test {
  testutil::TempDir dir;
  Program p{dir.Folder()};
  SurfaceWindow win;
  RitYta w{p};

  RitYtaTest() {
    p.Window = &win;
    p.k.cmd.Surface = &win;
    win.w = &w;
    w.resize(400, 300);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  void Add(const RitObjekt& o) {
    p.k.RitObj.push_back(o);
    p.k.RitObjCount = static_cast<int>(p.k.RitObj.size()) - 1;
  }
  void AddVV(int typ, double x, double y) {
    VVElement e;
    e.Typ = typ;
    e.X1 = x;
    e.Y1 = y;
    p.k.VVList.push_back(e);
    p.k.VVCount = static_cast<int>(p.k.VVList.size()) - 1;
  }
  QImage Shown() { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

QRgb Rgb(int32_t c) { return ToRgb(c); }

// Some pixel of the colour in the rectangle (inclusive).
bool AnyIn(const QImage& img, int x1, int y1, int x2, int y2, int32_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (img.valid(x, y) && img.pixel(x, y) == Rgb(colour)) return true;
  return false;
}

TEST_F(RitYtaTest, PaintsAxesCornerIconLettersALineAndTheToolpathWithLabels) {
  const ProgramSettings& s = p.Settings;
  Add(LineObj(-150, 100, -50, 100));
  AddVV(VVRapid, 50, -100);
  AddVV(VVFeed, 150, -100);
  w.Refresh();
  const QImage img = w.SceneImage();
  ASSERT_EQ(img.size(), QSize(400, 300));
  EXPECT_EQ(p.k.view.Width, 400);
  EXPECT_EQ(p.k.view.Height, 300);

  EXPECT_EQ(img.pixel(300, 100), Rgb(s.BackColor));
  EXPECT_EQ(img.pixel(320, 150), Rgb(s.OrigoColor));  // x axis
  EXPECT_EQ(img.pixel(200, 40), Rgb(s.OrigoColor));   // y axis
  EXPECT_EQ(img.pixel(10, 260), Rgb(s.AxisColor));    // icon shafts
  EXPECT_EQ(img.pixel(35, 280), Rgb(s.AxisColor));
  EXPECT_TRUE(AnyIn(img, 6, 210, 24, 228, s.AxisColor));   // "Y" above the shaft
  EXPECT_TRUE(AnyIn(img, 65, 273, 82, 290, s.AxisColor));  // "X" beside it
  EXPECT_FALSE(AnyIn(img, 30, 200, 60, 240, s.AxisColor));

  EXPECT_EQ(img.pixel(100, 50), Rgb(s.DrawColor));
  EXPECT_EQ(img.pixel(149, 50), Rgb(s.DrawColor));
  EXPECT_NE(img.pixel(150, 50), Rgb(s.DrawColor));  // the end pixel is left out

  // The feed move: two pixels wide; the rapid move is a point (its first
  // motion), both labelled below and right of their ends.
  EXPECT_EQ(img.pixel(300, 250), Rgb(s.NCColor));
  EXPECT_TRUE(img.pixel(300, 249) == Rgb(s.NCColor) || img.pixel(300, 251) == Rgb(s.NCColor));
  EXPECT_TRUE(AnyIn(img, 252, 252, 272, 266, s.NCColor));  // "P1"
  EXPECT_TRUE(AnyIn(img, 352, 252, 372, 266, s.NCColor));  // "P2"
  EXPECT_FALSE(AnyIn(img, 380, 252, 399, 266, s.NCColor));
}

TEST_F(RitYtaTest, ArcInEachArcMode) {
  const int32_t c = p.Settings.DrawColor;
  Add(ArcObj(0, 0, 60, 0, HalfPi));  // a quarter from +X to +Y
  const int d = 42;                  // 60 / sqrt(2)
  for (int mode = 0; mode <= 4; ++mode) {
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    w.Refresh();
    const QImage img = w.SceneImage();
    EXPECT_TRUE(AnyIn(img, 200 + d - 1, 150 - d - 1, 200 + d + 1, 150 - d + 1, c)) << mode;
    EXPECT_TRUE(AnyIn(img, 259, 148, 261, 152, c)) << mode;
    EXPECT_EQ(AnyIn(img, 200 - d - 1, 150 + d - 1, 200 - d + 1, 150 + d + 1, c), mode != 0) << mode;
    EXPECT_FALSE(AnyIn(img, 180, 130, 220, 170, c)) << mode;
  }
}

TEST_F(RitYtaTest, OverlayShowsOnTopUntilTheNextPaint) {
  w.Refresh();
  const QImage before = w.SceneImage();
  AddMark(p, BoxMark(-100, 0, 255));  // box about pixel (100, 150)
  QImage shown = Shown();
  EXPECT_EQ(shown.pixel(94, 150), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(100, 144), qRgb(255, 0, 0));
  EXPECT_NE(shown.pixel(100, 150), qRgb(255, 0, 0));
  EXPECT_EQ(w.SceneImage(), before);

  SetBand(p, RectMark(50, 50, 100, 100, p.Settings.EndpointColor));
  shown = Shown();
  EXPECT_EQ(shown.pixel(94, 150), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(275, 100), Rgb(p.Settings.EndpointColor));

  w.Refresh();
  EXPECT_TRUE(p.Scene.Marks.empty());
  shown = Shown();
  EXPECT_NE(shown.pixel(94, 150), qRgb(255, 0, 0));
  EXPECT_EQ(shown, w.SceneImage());
}

TEST_F(RitYtaTest, DeferredRepaintsCoalesceIntoOne) {
  p.PaintDebug = true;
  QTest::qWait(30);
  win.Panels.clear();
  ZoomIn(p, false);
  ZoomIn(p, false);
  mnuZoomut_Click(p);
  EXPECT_TRUE(w.PaintTimer().isActive());
  EXPECT_EQ(w.PaintTimer().interval(), 20);
  EXPECT_TRUE(win.Panels.empty());
  for (int i = 0; i < 250 && w.PaintTimer().isActive(); ++i) QTest::qWait(20);
  QTest::qWait(40);
  EXPECT_FALSE(w.PaintTimer().isActive());
  EXPECT_EQ(win.Panels.size(), 1u);
}

TEST_F(RitYtaTest, ResizeKeepsTheViewSize) {
  w.resize(321, 123);
  QCoreApplication::processEvents();
  EXPECT_EQ(p.k.view.Width, 321);
  EXPECT_EQ(p.k.view.Height, 123);
  EXPECT_EQ(Shown().size(), QSize(321, 123));
  EXPECT_EQ(w.SceneImage().size(), QSize(321, 123));
}

TEST_F(RitYtaTest, WheelStepsAddUpTouchpadDeltas) {
  auto wheel = [&](int dy) {
    QWheelEvent e(QPointF(200, 150), w.mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
  };
  p.k.view.MousePixX = 200;
  p.k.view.MousePixY = -150;
  wheel(120);
  EXPECT_DOUBLE_EQ(p.k.view.Skala, 0.9);
  wheel(40);
  wheel(40);
  EXPECT_DOUBLE_EQ(p.k.view.Skala, 0.9);
  wheel(40);
  EXPECT_DOUBLE_EQ(p.k.view.Skala, 0.81);
  wheel(-240);
  EXPECT_DOUBLE_EQ(p.k.view.Skala, 0.81 * 1.1 * 1.1);
  p.k.view.PanActive = true;
  wheel(120);
  EXPECT_DOUBLE_EQ(p.k.view.Skala, 0.81 * 1.1 * 1.1);
}

TEST_F(RitYtaTest, MouseEventsGoToTheListenerAndADoubleClickOnlyOnce) {
  Listener l;
  w.SetListener(&l);
  QTest::mousePress(&w, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 20));
  QTest::mouseRelease(&w, Qt::LeftButton, Qt::ShiftModifier, QPoint(11, 21));
  QTest::mousePress(&w, Qt::MiddleButton, Qt::NoModifier, QPoint(30, 40));
  QMouseEvent move(QEvent::MouseMove, QPointF(33, 44), w.mapToGlobal(QPointF(33, 44)), Qt::NoButton,
                   Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &dbl);
  // With another button the second press of a double click is a press.
  QMouseEvent dblRight(QEvent::MouseButtonDblClick, QPointF(6, 7), w.mapToGlobal(QPointF(6, 7)), Qt::RightButton,
                       Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &dblRight);
  const std::vector<std::string> expected = {"down 1 2 10,20", "up 1 1 11,21", "down 4 0 30,40",
                                             "move 4 0 33,44", "dblclick",     "down 2 0 6,7"};
  EXPECT_EQ(l.Calls, expected);
  w.SetListener(nullptr);
}

TEST_F(RitYtaTest, InvalidCircleIsReportedAfterThePaintOnce) {
  platform::HeadlessMsgBox box;
  p.Box = &box;
  Add(ArcObj(0, 0, 2e8));
  w.Refresh();
  w.Refresh();
  EXPECT_TRUE(box.Calls.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Ogiltlig storlek/koordinater på cirkeln");
  EXPECT_EQ(p.k.RitObjCount, 1);
  w.Refresh();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Calls.size(), 2u);
  p.Box = nullptr;
}

}  // namespace

namespace {

TEST(PaintScene, BandsOnThreadsGiveThePictureAndTraceOfOnePiece) {
  for (int mode : {0, 1, 2}) {
    testutil::TempDir dir;
    Program p(dir.Folder());
    p.k.view.Width = 640;
    p.k.view.Height = 480;
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    p.Axes.AxisName2 = "Ø";
    FillMixedDrawing(p);
    SurfaceCache cache;
    QImage one(640, 480, QImage::Format_RGB32), bands(640, 480, QImage::Format_RGB32);
    PaintScene(p, one, cache, 1);
    std::vector<std::string> trace;
    for (int i = 1; i <= 8; ++i) trace.push_back(p.ct.CallTrace[i].Name);
    p.ct = CallTraceState();
    PaintScene(p, bands, cache, 4);
    EXPECT_TRUE(one == bands) << "arc mode " << mode;
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(p.ct.CallTrace[i].Name, trace[static_cast<size_t>(i - 1)]) << i;
    EXPECT_TRUE(p.k.view.RepaintNeeded);
  }
}

TEST(PaintScene, PrinterCanvasDrawsInPageUnitsWithThePrintersPen) {
  testutil::TempDir dir;
  Program p(dir.Folder());
  QImage page(1000, 500, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter qp(&page);
    QPainterCanvas canvas(qp, PrinterPage{1000, 500, 2}, 96);
    canvas.SetPenWidth(3);
    Painter sc(p, canvas);
    DrawLine(sc, -400, 100, 400, 100, 0);  // black, across the page
    DrawG01(sc, VVFeed, -400, -100, 0, -100, 5);
    DrawPoint(sc, 300, -150, 0);
  }
  // The line 3 units wide about row 150; the feed move twice as wide in the
  // NC colour; the point cross of half-size 150 / T.
  EXPECT_EQ(page.pixel(500, 150), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(500, 151), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(500, 153), qRgb(255, 255, 255));
  const QRgb nc = ToRgb(p.Settings.NCColor);
  EXPECT_EQ(page.pixel(300, 352), nc);
  EXPECT_EQ(page.pixel(300, 347), nc);
  EXPECT_EQ(page.pixel(800 - 74, 400), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(800 + 74, 400), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(800 + 80, 400), qRgb(255, 255, 255));
  bool label = false;  // "P5" below and right of the move's end (smoothed on paper)
  for (int y = 353; y < 380 && !label; ++y)
    for (int x = 502; x < 540 && !label; ++x)
      label = qRed(page.pixel(x, y)) > 200 && qGreen(page.pixel(x, y)) < 120;
  EXPECT_TRUE(label);
}

TEST(PaintScene, TraceOfBandsReachesBackPastLongRunsOfOneKind) {
  testutil::TempDir dir;
  Program p(dir.Folder());
  p.k.view.Width = 640;
  p.k.view.Height = 480;
  for (int i = 0; i < 200; ++i) {
    p.k.RitObj.push_back(LineObj(-300 + 3 * i, -200, -300 + 3 * i, 200));
    ++p.k.RitObjCount;
  }
  AddCallTrace(p.ct, "Before()");
  SurfaceCache cache;
  QImage image(640, 480, QImage::Format_RGB32);
  PaintScene(p, image, cache, 4);
  EXPECT_EQ(p.ct.CallTrace[1].Name, "DrawLine()");
  EXPECT_EQ(p.ct.CallTrace[2].Name, "DrawLineU()");
  EXPECT_EQ(p.ct.CallTrace[3].Name, "RitYta_Paint()");
  EXPECT_EQ(p.ct.CallTrace[4].Name, "Before()");
}

// The allocations of the surface's paint on four threads made to fail in
// turn, every third (every 127th while it makes the glyphs), once and from
// then on, each paint in a child process with a time limit, with the glyphs
// made beforehand and then with none: the paint returns, with the picture
// of the paint in one piece, or stopped by an out-of-memory error.
TEST(PaintScene, AllocationsFailingGiveThePictureOrAnOutOfMemoryError) {
  using namespace std::chrono_literals;
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  testutil::TempDir dir;
  Program p(dir.Folder());
  p.k.view.Width = 640;
  p.k.view.Height = 480;
  p.Axes.AxisName2 = "Ø";
  FillMixedDrawing(p);
  // In one piece, on this thread: the children fork from a process that has
  // made no paint thread.
  SurfaceCache made;
  QImage want(640, 480, QImage::Format_RGB32);
  ASSERT_EQ(PaintScene(p, want, made, 1).ErrNumber, 0);
  for (const bool glyphsMade : {true, false}) {
    SCOPED_TRACE(glyphsMade ? "glyphs made beforehand" : "no glyph made");
    SurfaceCache none;
    SurfaceCache& cache = glyphsMade ? made : none;
    std::uint64_t counted = 0;
    // A sample of the allocations (hundreds with the glyphs made, thousands
    // without): those of the paint in bands are each made to fail on
    // recording canvases (BandsMemoryTest).
    const std::uint64_t stride = glyphsMade ? 3 : 127;
    const std::size_t runs = testutil::SweepAllocations(
        [&](const testutil::AllocPlan& plan) {
          SCOPED_TRACE(testutil::Describe(plan));
          const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 10s, [&](int out) {
            testutil::DisarmAllocations();  // the count starts at the paint
            QImage image(640, 480, QImage::Format_RGB32);
            testutil::ArmAllocations(plan);
            const PaintProblems problems = PaintScene(p, image, cache, 4);
            testutil::DisarmAllocations();
            std::string wrong;
            if (problems.ErrNumber == 0 && image != want) wrong = "another picture";
            if (problems.ErrNumber != 0 && problems.ErrNumber != ErrOutOfMemory)
              wrong = "error " + std::to_string(problems.ErrNumber);
            return ::write(out, wrong.data(), wrong.size()) == ssize_t(wrong.size()) ? 0 : 1;
          });
          testutil::ExpectEndedInTime(run, "the paint");
          EXPECT_EQ(run.Output, "");
          if (plan.N == 0) counted = run.Counts.Made;
          return run;
        },
        stride);
    EXPECT_GT(counted, 10u);
    EXPECT_GE(runs, 2 * (counted / stride));
  }
}

}  // namespace
