// Snap points: kinds, order, truncation, and the pruned rebuild against the
// plain loops over every ordered pair.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "geometry/command.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "platform/msgbox.h"
#include "support/fake_window.h"
#include "support/tempdir.h"

namespace {

// The Color values the expectations give each kind of snap point when no test has changed the
// colour settings; CP and IP are equal, so centre points and crossings differ only in their object
// indices.
constexpr int32_t EP = 255, MP = 16711935, CP = 65535, QP = 65280, IP = 65535;

// The rebuild written as the plain loops, straight from the rules: the
// reference for the pruned one.
void ReferenceUpdatePoints(Kernel& k) {
  // Same inputs as UpdatePoints: the settings behind k.snap.Settings, the 1-based object store and
  // the table filled through AddPoint, which refuses points once the table is full, so the order
  // of the loops below decides which points survive a small table.
  const SnapSettings& sn = *k.snap.Settings;
  // Emptied before the early return, so a rebuild with POD on and no points asked for leaves an
  // empty table rather than the previous one.
  k.snap.PointCount = 0;
  if (sn.POD && !k.cmd.LookForPoints) return;
  const int n = k.RitObjCount;
  auto& o = k.RitObj;
  const bool more = sn.MoreIntersectionPoints;
  // First pass: each object's own points, marked with its own index as both Obj1 and Obj2; Typ 1
  // is what AddLine stores, Typ 2 what AddArc stores, and any other kind, such as the Typ 3
  // drawing points, adds nothing.
  for (int i = 1; i <= n; ++i) {
    if (o[i].Typ == 1) {
      if (sn.EP) {
        // Start point before end point, so a line from (0, 0) to (10, 10) gives (0, 0) then (10,
        // 10).
        AddPoint(k, o[i].X1, o[i].Y1, sn.EndpointColor, i, i);
        AddPoint(k, o[i].X2, o[i].Y2, sn.EndpointColor, i, i);
      }
      if (sn.MP) {
        // Taken from LineLen's MidX and MidY; for (0, 0) to (2, 0) that is (1, 0).
        SegmentInfo m = LineLen(k, o[i].X1, o[i].Y1, o[i].X2, o[i].Y2);
        AddPoint(k, m.MidX, m.MidY, sn.MidpointColor, i, i);
      }
    } else if (o[i].Typ == 2) {
      // Centre and quadrants use CX, CY and R only, so an arc gives the points of its whole circle
      // whatever V1 and V2 are.
      if (sn.CP) AddPoint(k, o[i].CX, o[i].CY, sn.CenterColor, i, i);
      if (sn.QP) {
        // Quadrants go +x, -x, +y, -y: centre (1, 2) with R 3 gives (4, 2), (-2, 2), (1, 5), (1,
        // -1).
        AddPoint(k, o[i].CX + o[i].R, o[i].CY, sn.QuadrantColor, i, i);
        AddPoint(k, o[i].CX - o[i].R, o[i].CY, sn.QuadrantColor, i, i);
        AddPoint(k, o[i].CX, o[i].CY + o[i].R, sn.QuadrantColor, i, i);
        AddPoint(k, o[i].CX, o[i].CY - o[i].R, sn.QuadrantColor, i, i);
      }
    }
  }
  // Crossings come after every object point and in the fixed order line-line, circle-circle,
  // line-circle, so on a small table the object points win and line-line crossings crowd out the
  // others.
  if (sn.LL)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // Every unordered pair is visited twice, as (i, j) and (j, i), so a crossing accepted from
        // both sides appears twice with Obj1 and Obj2 swapped; two crossing diagonals give (5, 5)
        // for 1/2 and again for 2/1.
        if (i == j || o[i].Typ != 1 || o[j].Typ != 1) continue;
        GeoPoint p = Lin2LinIntersec(k, o[i].X1, o[i].Y1, o[i].X2, o[i].Y2, o[j].X1, o[j].Y1, o[j].X2, o[j].Y2);
        // NoSolution, as Lin2LinIntersec leaves it, skips pairs without a single crossing;
        // whatever the last call left stays in k.NoSolution after the rebuild.
        if (k.NoSolution) continue;
        bool in1 = PointInRect(p.X, p.Y, o[i].X1, o[i].Y1, o[i].X2, o[i].Y2, 0.2);
        bool in2 = PointInRect(p.X, p.Y, o[j].X1, o[j].Y1, o[j].X2, o[j].Y2, 0.2);
        // With MoreIntersectionPoints only j's box counts, so a crossing outside one line's box is
        // kept once, for the pair whose j is the line whose box holds it: the crossing at (11, 0)
        // appears as 1/2 only.
        if (more) in1 = true;
        if (in1 && in2) AddPoint(k, p.X, p.Y, sn.IntersecColor, i, j);
      }
  if (sn.CC)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        if (i == j || o[i].Typ != 2 || o[j].Typ != 2) continue;
        // Circles are crossed as whole circles with no box test; r.Pt is 1-based up to r.Count,
        // and both points are added for each ordered pair, so two crossing circles give four
        // entries.
        IntersectResult r = Arc2ArcIntersect(k, o[i].CX, o[i].CY, o[i].R, o[j].CX, o[j].CY, o[j].R);
        for (int m = 1; m <= r.Count; ++m) AddPoint(k, r.Pt[m].X, r.Pt[m].Y, sn.IntersecColor, i, j);
      }
  if (sn.LC)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // Only circle i against line j, so each crossing is added once with the circle as Obj1,
        // not twice like the pairs above.
        if (o[i].Typ != 2 || o[j].Typ != 1) continue;
        IntersectResult r = Lin2ArcIntersec(k, o[i].CX, o[i].CY, o[i].R, o[j].X1, o[j].Y1, o[j].X2, o[j].Y2);
        for (int m = 1; m <= r.Count; ++m) {
          const GeoPoint& p = r.Pt[m];
          // The circle's box is its bounding square widened by 0.2; with MoreIntersectionPoints
          // the line's box is ignored, so the line y = 3 from x -20 to -10 still gets (4, 3) and
          // (-4, 3) on the circle (0, 0, 5).
          bool in1 =
              PointInRect(p.X, p.Y, o[i].CX - o[i].R, o[i].CY - o[i].R, o[i].CX + o[i].R, o[i].CY + o[i].R, 0.2);
          bool in2 = PointInRect(p.X, p.Y, o[j].X1, o[j].Y1, o[j].X2, o[j].Y2, 0.2);
          if (more) in2 = true;
          if (in1 && in2) AddPoint(k, p.X, p.Y, sn.IntersecColor, i, j);
        }
      }
}

