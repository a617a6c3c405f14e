/*
 * Tests the view's pixel-to-world mapping, its zoom steps and their limits, panning, fitting the
 * view to the drawing or to a window, the wheel's notch counting, the zoom-window command's start
 * and the call trace each operation leaves. The tests run on SceneFixture's program p and fake
 * window win, whose counts of refreshes, paint timers and pointer moves show what each operation
 * asked of the window. The world point at the view's centre is -Offset * Skala.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/command.h"
#include "mainwindow/core/scene_fakes.h"
#include "mainwindow/core/view_ops.h"
#include "platform/msgbox.h"
#include "support/tempdir.h"

namespace {

// v is a reference into the fixture's program, so each test changes the view that the operations
// read.
struct View : SceneFixture, ::testing::Test {
  ViewState& v = p.k.view;
};

// The two steps of the mapping, and the mapping of the pointer built from
// them: both products formed before the difference.
TEST_F(View, MappingStepsAndPointer) {
  v.Skala = 0.5;
  // With Skala 0.5 and 40 as the second argument: 100 * 0.5 - 40 * 0.5 = 30, and back, 30 / 0.5 +
  // 40 = 100.
  EXPECT_EQ(PixelToWorld(v, 100, 40), 30.0);
  EXPECT_EQ(WorldToPixel(v, 30, 40), 100.0);
  // (1 - 0.3) * 0.1 would give 0.06999999999999999.
  v.Skala = 0.1;
  v.OffsetX = 0.3;
  v.OffsetY = 0.3;
  // Pixel 101 is one right of the centre of 200: 1 * 0.1 - 0.3 * 0.1 = 0.07. Pixel 99 is one above
  // the centre row, so Y, counted upward, gives the same value.
  EXPECT_EQ(ViewWorldX(v, 101, 200), 0.07);
  EXPECT_EQ(ViewWorldY(v, 99, 200), 0.07);
}

// Pixel -> world -> pixel through the view's mapping, and the world point
// drawn where the pixel was: the point cross is centred on it.
TEST_F(View, PixelToWorldToPixelRoundTrips) {
  struct Case {
    double skala, offX, offY;
    int w, h;
    double px, py;
  } cases[] = {
      {1, 0, 0, 200, 100, 100, 50},
      {1, 0, 0, 200, 100, 0, 0},
      {0.5, 13, -7, 200, 100, 17, 93},
      {250, -40, 25, 640, 480, 639, 1},
      {1e-4, 1e4, -3e3, 1920, 1080, 960, 540},
      {1e12, 0.5, 0.25, 801, 601, 401, 300.25},
  };
  for (const Case& c : cases) {
    v.Skala = c.skala;
    v.OffsetX = c.offX;
    v.OffsetY = c.offY;
    v.Width = c.w;
    v.Height = c.h;
    // The scales run from 1e-4 to 1e12, and at each of them the round trip must land within 1e-6
    // of a pixel.
    const double wx = ViewWorldX(v, c.px, c.w), wy = ViewWorldY(v, c.py, c.h);
    EXPECT_NEAR(ViewPixelX(v, wx, c.w), c.px, 1e-6) << c.skala;
    EXPECT_NEAR(ViewPixelY(v, wy, c.h), c.py, 1e-6) << c.skala;

    // The painter's scope closes before the recorded lines are read.
    RecordingCanvas canvas;
    {
      Painter sc(p, canvas);
      DrawPoint(sc, wx, wy, 255);
    }
    const auto lines = canvas.Of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 2u) << c.skala;
    // The cross is two lines, the first starting 6 pixels left of the rounded pixel and the second
    // 6 above it.
    EXPECT_EQ(lines[0].A, std::nearbyint(c.px) - 6);
    EXPECT_EQ(lines[0].B, std::nearbyint(c.py));
    EXPECT_EQ(lines[1].A, std::nearbyint(c.px));
    EXPECT_EQ(lines[1].B, std::nearbyint(c.py) - 6);
  }
}

// Zooming in multiplies Skala by 0.9 unless it is already below 0.0001, so 0.0001 still steps to
// 0.00009. Zooming out multiplies by 1.1 unless it is above 1e12.
TEST_F(View, ZoomStepsStopAtTheirLimitsTestedBeforeTheStep) {
  struct Case {
    bool in;
    double before, after;
  } cases[] = {
      {true, 1.0, 0.9},  {true, 0.0001, 0.00009}, {true, 0.00009999, 0.00009999},
      {false, 1.0, 1.1}, {false, 1e12, 1.1e12},   {false, 1.0000001e12, 1.0000001e12},
  };
  for (const Case& c : cases) {
    v.Skala = c.before;
    v.OffsetX = 10;
    v.OffsetY = -20;
    win.PaintTimers = 0;
    if (c.in)
      ZoomIn(p, false);
    else
      mnuZoomut_Click(p);
    EXPECT_DOUBLE_EQ(v.Skala, c.after) << c.in << " " << c.before;
    const bool stepped = c.before != c.after;
    EXPECT_EQ(win.PaintTimers, stepped ? 1 : 0);
    // The offsets scale inversely, which keeps the centre point: -10 * 1.111... * 0.9 = -10.
    EXPECT_DOUBLE_EQ(v.OffsetX, stepped ? (c.in ? 10 * 1.11111111111111 : 10 * 0.909090909090909) : 10);
  }
}

TEST_F(View, ZoomInThenOutKeepsNinetyNineHundredthsOfTheScale) {
  v.Skala = 2;
  ZoomIn(p, false);
  mnuZoomut_Click(p);
  // 2 * 0.9 * 1.1 = 1.98, which is 99 hundredths of 2.
  EXPECT_DOUBLE_EQ(v.Skala, 2 * 0.9 * 1.1);
  EXPECT_EQ(win.Refreshes, 0);  // the deferred repaint only
}

TEST_F(View, ZoomInAtTheMousePansThePointerToTheCentreFirst) {
  v.OffsetX = 5;
  v.OffsetY = 5;
  // MousePixY holds the pixel row negated, so -50 is row 50, the centre row.
  v.MousePixX = 100;  // the centre of 200 x 100
  v.MousePixY = -50;
  ZoomIn(p, true);
  EXPECT_DOUBLE_EQ(v.OffsetX, 5 * 1.11111111111111);
  ASSERT_EQ(win.PointerMoves.size(), 1u);
  EXPECT_EQ(win.PointerMoves[0], std::make_pair(0.0, 0.0));

  v.OffsetX = v.OffsetY = 0;
  v.Skala = 1;
  v.MousePixX = 150;
  v.MousePixY = -20;  // pixel y 20
  ZoomIn(p, true);
  // The pointer is moved by (-50, 30) pixels, from (150, 20) to the centre (100, 50), and the view
  // pans by (-50, -30) before the zoom step scales it.
  EXPECT_EQ(win.PointerMoves.back(), std::make_pair(-50.0, 30.0));
  EXPECT_DOUBLE_EQ(v.OffsetX, -50 * 1.11111111111111);
  EXPECT_DOUBLE_EQ(v.OffsetY, -30 * 1.11111111111111);
  // The pointer is over the centre now; a second notch before the window
  // reports the move does not pan again.
  EXPECT_EQ(v.MousePixX, 100);
  EXPECT_EQ(v.MousePixY, -50);
  ZoomIn(p, true);
  EXPECT_EQ(win.PointerMoves.back(), std::make_pair(0.0, 0.0));
}

TEST_F(View, PanToBringsAPixelToTheCentreWithoutRepainting) {
  // With Skala 1, pixel 150 lies 50 right of the centre, giving OffsetX -50. Row 75 lies 25 below
  // the centre row, giving OffsetY 25.
  PanTo(p, 150, 75, true);
  EXPECT_EQ(v.OffsetX, -50);
  EXPECT_EQ(v.OffsetY, 25);
  EXPECT_TRUE(win.PointerMoves.empty());
  EXPECT_EQ(win.Refreshes + win.PaintTimers, 0);
}

TEST_F(View, FitWithoutDrawingObjectsShowsScaleOneAboutTheOrigin) {
  v.Skala = 7;
  v.OffsetX = 3;
  // A toolpath element alone adds nothing to the fit box.
  AddVV(VVFeed, 5000, 5000);
  ZoomScreen(p, false);
  EXPECT_EQ(v.Skala, 1.0);
  EXPECT_EQ(v.OffsetX, 0);
  EXPECT_EQ(v.OffsetY, 0);
  EXPECT_EQ(win.Refreshes, 1);
}

TEST_F(View, FitBoxStartsFromTheDrawingItself) {
  struct Case {
    const char* name;
    std::vector<RitObjekt> objs;
    std::vector<VVElement> vv;
    double skala, midX, midY;
  };
  VVElement feed;
  feed.Typ = VVFeed;
  feed.X1 = -100;
  feed.Y1 = 0;
  VVElement text = feed;
  text.Typ = VVText;
  text.X1 = -1000;
  VVElement arcMove;
  arcMove.Typ = VVArcCCW;
  arcMove.CX = 0;
  arcMove.CY = 200;
  arcMove.R = 50;
  // Skala is the larger of box width / 200 and box height / 100, times a margin of 1.1. For
  // example, the arc-move case spans y from 0 to 250: 250 / 100 * 1.1 = 2.75, centred at y 125.
  const Case cases[] = {
      {"one point", {PointObj(7, -3)}, {}, 1.0, 7, -3},
      {"zero-length line", {LineObj(2, 2, 2, 2)}, {}, 1.0, 2, 2},
      // All objects right of and above 99999: the box is theirs alone.
      {"far away", {PointObj(100000, 100000), PointObj(100020, 100010)}, {}, 20.0 / 200 * 1.1, 100010, 100005},
      {"arc as full circle", {ArcObj(0, 0, 10, 0, 0.5)}, {}, 20.0 / 100 * 1.1, 0, 0},
      {"linear move widens", {PointObj(100, 0)}, {feed}, 200.0 / 200 * 1.1, 0, 0},
      {"text does not", {PointObj(100, 0), PointObj(-100, 0)}, {text}, 200.0 / 200 * 1.1, 0, 0},
      {"arc move as its circle", {PointObj(0, 0)}, {arcMove}, 250.0 / 100 * 1.1, 0, 125},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh fixture, so objects from earlier cases don't enlarge the box.
    SceneFixture f;
    for (const RitObjekt& o : c.objs) f.Add(o);
    for (const VVElement& e : c.vv) f.AddVV(e.Typ, e.X1, e.Y1, e.CX, e.CY, e.R);
    ZoomScreen(f.p, false);
    const ViewState& fv = f.p.k.view;
    EXPECT_NEAR(fv.Skala, c.skala, 1e-12) << c.name;
    // -Offset * Skala recovers the world centre of the fitted box.
    EXPECT_NEAR(-fv.OffsetX * fv.Skala, c.midX, 1e-9) << c.name;
    EXPECT_NEAR(-fv.OffsetY * fv.Skala, c.midY, 1e-9) << c.name;
  }
}

TEST_F(View, ZeroSizedSurfaceDividesNothing) {
  struct Case {
    int w, h;
    double skala;
  } cases[] = {{0, 100, 50.0 / 100 * 1.1}, {200, 0, 100.0 / 200 * 1.1}, {0, 0, 1.0}};
  for (const Case& c : cases) {
    v.Width = c.w;
    v.Height = c.h;
    CalcSkalaWindow(p, -50, -25, 50, 25, false);
    EXPECT_TRUE(std::isfinite(v.OffsetX) && std::isfinite(v.OffsetY));
    EXPECT_DOUBLE_EQ(v.Skala, c.skala) << c.w << "x" << c.h;
  }
}

TEST_F(View, ZoomWindowOfOnePointIsScaleOneAboutIt) {
  CalcSkalaWindow(p, 30, 40, 30, 40, false);
  EXPECT_EQ(v.Skala, 1.0);
  EXPECT_EQ(v.OffsetX, -30);
  EXPECT_EQ(v.OffsetY, -40);
  // Calling CalcSkalaWindow directly, with false, repaints nothing.
  EXPECT_EQ(win.Refreshes, 0);
}

TEST_F(View, PrinterFitUsesThePageAndNoPrinterLeavesTheView) {
  v.Skala = 3;
  CalcSkalaWindow(p, 0, 0, 100, 100, true);
  EXPECT_EQ(v.Skala, 3);
  win.Page = std::make_pair(1000.0, 500.0);
  CalcSkalaWindow(p, 0, 0, 100, 100, true);
  // The page is 1000 by 500, so height gives the larger ratio: 100 / 500 * 1.1 = 0.22. The box's
  // centre, 50, gives OffsetX -50 / 0.22.
  EXPECT_DOUBLE_EQ(v.Skala, 100.0 / 500 * 1.1);
  EXPECT_DOUBLE_EQ(v.OffsetX, -50 / v.Skala);
}

TEST_F(View, OverflowIsReportedAndLeavesTheViewFinite) {
  platform::HeadlessMsgBox box;
  p.ct.Box = &box;
  // A no-op EndProgram lets the test run on after the report.
  p.ct.EndProgram = [] {};
  testutil::TempDir dir;
  p.ct.AppPath = dir.Folder();
  const double big = std::numeric_limits<double>::max();
  // The width, big - (-big), overflows to infinity.
  CalcSkalaWindow(p, -big, 0, big, 1, false);
  EXPECT_EQ(box.Calls.size(), 1u);
  EXPECT_TRUE(std::isfinite(v.Skala) && std::isfinite(v.OffsetX) && std::isfinite(v.OffsetY));
}

TEST_F(View, ZoomWindowCommandStartsAtItsFirstCorner) {
  p.k.cmd.Action = 16;
  mnuZoomFonster_Click(p);
  const CommandState& c = p.k.cmd;
  // The command replaces whatever Action was set before, here 16.
  EXPECT_EQ(c.Action, ActionZoomWindow);
  EXPECT_EQ(c.LastAction, ActionZoomWindow);
  EXPECT_EQ(c.ActionStep, 1);
  EXPECT_EQ(c.FunctionTitle, " FÖNSTER ZOOM");
  EXPECT_EQ(c.StepPrompt[1], " - Markera FÖSTA hörnet");
  EXPECT_EQ(c.StepPrompt[2], " - Markera ANDRA hörnet");
  EXPECT_EQ(win.FunctionText, c.FunctionTitle);
  EXPECT_EQ(win.InfoText, c.StepPrompt[1]);
  EXPECT_TRUE(c.RectDrawMode);
  EXPECT_FALSE(win.LogoFrame);
  EXPECT_EQ(c.InputMode, 0);
}

TEST_F(View, WheelZoomsInAtTheMouseOrOutAboutTheCentreButNotDuringAPan) {
  struct Case {
    bool pan;
    int delta;
    double skala;
    size_t pointerMoves;
  } cases[] = {{false, 120, 0.9, 1}, {false, -120, 1.1, 0}, {false, 0, 1, 0},
               {true, 120, 1, 0},    {true, -120, 1, 0},    {false, 480, 0.9, 1}};
  for (const Case& c : cases) {
    SceneFixture f;
    f.p.k.view.PanActive = c.pan;
    MouseWheel(f.p, 0, c.delta, 0, 0);
    EXPECT_DOUBLE_EQ(f.p.k.view.Skala, c.skala) << c.pan << " " << c.delta;
    EXPECT_EQ(f.win.PointerMoves.size(), c.pointerMoves);
  }
}

TEST(WheelNotches, SmallDeltasAddUpToWholeNotches) {
  struct Case {
    std::vector<int> deltas;
    std::vector<int> notches;
  } cases[] = {
      {{120, -120, 240}, {1, -1, 2}}, {{40, 40, 40, 40}, {0, 0, 1, 0}},
      {{-15, -100, -10}, {0, 0, -1}}, {{100, -30, -100}, {0, 0, -1}},  // a turn starts afresh
      {{119, 1, 119}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    // Each case starts with its own remainder of zero.
    int rest = 0;
    for (size_t i = 0; i < c.deltas.size(); ++i) EXPECT_EQ(WheelNotches(rest, c.deltas[i]), c.notches[i]) << i;
  }
}

TEST_F(View, EachOperationLeavesItsTraceEntry) {
  // CallTrace[1] holds the newest entry.
  auto newest = [&] { return p.ct.CallTrace[1].Name; };
  ZoomIn(p, false);
  EXPECT_EQ(newest(), "ZoomIn()");
  mnuZoomut_Click(p);
  EXPECT_EQ(newest(), "mnuZoomut_Click()");
  PanTo(p, 1, 1, true);
  EXPECT_EQ(newest(), "PanTo()");
  ZoomScreen(p, false);
  // ZoomScreen's entry carries no parentheses, unlike the others.
  EXPECT_EQ(newest(), "ZoomScreen");
  Add(PointObj(1, 1));
  ZoomScreen(p, false);
  EXPECT_EQ(p.ct.CallTrace[2].Name, "CalcSkalaWindow()");  // then LineLen()
}

}  // namespace
