// Point and line commands driven through CheckInput: clicks and typed
// points, value dialogs, candidates kept or discarded, plug-in picks.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "geometry/cmd_steps.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "geometry/valueinput_fake.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"

namespace {

constexpr double Tol = 1e-9;

struct LineCmd : KernelFixture {
  FakeSurface surface{k};
  geometry::test::FakeDialog dlg;
  int dialogs = 0;

  LineCmd() {
    dlg.St = &k.vi;
    k.vi.Dialog = &dlg;
  }

  // Button and shift arguments are zero and the text is empty; coordinates pass through float, as
  // a mouse position would.
  void Click(double x, double y) { CheckInput(k, float(x), float(y), 0, 0, 0, ""); }
  // Coordinates typed in the dialog of input mode 1.
  void Type(double x, double y) {
    k.cmd.TypedInput = true;
    CheckInput(k, float(x), float(y), 0, 0, 0, "");
  }
  // The next value dialog gets these texts and OK (or Cancel with none).
  void Answer(std::vector<std::string> texts) {
    // texts[0] goes to form row 1, because the rows are numbered from 1; an empty list answers
    // Cancel instead of OK.
    dlg.User = [this, texts](geometry::ValueInputState& s) {
      ++dialogs;
      if (texts.empty()) {
        geometry::InputCancel(s);
        return;
      }
      for (size_t i = 0; i < texts.size(); ++i) s.Form.Row[i + 1].Text = texts[i];
      geometry::InputOk(s);
    };
  }