// Fixture over a live Kernel: k is built on ct and s on k, so these members must stay declared in
// this order; the box is wired into ct after k exists.
struct SnapTest : ::testing::Test {
  testutil::TempDir dir;
  CallTraceState ct;
  platform::HeadlessMsgBox box;
  Kernel k{ct};
  FakeSurface s{k};
  SnapTest() {
    ct.Box = &box;
    ct.AppPath = dir.Folder();  // the oddities report overflows to error.log there
  }

  // Switches every kind off with SetAllSnap, then sets each listed flag in OwnSettings, the copy
  // the tests edit.
  void Only(std::initializer_list<bool SnapSettings::*> on) {
    SetAllSnap(k, false);
    for (bool SnapSettings::*w : on) k.snap.OwnSettings.*w = true;
  }
  // Both helpers add plain objects; each test calls UpdatePoints itself before reading the table.
  void Line(double x1, double y1, double x2, double y2) { AddLine(k, x1, y1, x2, y2, false, true); }
  // V1 and V2 default to 0; the snap points ignore them, as the quarter arc in ObjectPointsByKind
  // shows.
  void Circle(double cx, double cy, double r, double v1 = 0, double v2 = 0) {
    AddArc(k, cx, cy, v1, v2, r, false, true);
  }
  // The table is 1-based with slot 0 unused, so the live points are Points[1..PointCount].
  std::vector<GeoPoint> Pts() const {
    return {k.snap.Points.begin() + 1, k.snap.Points.begin() + 1 + k.snap.PointCount};
  }
};

// Sizes must match before any element is read; positions compare within 1e-9, colours and object
// indices exactly, and failures name the point by its 1-based table index.
void ExpectPoints(const std::vector<GeoPoint>& got, const std::vector<GeoPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, 1e-9) << "point " << i + 1;
    EXPECT_NEAR(got[i].Y, want[i].Y, 1e-9) << "point " << i + 1;
    EXPECT_EQ(got[i].Color, want[i].Color) << "point " << i + 1;
    EXPECT_EQ(got[i].Obj1, want[i].Obj1) << "point " << i + 1;
    EXPECT_EQ(got[i].Obj2, want[i].Obj2) << "point " << i + 1;
  }
}

