/*
 * Checks the kernel's geometry functions against worked numbers: segment length, angle and
 * midpoint; line-line, line-circle and circle-circle intersections; and scalar helpers for
 * comparison, inverse trig, rectangles and clipping. Kernel-bound calls run in KernelFixture. Its
 * k, ct, box and ReportsShown let a test see the NoSolution flag, the call-name trace and any
 * error report shown. Each intersection test checks both the points and the flag. Tables run under
 * SCOPED_TRACE so that a failing row names itself.
 */
#include "geometry/geom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/kernel_fixture.h"

namespace {

using Geom = KernelFixture;

// The expected angle grows as the segment turns towards negative Y: (0,0) to (1,-1) is 45 degrees,
// and (0,0) to (0,5) is 270.
struct LenCase {
  const char* name;
  double x1, y1, x2, y2;
  double len, deg, midx, midy;
};

TEST_F(Geom, LineLenDirectionTable) {
  const double s2 = std::sqrt(2.0);
  const LenCase cases[] = {
      {"down", 0, 0, 0, -5, 5, 90, 0, -2.5},
      {"up", 0, 0, 0, 5, 5, 270, 0, 2.5},
      {"left", 0, 0, -3, 0, 3, 180, -1.5, 0},
      {"right", 1, 1, 4, 1, 3, 0, 2.5, 1},
      {"same point", 2, 3, 2, 3, 0, 0, 2, 3},
      {"right-down", 0, 0, 1, -1, s2, 45, 0.5, -0.5},
      {"left-down", 0, 0, -1, -1, s2, 135, -0.5, -0.5},
      {"left-up", 0, 0, -1, 1, s2, 225, -0.5, 0.5},
      {"right-up", 0, 0, 1, 1, s2, 315, 0.5, 0.5},
      {"steep right-up", 0, 0, 1, std::sqrt(3.0), 2, 300, 0.5, std::sqrt(3.0) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the flag first proves that LineLen clears it rather than merely leaving it alone.
    k.NoSolution = true;
    SegmentInfo s = LineLen(k, c.x1, c.y1, c.x2, c.y2);
    EXPECT_FALSE(k.NoSolution);
    EXPECT_NEAR(s.Length, c.len, 1e-12);
    EXPECT_NEAR(s.AngleDeg, c.deg, 1e-9);
    // The radian angle is the degree angle negated: "down" at 90 degrees gives -pi/2.
    EXPECT_DOUBLE_EQ(s.AngleRad, -s.AngleDeg * Pi / 180);
    EXPECT_DOUBLE_EQ(s.MidX, c.midx);
    EXPECT_DOUBLE_EQ(s.MidY, c.midy);
  }
  // The exact cases use the literal pi.
  EXPECT_EQ(LineLen(k, 0, 0, 0, -5).AngleRad, -90 * 3.14159265358979 / 180);
  EXPECT_EQ(LineLen(k, 0, 0, 0, -5).Length, 5);
  // Slot 1 of the call trace is expected to hold the name of the function just traced.
  EXPECT_EQ(ct.CallTrace[1].Name, "LineLen()");
}

TEST_F(Geom, LineLenOverflowIsReportedNotReturned) {
  // With 1e300 the squared differences leave the double range; the expected result is zeros plus
  // exactly one shown report carrying that error number.
  SegmentInfo s = LineLen(k, 0, 0, 1e300, -1e300);
  EXPECT_EQ(s.Length, 0);
  EXPECT_EQ(s.AngleDeg, 0);
  EXPECT_EQ(ReportsShown(), 1);
  EXPECT_NE(box.Calls[0].Text.find("Felnummer: 6\r\n"), std::string::npos);
  // A NaN input is only required to give finite fields, not particular values.
  SegmentInfo n = LineLen(k, std::nan(""), 0, 1, 1);
  EXPECT_TRUE(std::isfinite(n.Length) && std::isfinite(n.AngleDeg) && std::isfinite(n.MidX));
}

TEST_F(Geom, Lin2LinCrossingInBothOrders) {
  GeoPoint p = Lin2LinIntersec(k, 0, 0, 2, 2, 0, 2, 2, 0);
  EXPECT_FALSE(k.NoSolution);
  EXPECT_DOUBLE_EQ(p.X, 1);
  EXPECT_DOUBLE_EQ(p.Y, 1);
  // The same two lines given in the other order must meet at the same point.
  GeoPoint q = Lin2LinIntersec(k, 0, 2, 2, 0, 0, 0, 2, 2);
  EXPECT_FALSE(k.NoSolution);
  EXPECT_DOUBLE_EQ(q.X, 1);
  EXPECT_DOUBLE_EQ(q.Y, 1);
  // Outside both segments: the lines are infinite.
  GeoPoint r = Lin2LinIntersec(k, 0, 0, 1, 0, 5, 1, 5, 2);
  EXPECT_FALSE(k.NoSolution);
  EXPECT_DOUBLE_EQ(r.X, 5);
  EXPECT_DOUBLE_EQ(r.Y, 0);
  EXPECT_EQ(ct.CallTrace[1].Name, "Lin2LinIntersec()");
}

TEST_F(Geom, Lin2LinNoSolutionCases) {
  // Each row should fail through NoSolution with (0,0). In the fourth row the direction cross
  // product is 1 * 0.99e-5 = 0.99e-5, which lies under the 1e-5 tolerance and counts as parallel.
  struct C {
    const char* name;
    double v[8];
  } cases[] = {
      {"parallel", {0, 0, 1, 0, 0, 1, 1, 1}},
      {"same line", {0, 0, 1, 1, 2, 2, 3, 3}},
      {"degenerate first", {1, 1, 1, 1, 0, 0, 0, 5}},
      {"cross product just under 1e-5", {0, 0, 1, 0, 0, 0, 1, 0.99e-5}},
      {"overflowing solution", {0, 0, 1, 0, 0, 1e305, 1e305, 1e305 - 1e301}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeoPoint p = Lin2LinIntersec(k, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6], c.v[7]);
    EXPECT_TRUE(k.NoSolution);
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
  }
  // Just over the tolerance the lines meet.
  GeoPoint p = Lin2LinIntersec(k, 0, 0, 1, 0, 0, 0, 1, 1.01e-5);
  EXPECT_FALSE(k.NoSolution);
  EXPECT_NEAR(p.X, 0, 1e-12);
  // None of the failing rows, not even the overflowing one, shows a report: failure is signalled
  // only through NoSolution.
  EXPECT_EQ(ReportsShown(), 0);
}

TEST_F(Geom, Lin2ArcVerticalAndGeneralBranches) {
  // x = 3 through the circle r 5: vertical branch, Pt(1) the larger Y.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    // The line x = 3 meets the circle of radius 5 at (3, 4) and (3, -4), since 9 + 16 = 25.
    // Results are indexed from 1.
    IntersectResult r =
        reversed ? Lin2ArcIntersec(k, 0, 0, 5, 3, 1, 3, 0) : Lin2ArcIntersec(k, 0, 0, 5, 3, 0, 3, 1);
    EXPECT_FALSE(k.NoSolution);
    ASSERT_EQ(r.Count, 2);
    EXPECT_NEAR(r.Pt[1].X, 3, 1e-12);
    EXPECT_NEAR(r.Pt[1].Y, 4, 1e-12);
    EXPECT_NEAR(r.Pt[2].X, 3, 1e-12);
    EXPECT_NEAR(r.Pt[2].Y, -4, 1e-12);
  }
  // y = 0: Pt(1) the larger X.
  IntersectResult h = Lin2ArcIntersec(k, 1, 0, 5, 7, 0, -3, 0);
  ASSERT_EQ(h.Count, 2);
  EXPECT_DOUBLE_EQ(h.Pt[1].X, 6);
  EXPECT_DOUBLE_EQ(h.Pt[2].X, -4);
  EXPECT_EQ(h.Pt[1].Color, 0);
  EXPECT_EQ(h.Pt[3].X, 0);
  // Negative radius acts as its absolute value.
  IntersectResult n = Lin2ArcIntersec(k, 1, 0, -5, 7, 0, -3, 0);
  ASSERT_EQ(n.Count, 2);
  EXPECT_DOUBLE_EQ(n.Pt[1].X, 6);
  // The vertical test is |x1 - x2| < 1e-6: both sides give the same points.
  for (double dx : {0.9e-6, 1.1e-6}) {
    SCOPED_TRACE(dx);
    // The line leans by dx over a rise of 1e-3, so at y = 4 it is only 4e-3 off x = 3; both
    // branches must land within 1e-2.
    IntersectResult v = Lin2ArcIntersec(k, 0, 0, 5, 3, 0, 3 + dx, 1e-3);
    ASSERT_EQ(v.Count, 2);
    EXPECT_NEAR(v.Pt[1].Y, 4, 1e-2);
    EXPECT_NEAR(v.Pt[2].Y, -4, 1e-2);
    EXPECT_NEAR(v.Pt[1].X, 3, 1e-2);
  }
  EXPECT_EQ(ct.CallTrace[1].Name, "Lin2ArcIntersec()");
}

TEST_F(Geom, Lin2ArcTangentAndMisses) {
  // The line y = 5 touches the circle of radius 5 once at (0,5), and Pt[2] stays zero.
  IntersectResult t = Lin2ArcIntersec(k, 0, 0, 5, -1, 5, 1, 5);
  EXPECT_FALSE(k.NoSolution);
  ASSERT_EQ(t.Count, 1);
  EXPECT_DOUBLE_EQ(t.Pt[1].X, 0);
  EXPECT_DOUBLE_EQ(t.Pt[1].Y, 5);
  EXPECT_EQ(t.Pt[2].X, 0);
  // Vertical tangent x = -5.
  IntersectResult tv = Lin2ArcIntersec(k, 0, 0, 5, -5, 1, -5, 2);
  ASSERT_EQ(tv.Count, 1);
  EXPECT_DOUBLE_EQ(tv.Pt[1].X, -5);
  EXPECT_DOUBLE_EQ(tv.Pt[1].Y, 0);
  // Tangent while the centre's distance from the line is within 1e-5 of the
  // radius, in drawing units: one point, the foot of the perpendicular.
  IntersectResult nearT = Lin2ArcIntersec(k, 0, 0, 5, 0, 5 + 0.99e-5, 1, 5 + 0.99e-5);
  ASSERT_EQ(nearT.Count, 1);
  EXPECT_FALSE(k.NoSolution);
  EXPECT_EQ(nearT.Pt[1].X, 0);
  EXPECT_EQ(nearT.Pt[1].Y, 5 + 0.99e-5);
  // At 1.01e-5 past the radius the line is outside the band: no points, and the flag is set.
  IntersectResult past = Lin2ArcIntersec(k, 0, 0, 5, 0, 5 + 1.01e-5, 1, 5 + 1.01e-5);
  EXPECT_EQ(past.Count, 0);
  EXPECT_TRUE(k.NoSolution);
  // The same band for a large circle, where a test on the discriminant is
  // thousands of times narrower.
  IntersectResult big = Lin2ArcIntersec(k, 0, 0, 1000, -1, 1000 - 0.99e-5, 1, 1000 - 0.99e-5);
  EXPECT_EQ(big.Count, 1);
  // Misses: a line with no direction, a circle of radius zero, and ends whose differences leave
  // the double range.
  struct C {
    const char* name;
    double cx, cy, r, x1, y1, x2, y2;
  } misses[] = {
      {"apart", 0, 0, 5, 0, 6, 1, 6},
      {"equal points", 0, 0, 5, 1, 1, 1, 1},
      {"zero radius", 0, 0, 0, -1, 0, 1, 0},
      {"overflow", 0, 0, 5, -1.7e308, 0, 1.7e308, 1},
  };
  for (const auto& c : misses) {
    SCOPED_TRACE(c.name);
    IntersectResult r = Lin2ArcIntersec(k, c.cx, c.cy, c.r, c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(k.NoSolution);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Pt[1].X, 0);
    EXPECT_EQ(r.Pt[1].Y, 0);
  }
}

// count is the number of expected points; p1 and p2 are the expected Pt[1] and Pt[2], zero where
// absent.
struct A2A {
  const char* name;
  double x1, y1, r1, x2, y2, r2;
  int count;
  double p1x, p1y, p2x, p2y;
};

TEST_F(Geom, Arc2ArcTable) {
  // First row: centres 4 apart with radii 3 and 5 give cos alpha = (9 + 16 - 25) / (2 * 3 * 4) =
  // 0, so the points lie straight above and below the first centre, at (0,3) and (0,-3). Inner
  // touch: centres 3 apart with radii 5 and 2, and 5 - 2 = 3, touch once at (5,0).
  const A2A cases[] = {
      {"two points, cos 0", 0, 0, 3, 4, 0, 5, 2, 0, 3, 0, -3},
      {"two points, swapped", 4, 0, 5, 0, 0, 3, 2, 0, 3, 0, -3},
      {"vertical, upwards", 0, 0, 3, 0, 4, 5, 2, -3, 0, 3, 0},
      {"vertical, downwards", 0, 4, 5, 0, 0, 3, 2, 3, 0, -3, 0},
      {"touch outside", 0, 0, 1, 2, 0, 1, 1, 1, 0, 0, 0},
      {"touch outside, swapped", 2, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
      {"touch inside, big left", 0, 0, 5, 3, 0, 2, 1, 5, 0, 0, 0},
      {"touch inside, big right", 0, 0, 2, 3, 0, 5, 1, -2, 0, 0, 0},
      {"touch inside, swapped", 3, 0, 5, 0, 0, 2, 1, -2, 0, 0, 0},
      {"touch outside within 1e-5", 0, 0, 1, 2 + 0.9e-5, 0, 1, 1, 1 + 0.9e-5, 0, 0, 0},
      {"apart", 0, 0, 1, 3, 0, 1, 0, 0, 0, 0, 0},
      {"apart just past 1e-5", 0, 0, 1, 2 + 1.1e-5, 0, 1, 0, 0, 0, 0, 0},
      {"inside", 0, 0, 5, 1, 0, 1, 0, 0, 0, 0, 0},
      {"same centre", 1, 1, 2, 1, 1, 3, 0, 0, 0, 0, 0},
      {"zero radius", 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
      {"overflow", 0, 0, 1e300, 1e300, 1e300, 1e300, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IntersectResult r = Arc2ArcIntersect(k, c.x1, c.y1, c.r1, c.x2, c.y2, c.r2);
    EXPECT_EQ(r.Count, c.count);
    // The flag must be set exactly when no point is found.
    EXPECT_EQ(k.NoSolution, c.count == 0);
    EXPECT_NEAR(r.Pt[1].X, c.p1x, 1e-9);
    EXPECT_NEAR(r.Pt[1].Y, c.p1y, 1e-9);
    EXPECT_NEAR(r.Pt[2].X, c.p2x, 1e-9);
    EXPECT_NEAR(r.Pt[2].Y, c.p2y, 1e-9);
  }
  EXPECT_EQ(ReportsShown(), 0);
  EXPECT_EQ(ct.CallTrace[1].Name, "Arc2ArcIntersect()");
}

TEST_F(Geom, Arc2ArcAlmostTouchingNeverGivesNaN) {
  // Circles a hair apart inside the tolerance band of cos alpha.
  for (double eps : {1e-12, 1e-9, 1e-6, 2e-5}) {
    // Circles of radius 1e6 whose centres are 2e6 - eps apart: the count may be 0, 1 or 2, but
    // every coordinate must be finite and the flag must match the count.
    IntersectResult r = Arc2ArcIntersect(k, 0, 0, 1e6, 2e6 - eps, 0, 1e6);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_TRUE(std::isfinite(r.Pt[i].X));
      EXPECT_TRUE(std::isfinite(r.Pt[i].Y));
    }
    EXPECT_EQ(k.NoSolution, r.Count == 0);
  }
}

TEST(GeomScalar, IsEqualBoundary) {
  // The tolerance is 1e-5: a gap of 0.99e-5 counts as equal, and 1.0001e-5 does not.
  EXPECT_TRUE(IsEqual(1, 1 + 0.99e-5));
  EXPECT_FALSE(IsEqual(0, 1e-5 * 1.0001));
  EXPECT_FALSE(IsEqual(-1, 1));
  double a = 1, b = 2;
  Swap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(GeomScalar, ArcSinArcCosHypot) {
  EXPECT_NEAR(ArcSin(0.5), Pi / 6, 1e-14);
  EXPECT_EQ(ArcSin(0), 0);
  // At exactly ±1 a RunError is expected with ErrDivByZero; beyond the range the number is
  // ErrInvalidCall instead.
  for (double bad : {1.0, -1.0}) {
    try {
      ArcSin(bad);
      ADD_FAILURE() << bad;
    } catch (const RunError& e) {
      EXPECT_EQ(e.Number, ErrDivByZero);
    }
  }
  try {
    ArcSin(1.5);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.Number, ErrInvalidCall);
  }
  // ArcCos returns an empty optional and sets the flag for input beyond [-1, 1] or NaN; on success
  // it clears the flag.
  bool flag = true;
  EXPECT_NEAR(ArcCos(1, flag).value(), 0, 1e-14);  // the literal pi/2 is not the double pi/2
  EXPECT_FALSE(flag);
  EXPECT_NEAR(ArcCos(-1, flag).value(), Pi, 1e-14);
  EXPECT_NEAR(ArcCos(0.5, flag).value(), Pi / 3, 1e-14);
  EXPECT_FALSE(ArcCos(1.0000001, flag).has_value());
  EXPECT_TRUE(flag);
  EXPECT_FALSE(ArcCos(std::nan(""), flag).has_value());
  EXPECT_TRUE(flag);
  // Throws for 1e200 even though the hypotenuse, about 1.41e200, fits in a double.
  EXPECT_EQ(Hypot(3, -4), 5);
  EXPECT_THROW(Hypot(1e200, 1e200), RunError);
}

TEST(GeomScalar, PointInRectEdgesAndCornerOrder) {
  // Arguments are the point, two opposite corners in either order and a margin. Edges count as
  // inside, and a margin of 1 admits (11,-1) near the corner (10,0), but not (11,-1.5).
  EXPECT_TRUE(PointInRect(10, 5, 0, 0, 10, 10, 0));
  EXPECT_TRUE(PointInRect(10, 5, 10, 10, 0, 0, 0));
  EXPECT_TRUE(PointInRect(0, 10, 10, 0, 0, 10, 0));
  EXPECT_FALSE(PointInRect(10.001, 5, 0, 0, 10, 10, 0));
  EXPECT_TRUE(PointInRect(11, -1, 10, 10, 0, 0, 1));
  EXPECT_FALSE(PointInRect(11, -1.5, 10, 10, 0, 0, 1));
}

TEST(GeomScalar, OffsetArcFillsOnlyTheCircle) {
  // The offset adds to the radius: 3 + -0.5 = 2.5; every line and angle field stays zero.
  RitObjekt o = OffsetArc(1, 2, 3, -0.5);
  EXPECT_EQ(o.Typ, 0);
  EXPECT_EQ(o.CX, 1);
  EXPECT_EQ(o.CY, 2);
  EXPECT_EQ(o.R, 2.5);
  EXPECT_EQ(o.X1 + o.Y1 + o.X2 + o.Y2 + o.V + o.V1 + o.V2, 0);
}

TEST(GeomScalar, OutCodeRegions) {
  // One bit per side, ORed for corners: 1 for y above bottom, 2 for y below top, 4 for x past the
  // right, 8 for x before the left; so (11,11) gives 1 | 4 = 5. Edges count as inside.
  PixRect r{0, 0, 10, 10};
  EXPECT_EQ(OutCode(r, 5, 5), 0);
  EXPECT_EQ(OutCode(r, 10, 10), 0);
  EXPECT_EQ(OutCode(r, 5, 11), 1);
  EXPECT_EQ(OutCode(r, 5, -1), 2);
  EXPECT_EQ(OutCode(r, 11, 5), 4);
  EXPECT_EQ(OutCode(r, -1, 5), 8);
  EXPECT_EQ(OutCode(r, 11, 11), 5);
  EXPECT_EQ(OutCode(r, -1, -1), 10);
}

TEST(GeomScalar, ClipLineCases) {
  PixRect r{0, 0, 10, 10};
  double x1 = -10, y1 = 5, x2 = 5, y2 = 5;
  // A return of 0 means some part is visible and the ends were moved in place; a return of 1 means
  // nothing is visible. Here (-10,5) moves to the left edge at (0,5).
  EXPECT_EQ(ClipLine(r, x1, y1, x2, y2), 0);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 5);
  EXPECT_EQ(x2, 5);
  // Through two edges: both ends move.
  x1 = -5, y1 = -5, x2 = 15, y2 = 15;
  EXPECT_EQ(ClipLine(r, x1, y1, x2, y2), 0);
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(y1, 0);
  EXPECT_DOUBLE_EQ(x2, 10);
  EXPECT_DOUBLE_EQ(y2, 10);
  // Inside: unchanged.
  x1 = 1, y1 = 2, x2 = 3, y2 = 4;
  EXPECT_EQ(ClipLine(r, x1, y1, x2, y2), 0);
  EXPECT_EQ(x1 + y1 + x2 + y2, 10);
  // Wholly on one side.
  x1 = 11, y1 = 0, x2 = 20, y2 = 10;
  EXPECT_EQ(ClipLine(r, x1, y1, x2, y2), 1);
  // Outside past a corner, on no single side.
  x1 = -5, y1 = 4, x2 = 4, y2 = -5;
  EXPECT_EQ(ClipLine(r, x1, y1, x2, y2), 1);
  // Not numbers: ends without hanging.
  x1 = std::nan(""), y1 = -5, x2 = 5, y2 = 20;
  int res = ClipLine(r, x1, y1, x2, y2);
  EXPECT_TRUE(res == 0 || res == 1);
}

}  // namespace
