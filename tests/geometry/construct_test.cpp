// The tangent and circle constructions: one table per constructor with every
// solution number; expected values derived by hand.
#include "geometry/construct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/kernel_fixture.h"

namespace {

// Used for the hand-derived checks; ExpectLine and ExpectCircle use their own 1e-6.
constexpr double Tol = 1e-9;
// Gives the 60-degree heights, e.g. 10 sin 60 = 5 * S3.
constexpr double S3 = 1.7320508075688772;  // sqrt(3)

// Adds nothing: the tests use the kernel k and trace ct from KernelFixture.
struct Construct : KernelFixture {};

// The endpoints are read only when found is true.
struct LineCase {
  const char* name;
  double x1, y1, x2, y2;  // expected, when found
  bool found;
};
struct CircleCase {
  const char* name;
  double cx, cy;
  bool found;
};

// Asserts first that NoSolution is the opposite of found. An ASSERT failure only leaves this
// helper, so the caller's loop goes on. It then checks the endpoints and that the record is a line
// (Typ 0, R 0).
void ExpectLine(Kernel& k, const RitObjekt& o, const LineCase& c) {
  SCOPED_TRACE(c.name);
  ASSERT_EQ(k.NoSolution, !c.found);
  if (!c.found) return;
  EXPECT_NEAR(o.X1, c.x1, 1e-6);
  EXPECT_NEAR(o.Y1, c.y1, 1e-6);
  EXPECT_NEAR(o.X2, c.x2, 1e-6);
  EXPECT_NEAR(o.Y2, c.y2, 1e-6);
  EXPECT_EQ(o.Typ, 0);
  EXPECT_EQ(o.R, 0);
}

// Same pattern for circle records: the centre is checked and V1 and V2 must be 0. The radius is
// checked by the callers, because some constructors leave it 0.
void ExpectCircle(Kernel& k, const RitObjekt& o, const CircleCase& c) {
  SCOPED_TRACE(c.name);
  ASSERT_EQ(k.NoSolution, !c.found);
  if (!c.found) return;
  EXPECT_NEAR(o.CX, c.cx, 1e-6);
  EXPECT_NEAR(o.CY, c.cy, 1e-6);
  EXPECT_EQ(o.V1, 0);
  EXPECT_EQ(o.V2, 0);
}

// The offset follows the slope angle, not the direction, so swapping the ends keeps the side. A
// horizontal line moves +Y and a vertical one moves -X. For the 45-degree case, d = sqrt 2 moves
// both ends by (-1, 1).
TEST_F(Construct, ParallellLineMovesBySlopeAngleWhateverTheEndOrder) {
  struct {
    const char* name;
    double x1, y1, x2, y2, d;
    LineCase want;
  } cases[] = {
      {"horizontal up", 0, 0, 10, 0, 2, {"", 0, 2, 10, 2, true}},
      {"horizontal reversed, same side", 10, 0, 0, 0, 2, {"", 10, 2, 0, 2, true}},
      {"vertical goes left", 0, 0, 0, 10, 2, {"", -2, 0, -2, 10, true}},
      {"vertical reversed goes left", 0, 10, 0, 0, 2, {"", -2, 10, -2, 0, true}},
      {"negative distance", 0, 0, 10, 0, -3, {"", 0, -3, 10, -3, true}},
      {"sloped 45", 0, 0, 10, 10, std::sqrt(2.0), {"", -1, 1, 9, 11, true}},
  };
  for (const auto& c : cases) {
    // Preset to true to show that ParallellLine never writes NoSolution; reset before ExpectLine
    // reads it.
    k.NoSolution = true;
    RitObjekt o = ParallellLine(k, c.x1, c.y1, c.x2, c.y2, c.d);
    EXPECT_TRUE(k.NoSolution) << "ParallellLine leaves NoSolution alone";
    k.NoSolution = false;
    LineCase w = c.want;
    w.name = c.name;
    ExpectLine(k, o, w);
  }
  // After the calls, entry 1 of the kernel's call trace holds the function name.
  EXPECT_EQ(ct.CallTrace[1].Name, "ParallellLine()");
}

// Solutions 1 and 2 are the outer tangents, 3 and 4 the crossing ones. With radii 10 and centres
// 40 apart, the crossing tangents pass the midpoint (20, 0), 20 from each centre. They therefore
// touch at 60 degrees, at (5, h) with h = 5 sqrt 3. Touching circles have no crossing tangent, and
// nested or equal circles have none at all.
TEST_F(Construct, TanLin2ArcOrdersTheCircles) {
  const double h = 5 * S3;  // 10 sin 60
  struct {
    const char* name;
    double a[3], b[3];
    LineCase want[4];
  } cases[] = {
      {"equal radii apart",
       {0, 0, 10},
       {40, 0, 10},
       {{"1 left", 0, 10, 40, 10, true},
        {"2 right", 0, -10, 40, -10, true},
        {"3 crossing", 5, h, 35, -h, true},
        {"4 crossing", 5, -h, 35, h, true}}},
      {"touching outside",
       {0, 0, 10},
       {20, 0, 10},
       {{"1", 0, 10, 20, 10, true},
        {"2", 0, -10, 20, -10, true},
        {"3", 0, 0, 0, 0, false},
        {"4", 0, 0, 0, 0, false}}},
      {"one inside the other",
       {0, 0, 10},
       {2, 0, 3},
       {{"1", 0, 0, 0, 0, false}, {"2", 0, 0, 0, 0, false}, {"3", 0, 0, 0, 0, false}, {"4", 0, 0, 0, 0, false}}},
      {"equal concentric",
       {0, 0, 10},
       {0, 0, 10},
       {{"1", 0, 0, 0, 0, false}, {"2", 0, 0, 0, 0, false}, {"3", 0, 0, 0, 0, false}, {"4", 0, 0, 0, 0, false}}},
      {"vertical centre line",
       {0, 0, 10},
       {0, 40, 10},
       {{"1 left of upwards", -10, 0, -10, 40, true},
        {"2", 10, 0, 10, 40, true},
        {"3", -h, 5, h, 35, true},
        {"4", h, 5, -h, 35, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both argument orders must give the same lines, starting on circle a. The function orders the
    // circles itself.
    for (int order = 0; order < 2; ++order) {
      const double* p = order ? c.b : c.a;
      const double* q = order ? c.a : c.b;
      for (int n = 1; n <= 4; ++n) {
        RitObjekt o = TanLin2Arc(k, p[0], p[1], p[2], q[0], q[1], q[2], n);
        ExpectLine(k, o, c.want[n - 1]);
      }
    }
  }
}

TEST_F(Construct, TanLin2ArcUnequalRadiiTouchesBothCircles) {
  // No hand values here: each end must lie on its circle, and the segment must be perpendicular to
  // both radii.
  const double c1[3] = {0, 0, 10}, c2[3] = {30, 5, 20};
  for (int n = 1; n <= 2; ++n) {
    RitObjekt o = TanLin2Arc(k, c1[0], c1[1], c1[2], c2[0], c2[1], c2[2], n);
    ASSERT_FALSE(k.NoSolution);
    EXPECT_NEAR(std::hypot(o.X1 - c1[0], o.Y1 - c1[1]), c1[2], Tol);
    EXPECT_NEAR(std::hypot(o.X2 - c2[0], o.Y2 - c2[1]), c2[2], Tol);
    // The segment is perpendicular to both radii.
    EXPECT_NEAR((o.X2 - o.X1) * (o.X1 - c1[0]) + (o.Y2 - o.Y1) * (o.Y1 - c1[1]), 0, 1e-6);
    EXPECT_NEAR((o.X2 - o.X1) * (o.X2 - c2[0]) + (o.Y2 - o.Y1) * (o.Y2 - c2[1]), 0, 1e-6);
  }
  // Overlapping circles: no crossing tangents.
  TanLin2Arc(k, 0, 0, 10, 25, 0, 20, 3);
  EXPECT_TRUE(k.NoSolution);
}

// A centre line a hair off vertical and pointing down (circle 1 is the left,
// upper one): the tangents must still touch circle 2.
TEST_F(Construct, TanLin2ArcNearVerticalDownwardCentreLine) {
  // A 1e-6 tilt downward. Solution 1 lies on the left of the downward direction, which is +X. X2
  // gets a wider tolerance because the tilt shifts it.
  RitObjekt o = TanLin2Arc(k, 0, 0, 5, 1e-6, -40, 5, 1);
  ASSERT_FALSE(k.NoSolution);
  EXPECT_NEAR(o.X1, 5, 1e-6);  // left of downwards is +X
  EXPECT_NEAR(o.Y1, 0, 1e-6);
  EXPECT_NEAR(o.X2, 5, 1e-5);
  EXPECT_NEAR(o.Y2, -40, 1e-6);
}

TEST_F(Construct, TanLin2ArcPtFromOutsideOnlyFromOutside) {
  // With the point 10 from a centre of radius 5, the tangent length is sqrt(100 - 25) = 5 sqrt 3.
  // For the point (0, 10) the touch point is (t/2, 2.5), which is 5 from the origin.
  const double t = 5 * S3;  // tangent length from 10 away, r 5
  struct {
    const char* name;
    double px, py;
    LineCase want[2];
  } cases[] = {
      {"centre straight below", 0, 10, {{"1", 0, 10, t * 0.5, 2.5, true}, {"2", 0, 10, -t * 0.5, 2.5, true}}},
      {"centre to the left", 10, 0, {{"1", 10, 0, 2.5, -t * 0.5, true}, {"2", 10, 0, 2.5, t * 0.5, true}}},
      {"on the circle", 5, 0, {{"1", 0, 0, 0, 0, false}, {"2", 0, 0, 0, 0, false}}},
      {"a rounding error off the circle", 5 + 1e-9, 0, {{"1", 0, 0, 0, 0, false}, {"2", 0, 0, 0, 0, false}}},
      {"inside", 1, 1, {{"1", 0, 0, 0, 0, false}, {"2", 0, 0, 0, 0, false}}},
      {"at the centre", 0, 0, {{"1", 0, 0, 0, 0, false}, {"2", 0, 0, 0, 0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 2; ++n) ExpectLine(k, TanLin2ArcPt(k, 0, 0, 5, c.px, c.py, n), c.want[n - 1]);
  }
}

// Circle at the origin with r 10, V 0 and length 5. Solutions 1 and 2 start at the top and bottom
// and run +X; solutions 3 and 4 run -X.
TEST_F(Construct, TanArcAngleFourStartsAndDirections) {
  LineCase want[4] = {{"1", 0, 10, 5, 10, true},
                      {"2", 0, -10, 5, -10, true},
                      {"3", 0, 10, -5, 10, true},
                      {"4", 0, -10, -5, -10, true}};
  for (int n = 1; n <= 4; ++n) ExpectLine(k, TanArcAngle(k, 0, 0, 10, 0, 5, n), want[n - 1]);
  // V = 90 at centre (1, 2): touching at 180 and 0 degrees, running up.
  LineCase up[4] = {{"1", -9, 2, -9, 7, true},
                    {"2", 11, 2, 11, 7, true},
                    {"3", -9, 2, -9, -3, true},
                    {"4", 11, 2, 11, -3, true}};
  // V 90 turns the touch points to x = 1 - 10 = -9 and 1 + 10 = 11, and the lines run along Y.
  for (int n = 1; n <= 4; ++n) ExpectLine(k, TanArcAngle(k, 1, 2, 10, 90, 5, n), up[n - 1]);
}

TEST_F(Construct, TanArc2LinBisectorCentres) {
  // A circle of radius 1 touching the X axis and y = x has its centre at y = 1 on the 22.5-degree
  // bisector, so x = 1 / tan 22.5 = 1 + sqrt 2.
  const double r2 = 1 + std::sqrt(2.0);  // r = 1 on the X axis and y = x
  struct {
    const char* name;
    double l1[4], l2[4], r;
    CircleCase want[4];
  } cases[] = {
      {"X axis then Y axis",
       {0, 0, 1, 0},
       {0, 0, 0, 1},
       5,
       {{"1", 5, 5, true}, {"2", -5, -5, true}, {"3", -5, 5, true}, {"4", 5, -5, true}}},
      {"Y axis then X axis",
       {0, 0, 0, 1},
       {0, 0, 1, 0},
       5,
       {{"1", -5, -5, true}, {"2", 5, 5, true}, {"3", -5, 5, true}, {"4", 5, -5, true}}},
      {"crossing away from the origin",
       {0, 0, 1, 0},
       {3, 0, 3, 1},
       2,
       {{"1", 5, 2, true}, {"2", 1, -2, true}, {"3", 1, 2, true}, {"4", 5, -2, true}}},
      {"45 degrees",
       {0, 0, 1, 0},
       {0, 0, 1, 1},
       1,
       {{"1", r2, 1, true}, {"2", -r2, -1, true}, {"3", 1 - r2 + 1, 0, false}, {"4", 0, 0, false}}},
      {"parallel",
       {0, 0, 1, 0},
       {0, 5, 10, 5},
       1,
       {{"1", 0, 0, false}, {"2", 0, 0, false}, {"3", 0, 0, false}, {"4", 0, 0, false}}},
      {"same line twice",
       {0, 0, 10, 3},
       {0, 0, 10, 3},
       1,
       {{"1", 0, 0, false}, {"2", 0, 0, false}, {"3", 0, 0, false}, {"4", 0, 0, false}}},
      // Near-vertical lines leaning either way have slope angles near +pi/2
      // and -pi/2: still parallel.
      {"near vertical leaning apart",
       {0, 0, 1e-9, 10},
       {5, 0, 5 - 1e-9, 10},
       1,
       {{"1", 0, 0, false}, {"2", 0, 0, false}, {"3", 0, 0, false}, {"4", 0, 0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 4; ++n) {
      RitObjekt o = TanArc2Lin(k, c.l1[0], c.l1[1], c.l1[2], c.l1[3], c.l2[0], c.l2[1], c.l2[2], c.l2[3], c.r, n);
      CircleCase w = c.want[n - 1];
      // In the 45-degree case, solutions 3 and 4 are checked by tangency; their table values are
      // not used.
      if (std::string(c.name) == "45 degrees" && n >= 3) {
        // Off the acute bisector: check the tangency instead of hand values.
        ASSERT_FALSE(k.NoSolution);
        // |CY| is the distance to the X axis, and |CX - CY| / sqrt 2 is the distance to y = x.
        EXPECT_NEAR(std::fabs(o.CY), 1, Tol);
        EXPECT_NEAR(std::fabs(o.CX - o.CY) / std::sqrt(2.0), 1, Tol);
        continue;
      }
      ExpectCircle(k, o, w);
      if (w.found) {
        // The radius is passed through exactly.
        EXPECT_EQ(o.R, c.r);
      }
    }
  }
}

TEST_F(Construct, TanArc2LinArcEightPairs) {
  // For a circle of radius 10 at the origin and r 2 on the X axis, centres sit at y = +-2.
  // Touching from outside needs distance 12, so x = +-sqrt 140. Touching from inside needs
  // distance 8, so x = +-sqrt 60. Solutions 1 to 4 lie above the line, 5 to 8 below.
  const double a = std::sqrt(140.0), b = std::sqrt(60.0);  // 12^2 - 2^2, 8^2 - 2^2
  struct {
    const char* name;
    double cx, cy, rc, r;
    CircleCase want[8];
  } cases[] = {
      {"circle on the line",
       0,
       0,
       10,
       2,
       {{"1", a, 2, true},
        {"2", -a, 2, true},
        {"3", b, 2, true},
        {"4", -b, 2, true},
        {"5", a, -2, true},
        {"6", -a, -2, true},
        {"7", b, -2, true},
        {"8", -b, -2, true}}},
      {"negative radius acts as its size",
       0,
       0,
       10,
       -2,
       {{"1", a, 2, true},
        {"2", -a, 2, true},
        {"3", b, 2, true},
        {"4", -b, 2, true},
        {"5", a, -2, true},
        {"6", -a, -2, true},
        {"7", b, -2, true},
        {"8", -b, -2, true}}},
      {"circle above the line",
       0,
       6,
       3,
       2,
       {{"1", 3, 2, true},
        {"2", -3, 2, true},
        {"3", 0, 0, false},
        {"4", 0, 0, false},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
      {"offset line only touches",
       0,
       7,
       3,
       2,
       {{"1", 0, 2, true},
        {"2", 0, 0, false},
        {"3", 0, 0, false},
        {"4", 0, 0, false},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 8; ++n) {
      // The line is always the X axis from (0, 0) to (10, 0).
      RitObjekt o = TanArc2LinArc(k, 0, 0, 10, 0, c.cx, c.cy, c.rc, c.r, n);
      ExpectCircle(k, o, c.want[n - 1]);
      if (c.want[n - 1].found) {
        EXPECT_EQ(o.R, c.r) << "radius as passed";
      }
    }
  }
}

TEST_F(Construct, TanArc2ArcSignTable) {
  // h: centres 30 apart, each 20 from the new centre, so h = sqrt(20^2 - 15^2). sy: from x^2 + y^2
  // = 15^2 and (x - 10)^2 + y^2 = 7^2 we get x = 13.8, and sy is the matching y.
  const double h = std::sqrt(400 - 225.0);  // 20 from both centres 30 apart
  const double sy = std::sqrt(225 - 13.8 * 13.8);
  struct {
    const char* name;
    double a[3], b[3], r;
    CircleCase want[8];
  } cases[] = {
      {"equal circles, one answer twice",
       {0, 0, 10},
       {40, 0, 10},
       10,
       {{"1", 20, 0, true},
        {"2", 20, 0, true},
        {"3", 0, 0, false},
        {"4", 0, 0, false},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
      {"equal circles closer",
       {0, 0, 10},
       {30, 0, 10},
       10,
       {{"1", 15, h, true},
        {"2", 15, -h, true},
        {"3", 0, 0, false},
        {"4", 0, 0, false},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
      {"inside the large circle, outside the small one",
       {0, 0, 20},
       {10, 0, 2},
       5,
       {{"1", 0, 0, false},
        {"2", 0, 0, false},
        {"3", 13.8, sy, true},
        {"4", 13.8, -sy, true},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
      {"the same circle twice",
       {5, 5, 10},
       {5, 5, 10},
       3,
       {{"1", 0, 0, false},
        {"2", 0, 0, false},
        {"3", 0, 0, false},
        {"4", 0, 0, false},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
      {"centres a rounding error apart",
       {5, 5, 10},
       {5 + 1e-9, 5, 10},
       3,
       {{"1", 0, 0, false},
        {"2", 0, 0, false},
        {"3", 0, 0, false},
        {"4", 0, 0, false},
        {"5", 0, 0, false},
        {"6", 0, 0, false},
        {"7", 0, 0, false},
        {"8", 0, 0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 8; ++n) {
      RitObjekt o = TanArc2Arc(k, c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2], c.r, n);
      ExpectCircle(k, o, c.want[n - 1]);
      if (c.want[n - 1].found) {
        EXPECT_EQ(o.R, c.r);
      }
    }
  }
  // Unlike ParallellLine, this leaves trace entry 1 empty.
  EXPECT_EQ(ct.CallTrace[1].Name, "") << "TanArc2Arc keeps no trace entry";
}

TEST_F(Construct, Arc2ptBothSidesOfTheChord) {
  struct {
    const char* name;
    double x1, y1, x2, y2, r;
    CircleCase n0, n1;
  } cases[] = {
      {"r 13", 0, 0, 10, 0, 13, {"", 5, -12, true}, {"", 5, 12, true}},
      {"r 13, points swapped", 10, 0, 0, 0, 13, {"", 5, -12, true}, {"", 5, 12, true}},
      {"diameter", 0, 0, 10, 0, 5, {"", 5, 0, true}, {"", 5, 0, true}},
      {"diameter within the tolerance", 0, 0, 10 + 1e-7, 0, 5, {"", 5, 0, true}, {"", 5, 0, true}},
      {"too short a radius", 0, 0, 10, 0, 4, {"", 0, 0, false}, {"", 0, 0, false}},
      {"vertical chord: right, then left", 0, 0, 0, 10, 13, {"", 12, 5, true}, {"", -12, 5, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RitObjekt o = Arc2pt(k, c.x1, c.y1, c.x2, c.y2, c.r, 0);
    ExpectCircle(k, o, c.n0);
    if (c.n0.found) {
      EXPECT_EQ(o.R, c.r);
    }
    ExpectCircle(k, Arc2pt(k, c.x1, c.y1, c.x2, c.y2, c.r, 1), c.n1);
  }
}

TEST_F(Construct, TanArc2ArcptThroughThePoint) {
  // The centre lies 5 from (0, 15) and 15 from the origin. So 30y - 225 = 200, y = 15 - 5/6, and
  // x^2 = 225 - y^2 = 875 / 36.
  const double x = 5 * std::sqrt(35.0) / 6, y = 15 - 5.0 / 6;  // r 5 from (0,15), 15 from O
  struct {
    const char* name;
    double px, py;
    CircleCase want[4];
  } cases[] = {
      {"above the circle", 0, 15, {{"1", x, y, true}, {"2", 0, 0, false}, {"3", -x, y, true}, {"4", 0, 0, false}}},
      {"touching point straight out",
       20,
       0,
       {{"1", 15, 0, true}, {"2", 0, 0, false}, {"3", 15, 0, true}, {"4", 0, 0, false}}},
      {"at the centre", 0, 0, {{"1", 0, 0, false}, {"2", 0, 0, false}, {"3", 0, 0, false}, {"4", 0, 0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 4; ++n) {
      RitObjekt o = TanArc2Arcpt(k, 0, 0, 10, c.px, c.py, 5, n);
      ExpectCircle(k, o, c.want[n - 1]);
      if (c.want[n - 1].found) {
        EXPECT_EQ(o.R, 5);
      }
    }
  }
  // Inside the circle: solutions 2 and 4 touch it from inside.
  RitObjekt o = TanArc2Arcpt(k, 0, 0, 10, 0, 2, 4, 2);
  ASSERT_FALSE(k.NoSolution);
  EXPECT_NEAR(std::hypot(o.CX, o.CY), 6, Tol);
  EXPECT_NEAR(std::hypot(o.CX, o.CY - 2), 4, Tol);
}

// Centres lie r = 2 from the X axis and 2 from the point. R stays 0 because only the centre is
// filled in.
TEST_F(Construct, TanArc2LinPtCentresOnly) {
  struct {
    const char* name;
    double px, py;
    CircleCase want[2];
  } cases[] = {
      {"on the line: one each side", 3, 0, {{"1", 3, 2, true}, {"2", 3, -2, true}}},
      {"r above: ahead and behind", 0, 2, {{"1", 2, 2, true}, {"2", -2, 2, true}}},
      {"r below: ahead and behind", 0, -2, {{"1", 2, -2, true}, {"2", -2, -2, true}}},
      {"2r away: one circle twice", 0, 4, {{"1", 0, 2, true}, {"2", 0, 2, true}}},
      {"2r away within the tolerance", 0, 4 + 1e-9, {{"1", 0, 2, true}, {"2", 0, 2, true}}},
      {"too far", 0, 5, {{"1", 0, 0, false}, {"2", 0, 0, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= 2; ++n) {
      RitObjekt o = TanArc2LinPt(k, c.px, c.py, 2, 0, 0, 10, 0, n);
      ExpectCircle(k, o, c.want[n - 1]);
      EXPECT_EQ(o.R, 0);
    }
  }
}

TEST_F(Construct, Arc3ptCircumcircle) {
  struct {
    const char* name;
    double p[6];
    CircleCase want;
    double r;
  } cases[] = {
      {"right angle", {0, 0, 2, 0, 0, 2}, {"", 1, 1, true}, std::sqrt(2.0)},
      {"right angle, other order", {0, 2, 0, 0, 2, 0}, {"", 1, 1, true}, std::sqrt(2.0)},
      {"half circle", {0, 0, 10, 0, 5, 5}, {"", 5, 0, true}, 5},
      {"three equal X", {1, 0, 1, 5, 1, 9}, {"", 0, 0, false}, 0},
      {"three equal Y", {0, 3, 5, 3, 9, 3}, {"", 0, 0, false}, 0},
      {"on a sloping line", {0, 0, 1, 1, 2, 2}, {"", 0, 0, false}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RitObjekt o = Arc3pt(k, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
    ExpectCircle(k, o, c.want);
    if (c.want.found) {
      EXPECT_NEAR(o.R, c.r, Tol);
    }
  }
  EXPECT_EQ(ReportsShown(), 0) << "collinear points are no failure";
}

// Arithmetic beyond the double range ends as NoSolution, never in a record.
TEST_F(Construct, OverflowIsNoSolution) {
  // Centres at -big and +big, so their difference overflows to infinity.
  const double big = std::numeric_limits<double>::max() / 2;
  TanLin2Arc(k, -big, 0, 1, big, 0, 1, 1);
  EXPECT_TRUE(k.NoSolution);
  // The second line leans 1e-7 off the first, so a centre huge r off both overflows. CX stays 0.
  RitObjekt o = TanArc2Lin(k, 0, 0, 1, 0, 0, 0, 1, 1e-7, big, 1);
  EXPECT_TRUE(k.NoSolution);
  EXPECT_EQ(o.CX, 0);
  TanArc2Arcpt(k, 0, 0, 10, 20, 0, 0, 1);  // r 0: no circle through the point
  EXPECT_TRUE(k.NoSolution);
  EXPECT_EQ(ReportsShown(), 0);
}

}  // namespace