// Eight entries: per line its two ends then its midpoint, then the one crossing at (5, 5) once per
// ordered pair; the three coinciding points at (5, 5) are all kept.
TEST_F(SnapTest, TwoCrossingLinesWithAllKindsOn) {
  SetAllSnap(k, true);
  Line(0, 0, 10, 10);
  Line(0, 10, 10, 0);
  UpdatePoints(k);
  ExpectPoints(Pts(), {{0, 0, EP, 1, 1},
                       {10, 10, EP, 1, 1},
                       {5, 5, MP, 1, 1},
                       {0, 10, EP, 2, 2},
                       {10, 0, EP, 2, 2},
                       {5, 5, MP, 2, 2},
                       {5, 5, IP, 1, 2},
                       {5, 5, IP, 2, 1}});
}

TEST_F(SnapTest, ObjectPointsByKind) {
  SetAllSnap(k, true);
  Circle(1, 2, 3, 0, 1.570796326794895);  // a quarter arc: the whole circle's quadrants
  AddRitPoint(k, 7, 7, false, true);      // drawing points give none
  Line(0, 0, 0, -4);
  UpdatePoints(k);
  ExpectPoints(Pts(), {{1, 2, CP, 1, 1},
                       {4, 2, QP, 1, 1},
                       {-2, 2, QP, 1, 1},
                       {1, 5, QP, 1, 1},
                       {1, -1, QP, 1, 1},
                       {0, 0, EP, 3, 3},
                       {0, -4, EP, 3, 3},
                       {0, -2, MP, 3, 3},
                       // the line x = 0 meets the circle at y = 2 +- sqrt(8); only the
                       // lower one lies within 0.2 of the line's box (y -4..0)
                       {0, 2 - std::sqrt(8.0), IP, 1, 3}});
}

// Only the midpoints appear, in the set colour, and both are kept even though they coincide at (1,
// 0); the crossing there is off with LL.
TEST_F(SnapTest, SwitchedOffKindsAndTheirColours) {
  Only({&SnapSettings::MP});
  k.snap.OwnSettings.MidpointColor = 42;
  Line(0, 0, 2, 0);
  Line(1, -1, 1, 1);
  UpdatePoints(k);
  ExpectPoints(Pts(), {{1, 0, 42, 1, 1}, {1, 0, 42, 2, 2}});
}

TEST_F(SnapTest, PointsOnDemandEmptiesTheTableUntilPointsAreLookedFor) {
  SetAllSnap(k, true);
  Line(0, 0, 2, 0);
  UpdatePoints(k);
  // Three is the line's two ends and its midpoint.
  ASSERT_EQ(k.snap.PointCount, 3);
  k.snap.OwnSettings.POD = true;
  s.Calls.clear();
  UpdatePoints(k);
  EXPECT_EQ(k.snap.PointCount, 0);
  EXPECT_TRUE(s.Calls.empty());  // stops before the hourglass
  k.cmd.LookForPoints = true;
  UpdatePoints(k);
  EXPECT_EQ(k.snap.PointCount, 3);
}

// The rebuild sets the surface's pointer to 11 before its work and back to 0 after, and makes no
// other surface calls.
TEST_F(SnapTest, HourglassWhileRebuilding) {
  Line(0, 0, 2, 0);
  s.Calls.clear();
  UpdatePoints(k);
  EXPECT_EQ(s.Calls, (std::vector<std::string>{"SetMainPointer(11)", "SetMainPointer(0)"}));
}

TEST_F(SnapTest, LineLineBoxMargin) {
  Only({&SnapSettings::LL});
  struct Row {
    const char* name;
    double x;   // the second line is vertical at x, from y -5 to 5
    bool more;  // MoreIntersectionPoints
    std::vector<GeoPoint> want;
  };
  const std::vector<Row> rows = {
      {"meets 0.1 beyond the end: kept twice", 10.1, 0, {{10.1, 0, IP, 1, 2}, {10.1, 0, IP, 2, 1}}},
      {"meets 0.2 beyond: on the margin, kept", 10.2, 0, {{10.2, 0, IP, 1, 2}, {10.2, 0, IP, 2, 1}}},
      {"meets 1.0 beyond: dropped", 11, 0, {}},
      {"1.0 beyond with more points: only the second line's box counts", 11, 1, {{11, 0, IP, 1, 2}}},
  };
  for (const Row& r : rows) {
    // Each row starts from an empty store, so its lines are again objects 1 and 2.
    EmptyStore(k);
    k.snap.OwnSettings.MoreIntersectionPoints = r.more;
    Line(0, 0, 10, 0);
    Line(r.x, -5, r.x, 5);
    UpdatePoints(k);
    SCOPED_TRACE(r.name);
    ExpectPoints(Pts(), r.want);
  }
}