  // Counts stored objects of one type, by their Temp flag. The store is indexed from 1 to
  // RitObjCount, and in these tests type 1 is a line and type 3 a point.
  int Count(int typ, bool temp) const {
    int n = 0;
    for (int i = 1; i <= k.RitObjCount; ++i) n += k.RitObj[i].Typ == typ && k.RitObj[i].Temp == temp;
    return n;
  }
  // A failed ASSERT_LE leaves only this helper; the calling test goes on.
  void ExpectLine(int i, double x1, double y1, double x2, double y2, double tol = 1e-6) {
    SCOPED_TRACE("line " + std::to_string(i));
    ASSERT_LE(i, k.RitObjCount);
    const RitObjekt& o = k.RitObj[i];
    EXPECT_EQ(o.Typ, 1);
    EXPECT_NEAR(o.X1, x1, tol);
    EXPECT_NEAR(o.Y1, y1, tol);
    EXPECT_NEAR(o.X2, x2, tol);
    EXPECT_NEAR(o.Y2, y2, tol);
  }
  void ExpectPoint(int i, double x, double y, double tol = 1e-6) {
    SCOPED_TRACE("point " + std::to_string(i));
    ASSERT_LE(i, k.RitObjCount);
    EXPECT_EQ(k.RitObj[i].Typ, 3);
    EXPECT_NEAR(k.RitObj[i].X1, x, tol);
    EXPECT_NEAR(k.RitObj[i].Y1, y, tol);
  }
  // Checks every coordinate field of each stored object; the overflow tests use it to show that no
  // inf or NaN was stored.
  bool AllFinite() const {
    for (int i = 1; i <= k.RitObjCount; ++i) {
      const RitObjekt& o = k.RitObj[i];
      for (double v : {o.X1, o.Y1, o.X2, o.Y2, o.CX, o.CY, o.R})
        if (!std::isfinite(v)) return false;
    }
    return true;
  }
};

// ---- step protocol -------------------------------------------------------

TEST(RoundCount, HalvesToEvenAnd16BitRange) {
  // Halves go to the even neighbour. Results must fit -32768..32767, so 32767.5, which would round
  // to 32768, throws, as do NaN and larger values.
  struct Case {
    double v;
    int n;
  } cases[] = {{2.5, 2},    {3.5, 4}, {-0.5, 0},        {-1.5, -2},
               {2.4999, 2}, {2.6, 3}, {32767.4, 32767}, {-32768, -32768}};
  for (const auto& c : cases) EXPECT_EQ(RoundCount(c.v), c.n) << c.v;
  for (double bad : {32767.5, 1e9, -32769.0, std::nan("")}) EXPECT_THROW(RoundCount(bad), RunError) << bad;
}

// (10.5, 0.5) snaps to the end (10,0). The empty click at (100,100) leaves step 2 waiting, and
// (20,20) is the second line's start. The new line takes index 3, and the command starts again at
// step 1.
TEST_F(LineCmd, LineByTwoSnappedEndPointsThenWaitsAtStepOne) {
  AddLine(k, 0, 0, 10, 0);
  AddLine(k, 20, 20, 30, 20);
  StartCommand(k, Cmd::LineTwoPoints);
  Click(10.5, 0.5);  // near the end point (10, 0)
  EXPECT_EQ(k.cmd.ActionStep, 2);
  EXPECT_EQ(surface.InfoText, PromptOf(Cmd::LineTwoPoints, 2));
  Click(100, 100);  // nothing to snap to within reach: nothing changes
  EXPECT_EQ(k.cmd.ActionStep, 2);
  Click(20, 20);
  ASSERT_EQ(k.RitObjCount, 3);
  ExpectLine(3, 10, 0, 20, 20);
  EXPECT_EQ(k.cmd.Action, Cmd::LineTwoPoints);
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_EQ(surface.InfoText, PromptOf(Cmd::LineTwoPoints, 1));
  EXPECT_EQ(k.cmd.InputMode, 1);
  EXPECT_TRUE(k.cmd.LookForPoints);
  EXPECT_FALSE(k.RitObj[3].Temp);
}

TEST_F(LineCmd, TypedPointsAreTakenWithoutSnapping) {
  StartCommand(k, Cmd::LineTwoPoints);
  Type(1.25, 2.5);
  Type(-3, 4);
  ASSERT_EQ(k.RitObjCount, 1);
  ExpectLine(1, 1.25, 2.5, -3, 4);
}

TEST_F(LineCmd, PointSnappedNeedsATargetFreePointDoesNot) {
  StartCommand(k, Cmd::PointSnapped);
  // A click with no target adds nothing, while a typed point is stored as given.
  Click(5, 5);
  EXPECT_EQ(k.RitObjCount, 0);
  Type(5, 6);
  ASSERT_EQ(k.RitObjCount, 1);
  ExpectPoint(1, 5, 6);
  StartCommand(k, Cmd::PointFree);
  Click(50, 60);
  ASSERT_EQ(k.RitObjCount, 2);
  ExpectPoint(2, 50, 60);
  Click(51, 61);  // a drawing point under the cursor wins
  ExpectPoint(3, 50, 60);
  EXPECT_EQ(k.cmd.Action, Cmd::PointFree);
  EXPECT_EQ(k.cmd.InputMode, 1);
}

// The first click selects the line, and the point is added afterwards so that the second click can
// hit it. Cancelling the dialog must leave the command idle with no temporary points, no selection
// and an empty prompt.
TEST_F(LineCmd, CancelledValueDialogEndsTheCommand) {
  AddLine(k, 0, 0, 10, 0);
  StartCommand(k, Cmd::PointsAlongLine);
  Click(5, 0);  // the line
  EXPECT_TRUE(k.RitObj[1].Selected);
  AddRitPoint(k, 5, 3);
  Answer({});
  Click(5, 3);  // the point, then the dialog is cancelled
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(k.cmd.Action, ActionIdle);
  EXPECT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(Count(3, true), 0);
  EXPECT_FALSE(k.RitObj[1].Selected);
  EXPECT_EQ(surface.InfoText, "");
}

// ---- point commands ------------------------------------------------------

TEST_F(LineCmd, PointOnCircleAtAngle) {
  // Centre (2,3), radius 10, 30 degrees: (2 + 10 cos 30, 3 + 10 sin 30) = (10.66, 8). The circle
  // is object 1, so the point is object 2.
  AddArc(k, 2, 3, 0, 0, 10.0);
  StartCommand(k, Cmd::PointOnCircle);
  Answer({"30"});
  Click(12, 3);
  EXPECT_EQ(k.cmd.InputMode, 0);
  EXPECT_TRUE(k.cmd.LookForArcs);
  EXPECT_EQ(k.cmd.ActionStep, 1);
  ExpectPoint(2, 2 + 10 * std::sqrt(3.0) / 2, 3 + 5);
}

TEST_F(LineCmd, PointsBesideAPointParallelToTheLineInLineOrder) {
  // The first candidate lies towards the line's second end: for (0,0)-(10,0) and the point (5,0)
  // with distance 2, the candidates are (7,0) and then (3,0).
  struct Case {
    const char* name;
    double x1, y1, x2, y2;  // the line; the point is (5, 0) or (0, 5)
    double ax, ay, bx, by;
  } cases[] = {
      {"along +X", 0, 0, 10, 0, 7, 0, 3, 0},
      {"along -X", 10, 0, 0, 0, 3, 0, 7, 0},
      {"vertical up", 0, 0, 0, 10, 0, 7, 0, 3},
      {"vertical down", 0, 10, 0, 0, 0, 3, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vertical = c.x1 == c.x2;
    const double px = vertical ? 0 : 5, py = vertical ? 5 : 0;
    EmptyStore(k);
    AddLine(k, c.x1, c.y1, c.x2, c.y2);
    AddRitPoint(k, px, py);
    StartCommand(k, Cmd::PointsAlongLine);
    Click(vertical ? 0 : 2, vertical ? 2 : 0);
    EXPECT_TRUE(k.cmd.LookForPoints);
    Answer({"2"});
    Click(px, py);
    ASSERT_EQ(k.RitObjCount, 4);
    ExpectPoint(3, c.ax, c.ay);
    ExpectPoint(4, c.bx, c.by);
    // Candidates are stored as Temp and Deleted until kept.
    EXPECT_TRUE(k.RitObj[3].Temp && k.RitObj[3].Deleted);
    EXPECT_EQ(k.cmd.Action, ActionKeepPoints);
    EXPECT_EQ(k.cmd.ActionStep, 4);
    EXPECT_EQ(k.cmd.InputMode, 0);
    EXPECT_EQ(k.cmd.StepPrompt[1], " - Markera PUNKT(ER)som skall sparas");
    EXPECT_EQ(surface.InfoText, PromptOf(Cmd::PointsAlongLine, 4));
    // Keep the second candidate; Esc removes the other one.
    Click(c.bx + 0.5, c.by);
    EXPECT_FALSE(k.RitObj[4].Temp);
    EXPECT_TRUE(k.RitObj[4].Selected);
    ResetAction(k);
    ASSERT_EQ(k.RitObjCount, 3);
    ExpectPoint(3, c.bx, c.by);
    EXPECT_FALSE(k.RitObj[3].Selected);
  }
}

// Angle 90, spacing 10, count 3 from (0,0) give (0,10), (0,20) and (0,30).
TEST_F(LineCmd, PointSeriesAlongADirection) {
  AddRitPoint(k, 0, 0);
  StartCommand(k, Cmd::PointSeries);
  Answer({"90", "10", "3"});
  Click(0, 0);
  ASSERT_EQ(k.RitObjCount, 4);
  ExpectPoint(2, 0, 10);
  ExpectPoint(3, 0, 20);
  ExpectPoint(4, 0, 30);
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_EQ(k.cmd.Action, Cmd::PointSeries);
  // Counts of 0, -4 and 0.5 add nothing, because 0.5 rounds to the even 0; 2.5 rounds to 2, adding
  // two points (4 to 6).
  for (const char* none : {"0", "-4", "0.5"}) {
    Answer({"0", "10", none});
    Click(0, 0);
    EXPECT_EQ(k.RitObjCount, 4) << none;
  }
  Answer({"0", "1", "2.5"});  // rounds to 2
  Click(0, 0);
  EXPECT_EQ(k.RitObjCount, 6);
}

TEST_F(LineCmd, PointsOnACircleByStartAndIncrement) {
  AddArc(k, 0, 0, 0, 0, 10.0);
  StartCommand(k, Cmd::PointsOnCircle);
  Answer({"0", "90", "4"});
  Click(10, 0);
  ASSERT_EQ(k.RitObjCount, 5);
  ExpectPoint(2, 10, 0);
  ExpectPoint(3, 0, 10);
  ExpectPoint(4, -10, 0);
  ExpectPoint(5, 0, -10);
  EXPECT_EQ(k.cmd.InputMode, 0);
  EXPECT_TRUE(k.cmd.LookForArcs);
}

// A typed count far beyond 16 bits is an overflow: reported once, nothing
// added, no hang. A count beyond what the store holds fills it and stops at
// the store's refusal instead of refusing every further point.
TEST_F(LineCmd, TypedCountsAreCapped) {
  AddRitPoint(k, 0, 0);
  StartCommand(k, Cmd::PointSeries);
  // RoundCount throws on 1e9: one report, and no point is added.
  Answer({"0", "1", "1e9"});
  Click(0, 0);
  EXPECT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(ReportsShown(), 1);

  k.RitObj.resize(MaxStoreCount - 2);  // room for three more points
  // Filler points sit at negative X, away from the series, and a last one is appended so that
  // RitObjCount and the vector agree.
  for (int i = 2; i < MaxStoreCount - 2; ++i) k.RitObj[i] = RitObjekt{3, double(-i), 0};
  k.RitObj.emplace_back(RitObjekt{3, 0, 0});
  k.RitObjCount = MaxStoreCount - 2;
  StartCommand(k, Cmd::PointSeries);
  Answer({"0", "1", "30000"});
  // From (0,0) at spacing 1, (1,0) and (2,0) fill the store to MaxStoreCount. The next point is
  // refused once and the series stops.
  Type(0, 0);
  EXPECT_EQ(k.RitObjCount, MaxStoreCount);
  ExpectPoint(MaxStoreCount, 2, 0);
  EXPECT_EQ(ReportsShown(), 2);  // the store's one refusal
}

// A series whose far end leaves the number range stops there with one
// report; the points before it stay and are snap points.
TEST_F(LineCmd, SeriesBeyondTheNumberRangeStopsWithOneReport) {
  StartCommand(k, Cmd::PointSeries);
  // From (1,0) the first point at 1 + 1e308 is finite; the next would overflow, so one point stays
  // and one report is shown.
  Answer({"0", "1e308", "3"});
  Type(1, 0);
  EXPECT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(ReportsShown(), 1);
  EXPECT_TRUE(AllFinite());

  EmptyStore(k);
  AddLine(k, 0, 0, 10, 0);
  StartCommand(k, Cmd::LineParallels);
  Click(5, 0);
  // The first copy at distance 1e308 fits, and the second would overflow, so one copy is added and
  // the second report is shown.
  Answer({"1e308", "3"});
  Click(5, 1);
  ASSERT_EQ(k.RitObjCount, 2);
  // The tolerance scales with values near 1e308.
  ExpectLine(2, 0, 1e308, 10, 1e308, 1e293);
  EXPECT_EQ(ReportsShown(), 2);
  EXPECT_TRUE(AllFinite());
  // The copy's end points are snap points although it was added without a
  // rebuild of its own.
  bool found = false;
  // Snap points are indexed from 1 to PointCount.
  for (int i = 1; i <= k.snap.PointCount; ++i) found |= k.snap.Points[i].Y == 1e308 && k.snap.Points[i].X == 10;
  EXPECT_TRUE(found);
}

// ---- line commands -------------------------------------------------------

TEST_F(LineCmd, LineFromPointWithAngleAndLength) {
  StartCommand(k, Cmd::LineAngleLength);
  // Angle 90, length 5 from (1,1) end at (1,6).
  Answer({"90", "5"});
  Type(1, 1);
  ASSERT_EQ(k.RitObjCount, 1);
  ExpectLine(1, 1, 1, 1, 6);
  EXPECT_EQ(k.cmd.ActionStep, 1);
  EXPECT_EQ(k.cmd.InputMode, 1);
}

TEST_F(LineCmd, ParallelsOnTheSideOfTheSidePoint) {
  // The sign of D is ignored and the side point alone picks the side. In the near-vertical row a
  // 1e-9 lean still puts (3,4) on the right, and (1000, 0.001) far past the line's end still
  // counts as above. Copy i is shifted by i times the offset.
  struct Case {
    const char* name;
    double x1, y1, x2, y2;  // the line
    double sx, sy;          // side point
    const char* D;
    double ox, oy;  // offset of the first copy
  } cases[] = {
      {"above", 0, 0, 10, 0, 3, 4, "5", 0, 5},
      {"below", 0, 0, 10, 0, 3, -4, "5", 0, -5},
      {"negative D", 0, 0, 10, 0, 3, 4, "-5", 0, 5},
      {"reversed line, above", 10, 0, 0, 0, 3, 4, "5", 0, 5},
      {"vertical, left", 0, 0, 0, 10, -3, 4, "5", -5, 0},
      {"vertical, right", 0, 10, 0, 0, 3, 4, "5", 5, 0},
      {"near vertical, right", 0, 0, 1e-9, 10, 3, 4, "5", 5, 0},
      {"far along the line, above", 0, 0, 10, 0, 1000, 0.001, "5", 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyStore(k);
    AddLine(k, c.x1, c.y1, c.x2, c.y2);
    StartCommand(k, Cmd::LineParallels);
    Click((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
    // While the side point is awaited, lines are not looked for; afterwards they are again.
    EXPECT_FALSE(k.cmd.LookForLines);
    Answer({c.D, "3"});
    Click(c.sx, c.sy);
    ASSERT_EQ(k.RitObjCount, 4);
    for (int i = 1; i <= 3; ++i)
      ExpectLine(i + 1, c.x1 + i * c.ox, c.y1 + i * c.oy, c.x2 + i * c.ox, c.y2 + i * c.oy);
    EXPECT_TRUE(k.cmd.LookForLines);
    EXPECT_EQ(k.cmd.ActionStep, 1);
  }
}

TEST_F(LineCmd, ParallelsSidePointOnTheLineGoesBelowAndPicksTheLine) {
  // A side point on the line puts the copy below, at (0,-2) to (10,-2). The same click also picks
  // the line, so the command waits at step 2 with PickIndex[1] = 1.
  AddLine(k, 0, 0, 10, 0);
  StartCommand(k, Cmd::LineParallels);
  Click(5, 0);
  Answer({"2", "1"});
  Click(4, 0);  // on the line: copies below, and the line is step 1 again
  ASSERT_EQ(k.RitObjCount, 2);
  ExpectLine(2, 0, -2, 10, -2);
  EXPECT_EQ(k.cmd.ActionStep, 2);
  EXPECT_EQ(k.cmd.PickIndex[1], 1);
}

TEST_F(LineCmd, TangentsOfTwoCircles) {
  // Equal circles of radius 2 at (0,0) and (10,0) give four temporary candidates. The outer two,
  // touching at y = ±2, are indices 3 and 4; ResetAction removes the two that were not kept.
  AddArc(k, 0, 0, 0, 0, 2.0);
  AddArc(k, 10, 0, 0, 0, 2.0);
  StartCommand(k, Cmd::LineTangentTwoCircles);
  Click(2, 0);
  Click(12, 0);
  ASSERT_EQ(Count(1, true), 4);
  EXPECT_EQ(k.cmd.Action, ActionKeepLines);
  EXPECT_EQ(k.cmd.ActionStep, 3);
  EXPECT_EQ(surface.InfoText, PromptOf(Cmd::LineTangentTwoCircles, 3));
  EXPECT_TRUE(k.cmd.LookForLines);
  // The outer tangents: y = 2 and y = -2 between the touching points.
  ExpectLine(3, 0, 2, 10, 2);
  ExpectLine(4, 0, -2, 10, -2);
  Click(5, 2);
  Click(5, -2);
  Click(5, 2);  // already kept: nothing changes
  EXPECT_TRUE(k.RitObj[3].Selected && k.RitObj[4].Selected);
  ResetAction(k);
  ASSERT_EQ(k.RitObjCount, 4);
  EXPECT_EQ(Count(1, false), 2);
  ExpectLine(3, 0, 2, 10, 2);
  ExpectLine(4, 0, -2, 10, -2);
}

// The circle at (1,0) with radius 2 lies inside the one of radius 10, so there are no tangents,
// yet the keep step still starts.
TEST_F(LineCmd, TangentsOfNestedCirclesLeaveNothingToKeep) {
  AddArc(k, 0, 0, 0, 0, 10.0);
  AddArc(k, 1, 0, 0, 0, 2.0);
  StartCommand(k, Cmd::LineTangentTwoCircles);
  Click(10, 0);
  Click(3, 0);
  EXPECT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.cmd.Action, ActionKeepLines);
  EXPECT_EQ(surface.InfoText, PromptOf(Cmd::LineTangentTwoCircles, 3));
}

TEST_F(LineCmd, TangentsFromAPoint) {
  struct Case {
    const char* name;
    double px, py;
    int lines;
  } cases[] = {{"inside", 1, 0, 0}, {"outside", 10, 0, 2}};
  for (const auto& c : cases) {
    // The point is typed, so it is not snapped to anything; the click on (0,5) picks the circle.
    // For (10,0) at distance 10 from a circle of radius 5, the touching points are 25/10 = 2.5
    // along the axis.
    SCOPED_TRACE(c.name);
    EmptyStore(k);
    AddArc(k, 0, 0, 0, 0, 5.0);
    StartCommand(k, Cmd::LineTangentPointCircle);
    Type(c.px, c.py);
    EXPECT_TRUE(k.cmd.LookForArcs);
    Click(0, 5);
    EXPECT_EQ(Count(1, true), c.lines);
    EXPECT_EQ(k.cmd.Action, ActionKeepLines);
  }
  // The last case, from (10, 0): touching at (2.5, -+5*sqrt(3)/2), first the
  // one counter-clockwise of the view from the point to the centre.
  const double ty = 5 * std::sqrt(3.0) / 2;
  ExpectLine(2, 10, 0, 2.5, -ty);
  ExpectLine(3, 10, 0, 2.5, ty);
}

TEST_F(LineCmd, TangentAtAnAngleAlwaysGivesFour) {
  AddArc(k, 0, 0, 0, 0, 5.0);
  StartCommand(k, Cmd::LineTangentAngle);
  // Angle 0 and length 10: each tangent point (0,±5) gets a line in both directions, giving four
  // lines.
  Answer({"0", "10"});
  Click(5, 0);
  ASSERT_EQ(Count(1, true), 4);
  ExpectLine(2, 0, 5, 10, 5);
  ExpectLine(3, 0, -5, 10, -5);
  ExpectLine(4, 0, 5, -10, 5);
  ExpectLine(5, 0, -5, -10, -5);
  EXPECT_EQ(k.cmd.Action, ActionKeepLines);
  EXPECT_EQ(k.cmd.ActionStep, 3);
}

TEST_F(LineCmd, RectangleByTwoCorners) {
  // Corners (0,0) and (10,5) give four edges in the order left, bottom, top, right.
  StartCommand(k, Cmd::LineRectangle);
  Type(0, 0);
  Type(10, 5);
  ASSERT_EQ(k.RitObjCount, 4);
  ExpectLine(1, 0, 0, 0, 5);
  ExpectLine(2, 0, 0, 10, 0);
  ExpectLine(3, 0, 5, 10, 5);
  ExpectLine(4, 10, 0, 10, 5);
  EXPECT_TRUE(k.cmd.RectDrawMode);
  EXPECT_EQ(k.cmd.ActionStep, 1);
}

TEST_F(LineCmd, WidthHeightAngleByWhichValuesAreGiven) {
  // With W, H and a non-zero angle there are three lines: width, diagonal and height. With angle 0
  // there is only the diagonal. With one of W or H zero, a line is drawn at the angle, and none is
  // drawn at angle 0.
  const double r2 = std::sqrt(2.0);
  struct Case {
    const char *W, *H, *V;
    std::vector<std::vector<double>> lines;  // from (1, 1)
  } cases[] = {
      {"10", "5", "30", {{1, 1, 11, 1}, {1, 1, 11, 6}, {11, 1, 11, 6}}},
      {"10", "5", "0", {{1, 1, 11, 6}}},
      {"10", "0", "45", {{1, 1, 11, 11}}},
      {"0", "5", "45", {{1, 1, 6, 6}}},
      {"10", "0", "0", {}},
      {"0", "0", "45", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.W) + " " + c.H + " " + c.V);
    EmptyStore(k);
    StartCommand(k, Cmd::LineWidthHeightAngle);
    Answer({c.W, c.H, c.V});
    Type(1, 1);
    ASSERT_EQ(k.RitObjCount, int(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const auto& l = c.lines[i];
      ExpectLine(int(i) + 1, l[0], l[1], l[2], l[3]);
    }
    EXPECT_EQ(k.cmd.ActionStep, 1);
    EXPECT_EQ(k.cmd.Action, Cmd::LineWidthHeightAngle);
  }
  // W = 10 at 45 degrees: the line is 10/cos 45 long.
  EmptyStore(k);
  StartCommand(k, Cmd::LineWidthHeightAngle);
  Answer({"10", "0", "45"});
  Type(0, 0);
  EXPECT_NEAR(std::hypot(k.RitObj[1].X2, k.RitObj[1].Y2), 10 * r2, 1e-6);
}

// A candidate the store refuses (it is full) is skipped; those added before
// stay and the keep mode still starts.
TEST_F(LineCmd, RefusedCandidateSkipsOnlyItself) {
  // After the fill and the arc, one slot remains. Of the four tangents only the first,
  // (0,5)-(10,5), is stored, and the keep step still starts.
  k.RitObj.resize(MaxStoreCount - 1);
  for (int i = 1; i < MaxStoreCount - 1; ++i) k.RitObj[i] = RitObjekt{3, double(-i), -100};
  k.RitObjCount = MaxStoreCount - 2;
  AddArc(k, 0, 0, 0, 0, 5.0);  // leaves room for one line
  StartCommand(k, Cmd::LineTangentAngle);
  Answer({"0", "10"});
  Click(5, 0);
  EXPECT_EQ(k.RitObjCount, MaxStoreCount);
  ExpectLine(MaxStoreCount, 0, 5, 10, 5);
  EXPECT_EQ(k.cmd.Action, ActionKeepLines);
  EXPECT_TRUE(AllFinite());
}

// ---- plug-in picks -------------------------------------------------------

TEST_F(LineCmd, PluginLinePickKeepsACandidate) {
  AddLine(k, 0, 0, 10, 0, true, false, true);
  // The pick is started by setting the action directly; a click that hits nothing keeps it
  // waiting.
  k.cmd.Action = ActionPickLine;
  Click(50, 50);
  EXPECT_EQ(k.cmd.Action, ActionPickLine);
  Click(5, 0);
  EXPECT_EQ(k.cmd.Action, ActionPickDone);
  EXPECT_EQ(k.cmd.PickedIndex, 1);
  EXPECT_FALSE(k.RitObj[1].Temp || k.RitObj[1].Deleted);
  EXPECT_TRUE(k.RitObj[1].Selected);
}

TEST_F(LineCmd, TwoPluginPointPicksEachTakeTheirPoint) {
  AddRitPoint(k, 1, 2);
  AddRitPoint(k, 30, 40);
  k.cmd.Action = ActionPickPoint;
  k.cmd.ActionStep = 3;  // left over by an earlier command
  Click(200, 200);
  EXPECT_EQ(k.cmd.Action, ActionPickPoint);
  // The picked coordinates are those of the drawing point hit, (1,2), not of the click at (1.5,2).
  Click(1.5, 2);
  EXPECT_EQ(k.cmd.Action, ActionPickDone);
  EXPECT_EQ(k.cmd.PickedX, 1);
  EXPECT_EQ(k.cmd.PickedY, 2);
  k.cmd.Action = ActionPickPoint;
  Click(30, 41);
  EXPECT_EQ(k.cmd.Action, ActionPickDone);
  EXPECT_EQ(k.cmd.PickedX, 30);
  EXPECT_EQ(k.cmd.PickedY, 40);
}

TEST_F(LineCmd, HandlersRecordTheirNames) {
  // A click with no command still runs both handlers; slots 1 to 8 are searched because their
  // order is not fixed.
  Click(0, 0);
  bool points = false, lines = false;
  for (int i = 1; i <= 8; ++i) {
    points |= ct.CallTrace[i].Name == "CheckPoints()";
    lines |= ct.CallTrace[i].Name == "CheckLines()";
  }
  EXPECT_TRUE(points && lines);
}

}  // namespace
