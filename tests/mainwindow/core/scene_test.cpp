/*
 * Checks the scene through a RecordingCanvas in three layers. First, single primitives are driven
 * through a Painter: point crosses, clipped lines, dotted extensions, arc chords and circles by
 * arc mode, and limits on circle size. Second, whole paints through RitYta_Paint cover the fixed
 * axes and icon, colour priority, problem reporting, aborts, toolpath moves, the trace and debug
 * timing. Third, overlay marks and their bounds. Most expected pixels follow from the fixture's
 * 200 x 100 surface, where world (x, y) lands at (100 + x, 50 - y). For example, world (10, 10)
 * lands at (110, 40).
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "geometry/command.h"
#include "geometry/geom.h"
#include "mainwindow/core/scene_fakes.h"
#include "platform/msgbox.h"

namespace {

// Used to check that an end angle before its start is pushed on by exactly one turn.
constexpr double TwoPi = 6.28318530717958;

// s is a reference, so the case tables below read the live settings colours.
struct SceneTest : SceneFixture, ::testing::Test {
  const ProgramSettings& s = p.Settings;
  RecordingCanvas canvas;

  // Paints and returns what was drawn after the fixed part (axes, corner
  // icon, axis letters).
  std::vector<CanvasOp> PaintDrawing() {
    // Cleared so that each call returns only its own paint.
    canvas.Ops.clear();
    last = RitYta_Paint(p, canvas);
    std::vector<CanvasOp> out;
    int texts = 0;
    // The fixed part ends with the two axis letters. An op is kept only once two texts have been
    // counted, so the second letter itself is left out: the count reaches 2 after that op has been
    // tested.
    for (const CanvasOp& op : canvas.Ops) {
      if (texts >= 2) out.push_back(op);
      if (op.What == CanvasOp::Text) ++texts;
    }
    return out;
  }
  // The problems of the most recent PaintDrawing, for tests that report them afterwards.
  PaintProblems last;
};

// True when both ends lie on the 200 x 100 surface, edges included.
bool OnSurface(const CanvasOp& op) {
  return op.A >= 0 && op.A <= 200 && op.C >= 0 && op.C <= 200 && op.B >= 0 && op.B <= 100 && op.D >= 0 &&
         op.D <= 100;
}

// ---- primitives ---------------------------------------------------------------

TEST_F(SceneTest, PointCrossIsDrawnUpToTheSurfaceEdgesAndNotBeyond) {
  // World x of ±100 and y of ±50 map to pixel columns 0 and 200 and pixel rows 100 and 0. One unit
  // further out, the cross is dropped entirely rather than clipped.
  struct Case {
    double x, y;
    bool drawn;
  } cases[] = {{-100, 0, true},  {100, 0, true},  {0, 50, true},  {0, -50, true},
               {-101, 0, false}, {101, 0, false}, {0, 51, false}, {0, -51, false}};
  for (const Case& c : cases) {
    RecordingCanvas cv;
    {
      Painter sc(p, cv);
      DrawPoint(sc, c.x, c.y, 255);
    }
    ASSERT_EQ(cv.Strokes().size(), c.drawn ? 2u : 0u) << c.x << "," << c.y;
    if (!c.drawn) continue;
    // The horizontal arm comes first. For x = -100 it runs from pixel -6 to 7.
    const CanvasOp h = cv.Strokes()[0];
    EXPECT_EQ(h.A, 100 + c.x - 6);  // pixels -6 .. +6, the end pixel left out
    EXPECT_EQ(h.C, 100 + c.x + 7);
    EXPECT_EQ(h.Style, PenStyle::Solid);
    EXPECT_EQ(h.Colour, 255);
  }
}

// The crossing line maps to pixels (-50, 50) to (100, 150). It leaves the surface at about (0, 83)
// and (25, 100), so only that piece is drawn, with its ends rounded to whole pixels.
TEST_F(SceneTest, LinesOffTheSurfaceAreSkippedAndCrossingOnesClipped) {
  Painter sc(p, canvas);
  DrawLine(sc, -150, 0, -120, 10, s.DrawColor);  // both ends left
  DrawLine(sc, 0, 80, 50, 60, s.DrawColor);      // both above
  EXPECT_TRUE(canvas.Ops.empty());
  DrawLine(sc, -150, 0, 0, -100, s.DrawColor);  // from the left to below, across the corner
  ASSERT_EQ(canvas.Ops.size(), 1u);
  EXPECT_TRUE(OnSurface(canvas.Ops[0]));
  EXPECT_EQ(canvas.Ops[0].A, std::nearbyint(canvas.Ops[0].A));
}

// Only selected and highlighted colours get two TempColor dotted lines, and not with noExtension
// set or on a printer page. Each extension is the surface diagonal long, about 223.6 px. For the
// line from pixel (90, 50) to (110, 40), the extensions run from (90, 50) to (-110, 150) and from
// (110, 40) to (310, -60).
TEST_F(SceneTest, SelectedAndHoveredLinesShowDottedExtensions) {
  struct Case {
    int32_t colour;
    bool noExtension, printer;
    size_t lines;
  } cases[] = {{s.SelectedColor, false, false, 3}, {s.HighLightColor, false, false, 3},
               {s.DrawColor, false, false, 1},     {s.TempColor, false, false, 1},
               {s.SelectedColor, true, false, 1},  {s.SelectedColor, false, true, 1}};
  for (const Case& c : cases) {
    RecordingCanvas cv;
    // A printer page only has to make Page() non-null here.
    if (c.printer) cv.Printer = PrinterPage{1000, 500, 1};
    {
      Painter sc(p, cv);
      DrawLine(sc, -10, 0, 10, 10, c.colour, c.noExtension);
    }
    const auto lines = cv.Of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), c.lines) << c.colour;
    if (c.lines != 3) continue;
    const double d = std::sqrt(200.0 * 200 + 100 * 100);
    for (int i : {1, 2}) {
      EXPECT_EQ(lines[i].Colour, s.TempColor);
      EXPECT_EQ(lines[i].Style, PenStyle::Dot);
      EXPECT_NEAR(std::hypot(lines[i].C - lines[i].A, lines[i].D - lines[i].B), d, 1e-9);
    }
    // Backwards from the first end, onwards from the second.
    EXPECT_EQ(lines[1].A, 90);
    EXPECT_LT(lines[1].C, 0);
    EXPECT_EQ(lines[2].A, 110);
    EXPECT_GT(lines[2].C, 200);
    EXPECT_EQ(cv.Style, PenStyle::Dot);  // stays set
  }
}

// A point has no direction, so both extensions are horizontal through pixel row 45: one leaves the
// left edge and the other the right edge.
TEST_F(SceneTest, SelectedLineOfZeroLengthShowsAHorizontalDottedLine) {
  Painter sc(p, canvas);
  DrawLine(sc, 5, 5, 5, 5, s.SelectedColor);
  const auto lines = canvas.Of(CanvasOp::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[1].B, lines[1].D, 1e-9);
  EXPECT_NEAR(lines[2].B, lines[2].D, 1e-9);
  EXPECT_LT(lines[1].C, 0);
  EXPECT_GT(lines[2].C, 200);
}

// Equal start and end angles yield no line of non-zero length. An end angle of 1, before a start
// of 3, is raised to 1 + 2π through the reference parameter. The chords then pass angle 0 at pixel
// x 140, and they end at (122, 16), which is 40 px from centre (100, 50) at 1 radian with y
// flipped.
TEST_F(SceneTest, ArcChordsRunCounterClockwiseAndWrapPastZero) {
  {
    Painter sc(p, canvas);
    double a2 = 2;
    DrawArcSegments(sc, 0, 0, 40, s.DrawColor, 2, a2);
    EXPECT_TRUE(canvas.Strokes().empty());
  }
  canvas.Ops.clear();
  Painter sc(p, canvas);
  double a2 = 1;
  DrawArcSegments(sc, 0, 0, 40, s.DrawColor, 3, a2);
  EXPECT_DOUBLE_EQ(a2, 1 + TwoPi);
  const auto lines = canvas.Strokes();
  ASSERT_GT(lines.size(), 20u);
  bool throughZero = false;
  for (const CanvasOp& l : lines) {
    EXPECT_NEAR(std::hypot(l.A - 100, l.B - 50), 40, 1.0);
    if (l.A > 138) throughZero = true;
  }
  EXPECT_TRUE(throughZero);
  const CanvasOp& last = lines.back();
  EXPECT_NEAR(last.C, std::nearbyint(100 + 40 * std::cos(1.0)), 1e-9);
  EXPECT_NEAR(last.D, std::nearbyint(50 - 40 * std::sin(1.0)), 1e-9);
}

// The 1000 x 1000 view puts world (0, 0) at pixel (500, 500). Chord counts follow from the step.
// At about 6 px per chord, r = 400 gives 2513 / 6, about 419, and r = 40 gives about 42. A step of
// at least 0.05 rad gives 2π / 0.05, about 126.
TEST_F(SceneTest, CirclesAndArcsByArcMode) {
  // An arc record from 1 to 2 radians: an arc in mode 0, a full circle
  // otherwise.
  p.k.view.Width = 1000;
  p.k.view.Height = 1000;
  struct Case {
    int mode;
    double r;
    size_t arcs, ellipses, strokesMin, strokesMax;
  } cases[] = {
      {0, 40, 1, 0, 0, 0},      {1, 40, 0, 0, 40, 44}, {2, 40, 0, 1, 0, 0},      {3, 40, 0, 0, 40, 44},
      {4, 40, 0, 1, 0, 0},      {5, 40, 0, 0, 0, 0},   {1, 400, 0, 0, 400, 430},  // step about 6 px
      {3, 400, 0, 0, 125, 127},                                                   // step at least 0.05
  };
  for (const Case& c : cases) {
    p.Settings.ArcMode = static_cast<int16_t>(c.mode);
    RecordingCanvas cv;
    {
      Painter sc(p, cv);
      DrawArc(sc, 0, 0, c.r, 1, 2, s.SelectedColor);
    }
    const auto arcs = cv.Of(CanvasOp::Arc);
    EXPECT_EQ(arcs.size(), c.arcs) << c.mode << " " << c.r;
    EXPECT_EQ(cv.Of(CanvasOp::Ellipse).size(), c.ellipses) << c.mode;
    const size_t strokes = cv.Strokes().size();
    EXPECT_GE(strokes, c.strokesMin) << c.mode << " " << c.r;
    EXPECT_LE(strokes, c.strokesMax) << c.mode << " " << c.r;
    // SelectedColor would normally add dotted extensions, but arcs and circles never draw them.
    for (const CanvasOp& op : cv.Of(CanvasOp::Line)) EXPECT_EQ(op.Style, PenStyle::Solid);  // no extensions
    if (c.arcs) {
      EXPECT_FLOAT_EQ(arcs[0].D, 1.0f);
      EXPECT_FLOAT_EQ(arcs[0].E, 2.0f);
      EXPECT_EQ(arcs[0].C, c.r);
    }
    if (c.ellipses) {
      const CanvasOp e = cv.Of(CanvasOp::Ellipse)[0];
      EXPECT_EQ(e.A, 500 - c.r);
      EXPECT_EQ(e.D, 500 + c.r);
    }
  }
}

// The cut-off lies between these two radii in mode 0. Mode 2 draws both.
TEST_F(SceneTest, HugeCirclesShowOnlyOutsideArcModeZero) {
  for (int mode : {0, 2}) {
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    for (double r : {15998.5, 15999.0}) {
      RecordingCanvas cv;
      {
        Painter sc(p, cv);
        DrawArc(sc, 0, 0, r, 0, 0, s.DrawColor);
      }
      const bool drawn = !cv.Ops.empty();
      EXPECT_EQ(drawn, mode != 0 || r < 15999) << mode << " " << r;
    }
  }
}

// Below MinRadius, or a radius or centre coordinate beyond 1e8 in magnitude, sets InvalidCircle
// and draws nothing. A negative radius passes. Valid circles are not checked for output, since
// some fall off the surface.
TEST_F(SceneTest, CircleBeyondTheLimitsDrawsNothingAndMarksThePass) {
  p.Settings.MinRadius = 1;
  struct Case {
    double cx, cy, r;
    bool valid;
  } cases[] = {{0, 0, 1, true},        {0, 0, 0.5, false},     {0, 0, -1, true},       {0, 0, 1e8, true},
               {0, 0, 1e8 + 1, false}, {1e8 + 1, 0, 5, false}, {0, -1e8 - 1, 5, false}};
  for (const Case& c : cases) {
    RecordingCanvas cv;
    Painter sc(p, cv);
    DrawArc(sc, c.cx, c.cy, c.r, 0, 0, s.DrawColor);
    EXPECT_EQ(sc.Problems.InvalidCircle, !c.valid) << c.cx << " " << c.cy << " " << c.r;
    if (!c.valid) {
      EXPECT_TRUE(cv.Ops.empty());
    }
  }
}

// ---- painting -----------------------------------------------------------------

TEST_F(SceneTest, EmptyDrawingShowsAxesCornerIconAndAxisLetters) {
  // Cleared beforehand so the test can see that the paint sets it.
  p.Axes.AxisName1 = "X";
  p.Axes.AxisName2 = "Z";
  p.k.view.RepaintNeeded = false;
  EXPECT_TRUE(PaintDrawing().empty());
  const auto& ops = canvas.Ops;
  // Thirteen ops: the clear, each axis twice, six icon lines and two letters.
  ASSERT_EQ(ops.size(), 1u + 4 + 6 + 2);
  EXPECT_EQ(ops[0].What, CanvasOp::Clear);
  EXPECT_EQ(ops[0].Colour, s.BackColor);
  // Both axes, twice, across the whole surface.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(ops[i].Colour, s.OrigoColor);
  EXPECT_EQ(ops[1].A, 0);
  EXPECT_EQ(ops[1].C, 200);
  EXPECT_EQ(ops[1].B, 50);
  EXPECT_EQ(ops[2].A, 100);
  EXPECT_EQ(ops[2].D, 100);
  // An upward arrow at column 10 from row 80 to row 30, and a rightward arrow along row 80 to
  // column 60, each with two head lines.
  const double icon[6][4] = {{10, 30, 10, 80}, {10, 30, 5, 40},  {10, 30, 15, 40},
                             {10, 80, 60, 80}, {50, 85, 60, 80}, {50, 75, 60, 80}};
  for (int i = 0; i < 6; ++i) {
    const CanvasOp& op = ops[5 + i];
    EXPECT_EQ(op.Colour, s.AxisColor);
    EXPECT_EQ(op.A, icon[i][0]);
    EXPECT_EQ(op.B, icon[i][1]);
    EXPECT_EQ(op.C, icon[i][2]);
    EXPECT_EQ(op.D, icon[i][3]);
  }
  // AxisName2 is drawn first, above the upward arrow, and AxisName1 is drawn after it, beside the
  // rightward arrow.
  EXPECT_EQ(ops[11].Str, "Z");
  EXPECT_EQ(ops[11].A, 6);
  EXPECT_EQ(ops[11].B, 10);
  EXPECT_EQ(ops[12].Str, "X");
  EXPECT_EQ(ops[12].A, 65);
  EXPECT_EQ(ops[12].B, 73);
  EXPECT_EQ(ops[12].Font, AxisLetterFont);
  EXPECT_EQ(ops[12].Points, AxisLetterFontSize);
  EXPECT_EQ(ops[12].Colour, s.AxisColor);
  EXPECT_TRUE(p.k.view.RepaintNeeded);
}

// Lines rank Temp, then Highlight, then Selected. Arcs rank Temp, then Selected, then Highlight.
// Points ignore Highlight. ArcMode 0 keeps each arc as one op, so ops[0] carries the object's
// colour.
TEST_F(SceneTest, ObjectColourFollowsItsStateFirstMatchWinning) {
  struct Flags {
    bool temp, selected, highlight;
  };
  struct Case {
    int typ;
    Flags f;
    int32_t colour;
  } cases[] = {
      {1, {true, true, true}, s.TempColor},        {1, {false, true, true}, s.HighLightColor},
      {1, {false, true, false}, s.SelectedColor},  {1, {false, false, false}, s.DrawColor},
      {2, {true, true, true}, s.TempColor},        {2, {false, true, true}, s.SelectedColor},
      {2, {false, false, true}, s.HighLightColor}, {2, {false, false, false}, s.DrawColor},
      {3, {true, true, true}, s.TempColor},        {3, {false, true, true}, s.SelectedColor},
      {3, {false, false, true}, s.DrawColor},
  };
  p.Settings.ArcMode = 0;
  for (const Case& c : cases) {
    // Drops the previous case's record and keeps slot 0.
    p.k.RitObj.resize(1);
    RitObjekt& o = Add(c.typ == 1 ? LineObj(-10, 0, 10, 0) : c.typ == 2 ? ArcObj(0, 0, 10) : PointObj(0, 0));
    o.Temp = c.f.temp;
    o.Selected = c.f.selected;
    o.Highlight = c.f.highlight;
    o.Deleted = true;  // plays no part
    const auto ops = PaintDrawing();
    ASSERT_FALSE(ops.empty()) << c.typ;
    EXPECT_EQ(ops[0].Colour, c.colour) << c.typ << " " << c.f.temp << c.f.selected << c.f.highlight;
  }
}

// Two arcs are out of range: the one with centre x 1e9 and the one with centre y 2e9. They still
// produce a single message, and only when ReportPaintProblems is called after the paint. The
// command's action and step, the record count and the negative radius are all checked unchanged.
TEST_F(SceneTest, InvalidCircleIsReportedOnceAfterThePaintAndChangesNothing) {
  platform::HeadlessMsgBox box;
  p.Box = &box;
  p.Settings.ArcMode = 0;
  Add(ArcObj(1e9, 0, 5));
  Add(ArcObj(0, 0, -5));  // drawn with radius 5, the record kept as it is
  RitObjekt& candidate = Add(LineObj(-10, -10, 10, 10));
  candidate.Temp = candidate.Deleted = true;
  Add(ArcObj(0, 2e9, 5));
  p.k.cmd.Action = 16;
  p.k.cmd.ActionStep = 2;
  AddVV(VVFeed, 10, 10);

  const auto ops = PaintDrawing();
  EXPECT_TRUE(last.InvalidCircle);
  EXPECT_TRUE(box.Calls.empty());  // not while painting
  EXPECT_EQ(p.k.cmd.Action, 16);
  EXPECT_EQ(p.k.cmd.ActionStep, 2);
  EXPECT_EQ(p.k.RitObjCount, 4);
  EXPECT_EQ(p.k.RitObj[2].R, -5);
  // The rest of the drawing is there.
  ASSERT_EQ(canvas.Of(CanvasOp::Arc).size(), 1u);
  EXPECT_EQ(canvas.Of(CanvasOp::Arc)[0].C, 5);
  // The one feed move is labelled with its number.
  EXPECT_EQ(canvas.Of(CanvasOp::Text).back().Str, "P1");

  ReportPaintProblems(p, last);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "Ogiltlig storlek/koordinater på cirkeln");
  EXPECT_EQ(box.Calls[0].Title, "Fel");
  EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::OK);
  EXPECT_EQ(p.k.cmd.Action, 16);
}

// The hook raises the abort at the first DrawColor line, which is the y = 0 line at row 50. After
// it come no second line, no snap point and no move, yet RepaintNeeded is still set.
TEST_F(SceneTest, PaintAbortStopsTheRemainingItems) {
  Add(LineObj(-10, 0, 10, 0));
  Add(LineObj(-10, 5, 10, 5));
  p.k.snap.PointCount = 1;
  p.k.snap.Points[1] = GeoPoint{0, 0, 255};
  AddVV(VVFeed, 10, 10);
  p.k.view.PaintAbort = true;  // a reset before the paint does not suppress it
  canvas.AfterOp = [&](const CanvasOp& op) {
    if (op.What == CanvasOp::Line && op.Colour == s.DrawColor) p.k.view.PaintAbort = true;
  };
  const auto ops = PaintDrawing();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].B, 50);
  EXPECT_TRUE(p.k.view.RepaintNeeded);
}

// The move runs from pixel (80, 50) to (120, 40). Types 5 to 7 are drawn like -1 to 1, but in
// NCIColor on screen only. On paper, widths derive from the canvas pen width of 3: 3 for the
// dashed kinds and 6 for the solid one.
TEST_F(SceneTest, LinearMoveStylesOnSurfaceAndPaper) {
  struct Case {
    int typ;
    bool printer;
    PenStyle style;
    int width;
    bool incremental;
  } cases[] = {
      {-1, false, PenStyle::DashDotDot, 1, false}, {0, false, PenStyle::Dash, 1, false},
      {1, false, PenStyle::Solid, 2, false},       {5, false, PenStyle::DashDotDot, 1, true},
      {6, false, PenStyle::Dash, 1, true},         {7, false, PenStyle::Solid, 2, true},
      {-1, true, PenStyle::Dot, 3, false},         {0, true, PenStyle::Dash, 3, false},
      {1, true, PenStyle::Solid, 6, false},        {7, true, PenStyle::Solid, 6, false},
  };
  for (const Case& c : cases) {
    RecordingCanvas cv;
    if (c.printer) {
      cv.Printer = PrinterPage{200, 100, 2};
      cv.Width = 3;
    }
    {
      Painter sc(p, cv);
      DrawG01(sc, c.typ, -20, 0, 20, 10, 7);
    }
    const auto lines = cv.Of(CanvasOp::Line);
    // Each cross is two lines, in NCColor whatever the move's type.
    ASSERT_EQ(lines.size(), 5u) << c.typ;  // two crosses and the move
    const CanvasOp& move = lines[4];
    EXPECT_EQ(move.Style, c.style) << c.typ << " " << c.printer;
    EXPECT_EQ(move.Width, c.width) << c.typ << " " << c.printer;
    EXPECT_EQ(move.Colour, c.incremental ? s.NCIColor : s.NCColor) << c.typ;
    EXPECT_EQ(lines[0].Colour, s.NCColor);
    EXPECT_EQ(move.A, 80);
    EXPECT_EQ(move.D, 40);
    const auto text = cv.Of(CanvasOp::Text);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].Str, "P7");
    EXPECT_EQ(text[0].Font, LabelFont);
    // The style always returns to Solid. The width returns to 1 on screen but stays at the move's
    // width on paper.
    EXPECT_EQ(cv.Style, PenStyle::Solid);
    if (c.printer) {
      EXPECT_EQ(text[0].A, 120 + 2);   // round(4 / T)
      EXPECT_EQ(text[0].Points, 8);    // round(15 / T), halves to even
      EXPECT_EQ(lines[0].A, 80 - 75);  // marker half-size 150 / T
      EXPECT_EQ(cv.Width, c.width);
    } else {
      // The label sits 2 px right of and below the end pixel (120, 40).
      EXPECT_EQ(text[0].A, 122);
      EXPECT_EQ(text[0].B, 42);
      EXPECT_EQ(text[0].Points, LabelFontSize);
      EXPECT_EQ(text[0].Colour, move.Colour);
      EXPECT_EQ(cv.Width, 1);
    }
  }
}

// The arguments are start (10, 0), end (0, 10), centre (0, 0), radius 10 and number 4. Types 3 and
// 9 run counter-clockwise, 2 and 8 clockwise, and 8 and 9 use NCIColor. A clockwise move is
// recorded from π/2 back to 0. A non-zero colour argument such as 128 overrides the default.
TEST_F(SceneTest, CircularMoveRunsByItsDirectionAndIsLabelledAtItsEnd) {
  p.Settings.ArcMode = 0;
  struct Case {
    int typ;
    int32_t colour, expected;
    double a1, a2, labelX, labelY;
  } cases[] = {
      {3, 0, s.NCColor, 0, HalfPi, 102, 42},  // counter-clockwise: at its end
      {2, 0, s.NCColor, HalfPi, 0, 112, 52},  // clockwise: at its start
      {9, 0, s.NCIColor, 0, HalfPi, 102, 42}, {8, 0, s.NCIColor, HalfPi, 0, 112, 52},
      {3, 128, 128, 0, HalfPi, 102, 42},
  };
  for (const Case& c : cases) {
    RecordingCanvas cv;
    {
      Painter sc(p, cv);
      DrawG23(sc, c.typ, 10, 0, 0, 10, 0, 0, 10, 4, c.colour);
    }
    const auto arcs = cv.Of(CanvasOp::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_FLOAT_EQ(arcs[0].D, c.a1) << c.typ;
    EXPECT_FLOAT_EQ(arcs[0].E, c.a2) << c.typ;
    EXPECT_EQ(arcs[0].Colour, c.expected);
    EXPECT_EQ(arcs[0].Width, 2);
    // Three crosses: start (110, 50), end (100, 40) and centre (100, 50).
    EXPECT_EQ(cv.Strokes().size(), 6u);  // crosses at both ends and the centre
    EXPECT_EQ(cv.Strokes()[0].Colour, s.NCColor);
    const auto text = cv.Of(CanvasOp::Text);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].Str, "P4");
    EXPECT_EQ(text[0].A, c.labelX) << c.typ;
    EXPECT_EQ(text[0].B, c.labelY) << c.typ;
    EXPECT_EQ(cv.Width, 1);
  }
}

// Start and end are both (10, 0) around centre (0, 0). Mode 0 records one arc with equal angles.
// Mode 1 draws chords within 1 px of radius 10 on every side of pixel (100, 50).
TEST_F(SceneTest, CircularMoveEndingWhereItStartedIsAFullCircle) {
  for (int mode : {0, 1}) {
    p.Settings.ArcMode = static_cast<int16_t>(mode);
    RecordingCanvas cv;
    {
      Painter sc(p, cv);
      DrawG23(sc, 3, 10, 0, 10, 0, 0, 0, 10, 0, 0);
    }
    EXPECT_TRUE(cv.Of(CanvasOp::Text).empty());  // number 0: no label
    if (mode == 0) {
      const auto arcs = cv.Of(CanvasOp::Arc);
      ASSERT_EQ(arcs.size(), 1u);
      EXPECT_EQ(arcs[0].D, arcs[0].E);
      continue;
    }
    // Chords all round: points on every side of the centre.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    const auto strokes = cv.Strokes();
    // The first six strokes are the three crosses.
    for (size_t i = 6; i < strokes.size(); ++i) {
      minX = std::min(minX, strokes[i].A);
      maxX = std::max(maxX, strokes[i].A);
      minY = std::min(minY, strokes[i].B);
      maxY = std::max(maxY, strokes[i].B);
    }
    EXPECT_LE(minX, 91);
    EXPECT_GE(maxX, 109);
    EXPECT_LE(minY, 41);
    EXPECT_GE(maxY, 59);
  }
}

// A first motion starts at its own end, so the line for a lone feed to (10, 10) is zero-length at
// (110, 40). Text elements do not count as motion, while an NC point at (30, 30), pixel (130, 20),
// becomes the start of the next move.
TEST_F(SceneTest, ToolpathStartsAtTheFirstMotion) {
  p.Settings.ArcMode = 0;
  struct Case {
    const char* name;
    std::vector<std::tuple<int, double, double>> path;
    // The last move's line (linear) or arc start angle (circular).
    double x1, y1, x2, y2;
  } cases[] = {
      {"first linear move", {{VVFeed, 10, 10}}, 110, 40, 110, 40},
      {"second from the first", {{VVFeed, 10, 10}, {VVRapid, 20, 0}}, 110, 40, 120, 50},
      {"after text elements", {{VVText, 50, 50}, {VVText, 60, 60}, {VVFeed, 10, 10}}, 110, 40, 110, 40},
      {"after an NC point", {{VVPoint, 30, 30}, {VVFeed, 10, 10}}, 130, 20, 110, 40},
  };
  for (const Case& c : cases) {
    p.k.VVList.resize(1);
    p.k.VVCount = 0;
    for (const auto& [typ, x, y] : c.path) AddVV(typ, x, y);
    PaintDrawing();
    const auto lines = canvas.Of(CanvasOp::Line);
    const CanvasOp& move = lines.back();
    EXPECT_EQ(move.A, c.x1) << c.name;
    EXPECT_EQ(move.B, c.y1) << c.name;
    EXPECT_EQ(move.C, c.x2) << c.name;
    EXPECT_EQ(move.D, c.y2) << c.name;
    EXPECT_EQ(canvas.Of(CanvasOp::Text).back().Str, "P" + std::to_string(p.k.VVCount));
  }
  // A path that starts with an arc starts it at the origin.
  p.k.VVList.resize(1);
  p.k.VVCount = 0;
  AddVV(VVArcCCW, 20, 0, 10, 0, 10);
  PaintDrawing();
  const auto arcs = canvas.Of(CanvasOp::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_FLOAT_EQ(arcs[0].D, static_cast<float>(Pi));
  EXPECT_FLOAT_EQ(arcs[0].E, 0);
}

// The listed types are pushed after whatever the list already holds, and the count is set to their
// number. Types 255 and 4 count as no motion; types -1, 0, 1 and 9 count as motion.
TEST(IsFirstMove, NoMotionBeforeTheIndex) {
  struct Case {
    std::vector<int> types;
    int index;
    bool first;
  } cases[] = {
      {{}, 1, true},       {{1}, 0, true},           {{1}, 1, true},
      {{1, 1}, 2, false},  {{255, 255, 1}, 3, true}, {{255, 4, 0}, 4, false},
      {{-1, 1}, 2, false}, {{9, 1}, 2, false},       {{4, 1}, 2, true},
      {{1}, 5, false},
  };
  for (const Case& c : cases) {
    CallTraceState ct;
    Kernel k(ct);
    for (int t : c.types) {
      VVElement e;
      e.Typ = t;
      k.VVList.push_back(e);
    }
    k.VVCount = static_cast<int>(c.types.size());
    EXPECT_EQ(IsFirstMove(k, c.index), c.first) << c.index;
  }
}

// Without PaintDebug no panel is written; with it, panel 1 gets the paint time as digits only.
TEST_F(SceneTest, PaintDebugShowsTheMillisecondsInPanelOne) {
  PaintDrawing();
  EXPECT_TRUE(win.Panels.empty());
  p.PaintDebug = true;
  PaintDrawing();
  ASSERT_EQ(win.Panels.size(), 1u);
  EXPECT_EQ(win.Panels[0].first, 1);
  ASSERT_FALSE(win.Panels[0].second.empty());
  for (char ch : win.Panels[0].second) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch)));
}

// The newest entry is at index 1. The decimal mark turns 1.5 into "1,5". The second point at (3,
// 4) adds no entry of its own, so the axes' DrawLineU and the paint itself come next.
TEST_F(SceneTest, PointMarkersEachLeaveATraceEntryInOrder) {
  p.k.vi.DecimalMark = ',';
  Add(PointObj(1.5, 2));
  Add(PointObj(3, 4));
  Add(PointObj(3, 4));
  PaintDrawing();
  const auto& t = p.ct.CallTrace;
  EXPECT_EQ(t[1].Name, "DrawPoint() 3,4");
  EXPECT_EQ(t[2].Name, "DrawPoint() 1,5,2");
  EXPECT_EQ(t[3].Name, "DrawLineU()");
  EXPECT_EQ(t[4].Name, "RitYta_Paint()");
}

// ---- overlay --------------------------------------------------------------------

TEST_F(SceneTest, OverlayMarksArePaintedInOrderThenTheBand) {
  // Each AddMark and SetBand requests one overlay update. ClearOverlay then empties both without
  // requesting another. The box is ±6 px around pixel (100, 50); the point mark draws two lines;
  // the band is painted last.
  AddMark(p, BoxMark(0, 0, 255));
  SetBand(p, RectMark(-10, -10, 10, 10, s.EndpointColor));
  AddMark(p, PointMark(5, 5, 128));
  EXPECT_EQ(win.OverlayUpdates, 3);
  PaintOverlay(p, canvas);
  ASSERT_EQ(canvas.Ops.size(), 4u);
  EXPECT_EQ(canvas.Ops[0].What, CanvasOp::Rectangle);
  EXPECT_EQ(canvas.Ops[0].A, 94);
  EXPECT_EQ(canvas.Ops[0].D, 56);
  EXPECT_EQ(canvas.Ops[1].Colour, 128);
  EXPECT_EQ(canvas.Ops[3].What, CanvasOp::Rectangle);
  EXPECT_EQ(canvas.Ops[3].Colour, s.EndpointColor);
  ClearOverlay(p);
  EXPECT_TRUE(p.Scene.Marks.empty());
  EXPECT_FALSE(p.Scene.Band.has_value());
  EXPECT_EQ(win.OverlayUpdates, 3);
}

// Bounds are padded beyond the drawn pixels: the box spans 94 to 106 but its bounds run 92 to 109.
// A box off the surface gives an empty rectangle. A selected line covers the whole surface because
// of its extensions. A rectangle larger than the surface is clipped to it.
TEST_F(SceneTest, MarkBoundsCoverWhatTheMarkDraws) {
  struct Case {
    OverlayMark m;
    PixRect r;
  } cases[] = {
      {BoxMark(0, 0, 1), {92, 42, 109, 59}},
      {BoxMark(-200, 0, 1), {0, 0, 0, 0}},
      {LineMark(-10, 0, 10, 0, s.DrawColor), {88, 48, 113, 53}},
      {LineMark(-10, 0, 10, 0, s.SelectedColor), {0, 0, 200, 100}},
      {ArcMark(0, 0, 10, 0, 0, 1), {87, 37, 114, 64}},
      {RectMark(-300, -300, 300, 300, 1), {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    const PixRect r = MarkBounds(p, c.m);
    EXPECT_EQ(r.Left, c.r.Left);
    EXPECT_EQ(r.Top, c.r.Top);
    EXPECT_EQ(r.Right, c.r.Right);
    EXPECT_EQ(r.Bottom, c.r.Bottom);
  }
}

}  // namespace