TEST_F(SnapTest, ParallelLinesGiveNoIntersection) {
  Only({&SnapSettings::LL});
  Line(0, 0, 10, 0);
  Line(0, 0.1, 10, 0.1);
  Line(0, 0, 10, 0);  // the same line twice: no crossing either
  UpdatePoints(k);
  EXPECT_EQ(k.snap.PointCount, 0);
}

// Circle (0, 0, 3) and circle (4, 0, 5) meet at (0, 3) and (0, -3); both points come once for pair
// 1/2 and again for 2/1.
TEST_F(SnapTest, CrossingCirclesBothPointsEachTwice) {
  Only({&SnapSettings::CC});
  Circle(0, 0, 3);
  Circle(4, 0, 5);
  UpdatePoints(k);
  ExpectPoints(Pts(), {{0, 3, IP, 1, 2}, {0, -3, IP, 1, 2}, {0, 3, IP, 2, 1}, {0, -3, IP, 2, 1}});
}

// The circle is object 2 yet is Obj1 in every entry, since the line-circle pass puts the circle
// first.
TEST_F(SnapTest, LineCircleTakesTheCircleFirstAndBothBoxes) {
  Only({&SnapSettings::LC});
  Line(3, -10, 3, 10);  // crosses at (3, 4) and (3, -4)
  Circle(0, 0, 5);
  Line(-10, 5, 10, 5);   // touches at (0, 5)
  Line(-20, 3, -10, 3);  // meets the circle's line only outside its own box
  UpdatePoints(k);
  ExpectPoints(Pts(), {{3, 4, IP, 2, 1}, {3, -4, IP, 2, 1}, {0, 5, IP, 2, 3}});
  k.snap.OwnSettings.MoreIntersectionPoints = 1;  // only the circle's box counts
  UpdatePoints(k);
  ExpectPoints(Pts(),
               {{3, 4, IP, 2, 1}, {3, -4, IP, 2, 1}, {0, 5, IP, 2, 3}, {4, 3, IP, 2, 4}, {-4, 3, IP, 2, 4}});
}

TEST_F(SnapTest, AFullTableKeepsTheEarlierKinds) {
  SetAllSnap(k, true);
  SizePoints(k, 10);
  for (int i = 0; i < 20; ++i) Line(i, 0, i, 1);
  UpdatePoints(k);
  ASSERT_EQ(k.snap.PointCount, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(k.snap.Points[i + 1].Obj1, i / 3 + 1);  // ends and midpoints of lines 1..4
  }
  Only({&SnapSettings::EP});
  UpdatePoints(k);
  ASSERT_EQ(k.snap.PointCount, 10);
  EXPECT_EQ(k.snap.Points[10].Obj1, 5);  // the end points of lines 1 to 5
  EXPECT_EQ(k.snap.Points[10].Y, 1);
  // A full table refuses further points, and AddPoint reports that by returning false.
  EXPECT_FALSE(AddPoint(k, 0, 0, 1, 0, 0));
}

TEST_F(SnapTest, LineLinePointsCrowdOutCirclePoints) {
  Only({&SnapSettings::LL, &SnapSettings::CC});
  // Three slots: the line-line pass runs before the circle-circle pass, so the circles' crossings
  // never get in.
  SizePoints(k, 3);
  Circle(0, 0, 3);
  Circle(4, 0, 5);
  Line(0, 0, 10, 10);
  Line(0, 10, 10, 0);
  Line(0, 5, 10, 5);
  UpdatePoints(k);
  // The three lines cross at (5, 5): pairs (3,4), (3,5), (4,3) fill the table.
  ExpectPoints(Pts(), {{5, 5, IP, 3, 4}, {5, 5, IP, 3, 5}, {5, 5, IP, 4, 3}});
}

// Sizes the table to at most MaxSnapPoints, with one extra vector slot for the unused index 0;
// 100000 lands on the cap.
TEST_F(SnapTest, CapacityIsClampedToTheSixteenBitCount) {
  SizePoints(k, 100000);
  EXPECT_EQ(k.snap.MaxPoints, MaxSnapPoints);
  EXPECT_EQ(k.snap.Points.size(), static_cast<size_t>(MaxSnapPoints + 1));
  // A negative size becomes 0, and a zero-size table takes no points at all.
  SizePoints(k, -5);
  EXPECT_EQ(k.snap.MaxPoints, 0);
  Only({&SnapSettings::EP});
  Line(0, 0, 1, 1);
  UpdatePoints(k);
  EXPECT_EQ(k.snap.PointCount, 0);
}

// --- the pruned rebuild against the plain loops --------------------------

struct Drawing {
  // Shown in the trace of a failing case.
  const char* name;
  // How many random objects Scatter adds before any oddities.
  int objects;
  double side;  // the square they are scattered over
  double size;  // typical extent of an object
  // Table size handed to SizePoints; below MaxSnapPoints these drawings are meant to overflow it.
  int maxPoints;
  // Copied into MoreIntersectionPoints.
  bool more;
  bool oddities;             // duplicates, zero lengths, huge lines, touching circles, bad values
  bool fixedAngles = false;  // lines only along the axes, the diagonals and slopes of 1/2 and 2
};

// Adds d.objects random objects from the shared generator, then, with oddities, a fixed set of
// extreme and invalid ones; since rng is never reseeded, each drawing and switch set gets a new
// but repeatable scene.
void Scatter(Kernel& k, const Drawing& d, std::mt19937& rng) {
  std::uniform_real_distribution<double> pos(0, d.side), len(0, d.size), ang(0, 6.283185307179586);
  // Kind draws 0 to 9: 0 to 4 give a line, 5 to 8 a circle, 9 a drawing point, so about half the
  // objects are lines.
  std::uniform_int_distribution<int> kind(0, 9);
  for (int n = 0; n < d.objects; ++n) {
    int t = kind(rng);
    double x = pos(rng), y = pos(rng);
    if (t < 5) {
      // Directions at the borders between the walks' frames.
      static constexpr double kAngles[] = {0,
                                           1.5707963267948966,
                                           0.7853981633974483,
                                           2.356194490192345,
                                           0.4636476090008061,
                                           2.677945044588987,
                                           1.1071487177940904,
                                           2.0344439357957027};
      // The length is drawn after the direction in both cases.
      double a = d.fixedAngles ? kAngles[std::uniform_int_distribution<int>(0, 7)(rng)] : ang(rng), l = len(rng);
      AddLine(k, x, y, x + l * std::cos(a), y + l * std::sin(a), false, true);
    } else if (t < 9) {
      // Radius up to half of size, stored as a full circle with both angles 0.
      double r = len(rng) / 2;
      AddArc(k, x, y, 0, 0, r, false, true);
    } else {
      AddRitPoint(k, x, y, false, true);
    }
  }
  // Oddities come after the random objects, so they take the highest indices.
  if (!d.oddities) return;
  double r = 5;
  AddLine(k, -d.side, -d.side, 2 * d.side, 2 * d.side, false, true);  // across everything
  AddLine(k, 0, d.side / 2, d.side, d.side / 2, false, true);
  AddLine(k, 0, d.side / 2, d.side, d.side / 2, false, true);  // twice
  AddLine(k, 3, 3, 3, 3, false, true);                         // zero length
  AddLine(k, 3, 3, 3, 3, false, true);
  AddArc(k, 50, 50, 0, 0, r, false, true);
  AddArc(k, 60 + 5e-6, 50, 0, 0, r, false, true);       // touches within the tolerance
  AddArc(k, 50, 50, 0, 0, r, false, true);              // same centre
  AddLine(k, 40, 55, 70, 55, false, true);              // tangent to both
  AddLine(k, 1e7, 1e7, 1e7 + 3, 1e7 + 4, false, true);  // far away
  // Values a reader could leave: a negative radius, infinities.
  k.RitObj.resize(k.RitObjCount + 4);
  RitObjekt neg;
  neg.Typ = 2, neg.CX = 20, neg.CY = 20, neg.R = -8;
  RitObjekt inf1;
  inf1.Typ = 1, inf1.X1 = -std::numeric_limits<double>::infinity(), inf1.Y1 = 10, inf1.X2 = 30, inf1.Y2 = 10;
  RitObjekt inf2;
  inf2.Typ = 2, inf2.CX = 10, inf2.CY = 10, inf2.R = std::numeric_limits<double>::infinity();
  k.RitObj[++k.RitObjCount] = neg;
  k.RitObj[++k.RitObjCount] = inf1;
  k.RitObj[++k.RitObjCount] = inf2;
  // An ordinary line crossing the infinite line's y = 10, so the pair loops also meet these values
  // next to a valid object.
  AddLine(k, 10, 0, 10, 40, false, true);
}

// Each drawing is scattered afresh for each switch set, then the reference and UpdatePoints run on
// the same store and settings and must agree point for point.
TEST_F(SnapTest, PrunedRebuildEqualsThePlainLoops) {
  const Drawing drawings[] = {
      {"sparse", 400, 1000, 50, MaxSnapPoints, 0, false},
      {"dense", 300, 100, 40, MaxSnapPoints, 0, false},
      {"tiny objects", 300, 1000, 1, MaxSnapPoints, 0, false},
      {"oddities", 300, 200, 30, MaxSnapPoints, 0, true},
      {"more points", 200, 200, 30, MaxSnapPoints, 1, true},
      {"more points, sparse", 400, 1000, 20, MaxSnapPoints, 1, false},
      {"more points, dense", 300, 100, 40, MaxSnapPoints, 1, false},
      {"more points, tiny objects", 400, 1000, 1, MaxSnapPoints, 1, true},
      {"more points, very sparse", 400, 100000, 6, MaxSnapPoints, 1, false},
      {"more points, long lines among short ones", 300, 1000, 2500, MaxSnapPoints, 1, true},
      {"more points, border directions", 300, 300, 40, MaxSnapPoints, 1, true, true},
      {"border directions", 300, 300, 40, MaxSnapPoints, 0, false, true},
      {"more points, table fills in the intersections", 300, 200, 30, 1500, 1, true},
      {"table fills in the intersections", 300, 100, 40, 900, 0, true},
      {"table fills in the object points", 300, 100, 40, 100, 0, false},
      {"one object", 1, 10, 5, MaxSnapPoints, 0, false},
  };
  // Set 0 has crossings only, set 1 every kind, set 2 line-line only, and sets 3 and 4 mix one
  // kind of object point with one kind of crossing.
  const std::vector<std::vector<bool SnapSettings::*>> switches = {
      {&SnapSettings::LL, &SnapSettings::CC, &SnapSettings::LC},
      {&SnapSettings::EP, &SnapSettings::MP, &SnapSettings::CP, &SnapSettings::QP, &SnapSettings::LL,
       &SnapSettings::CC, &SnapSettings::LC},
      {&SnapSettings::LL},
      {&SnapSettings::EP, &SnapSettings::CC},
      {&SnapSettings::MP, &SnapSettings::LC}};
  // A fixed seed keeps every scene the same from run to run.
  std::mt19937 rng(20261215);
  for (const Drawing& d : drawings) {
    for (size_t sw = 0; sw < switches.size(); ++sw) {
      SCOPED_TRACE(std::string(d.name) + ", switch set " + std::to_string(sw));
      EmptyStore(k);
      Scatter(k, d, rng);
      SizePoints(k, d.maxPoints);
      k.snap.OwnSettings.MoreIntersectionPoints = d.more;
      SetAllSnap(k, false);
      for (bool SnapSettings::*w : switches[sw]) k.snap.OwnSettings.*w = true;

      const bool startNoSolution = sw % 2 == 0;  // what a rebuild without pairs leaves
      // Both runs start from the same NoSolution, so the final check compares only what each
      // rebuild leaves behind.
      k.NoSolution = startNoSolution;
      // The reference runs first; its points and final NoSolution are saved before UpdatePoints
      // overwrites the table.
      ReferenceUpdatePoints(k);
      const std::vector<GeoPoint> want = Pts();
      const bool wantNoSolution = k.NoSolution;
      k.NoSolution = startNoSolution;
      UpdatePoints(k);
      const std::vector<GeoPoint> got = Pts();

      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i) {
        // Exact equality, not a tolerance: the pruned rebuild must give the same values in the
        // same order.
        ASSERT_TRUE(got[i].X == want[i].X && got[i].Y == want[i].Y && got[i].Color == want[i].Color &&
                    got[i].Obj1 == want[i].Obj1 && got[i].Obj2 == want[i].Obj2)
            << "point " << i + 1 << ": got (" << got[i].X << ", " << got[i].Y << ") of " << got[i].Obj1 << "/"
            << got[i].Obj2 << ", want (" << want[i].X << ", " << want[i].Y << ") of " << want[i].Obj1 << "/"
            << want[i].Obj2;
      }
      EXPECT_EQ(k.NoSolution, wantNoSolution);
      // With a smaller table, sets 0 and 1 turn on all three crossing kinds, and these drawings
      // give more points than slots, so the count must land on the cap.
      if (d.maxPoints < MaxSnapPoints && sw <= 1) {
        EXPECT_EQ(k.snap.PointCount, d.maxPoints);
      }
    }
  }
}

}  // namespace
