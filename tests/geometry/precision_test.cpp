// Accuracy of the intersections and of the constructions built on them,
// against references in long double on random ordinary and near-degenerate
// inputs, with the inputs that once went wrong as fixed rows.
//
// For each input the reference also measures its sensitivity: how far the
// answer moves when one coordinate changes by one unit in the last place. A
// point must lie within max(1e-9, 1000 * sensitivity) of the reference, and
// as near its objects (more only for points too far out for doubles to hold
// 1e-9). The number of points must be the reference's, except for
// inputs within a hair of a tolerance boundary (touching, parallel, on one
// line), where either side is right.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "geometry/construct.h"
#include "geometry/geom.h"
#include "support/kernel_fixture.h"

namespace {

using LD = long double;

constexpr LD Tol = 1e-5;  // the kernel's IsEqual tolerance
constexpr LD Inf = std::numeric_limits<LD>::infinity();

struct P2 {
  LD x = 0, y = 0;
};
LD Dist(P2 a, P2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A reference answer: up to two points, in the kernel's numbering, and how
// far the deciding quantity lies from its tolerance boundary.
struct Answer {
  int count = 0;
  P2 p[2];
  LD edge = Inf;
};

// ---------------------------------------------------------------------------
// References. They follow the contracts of geom.h and construct.h, in long
// double and where possible by another route than the kernel's.

// Line through p1, p2 and circle (c, r): roots of the quadratic in the
// parameter along p2 - p1. `vertical` picks the numbering (Pt[1] ahead in +Y
// instead of +X).
Answer RefLin2Arc(LD cx, LD cy, LD r, LD x1, LD y1, LD x2, LD y2, bool vertical) {
  Answer a;
  LD dx = x2 - x1, dy = y2 - y1;
  if ((dx == 0 && dy == 0) || r == 0) return a;
  LD lead = vertical ? dy : dx, other = vertical ? dx : dy;
  if (lead < 0 || (lead == 0 && other < 0)) dx = -dx, dy = -dy;
  LD L2 = dx * dx + dy * dy;
  LD wx = x1 - cx, wy = y1 - cy;
  LD cr = dx * wy - dy * wx, dw = dx * wx + dy * wy;
  LD dist = std::fabs(cr) / std::sqrt(L2), ar = std::fabs(r);
  a.edge = std::fabs(std::fabs(dist - ar) - Tol);
  if (std::fabs(dist - ar) < Tol) {
    a.count = 1;
    a.p[0] = {x1 - dw / L2 * dx, y1 - dw / L2 * dy};
  } else if (dist < ar) {
    LD sq = std::sqrt(L2 * ar * ar - cr * cr);
    LD t1 = (-dw + sq) / L2, t2 = (-dw - sq) / L2;
    a.count = 2;
    a.p[0] = {x1 + t1 * dx, y1 + t1 * dy};
    a.p[1] = {x1 + t2 * dx, y1 + t2 * dy};
  }
  return a;
}

// Two circles: the angles of the law of cosines at the left centre.
Answer RefArc2Arc(double x1, double y1, double r1, double x2, double y2, double r2) {
  Answer a;
  if ((x1 == x2 && y1 == y2) || r1 == 0 || r2 == 0) return a;
  LD ax = x1, ay = y1, ra = r1, bx = x2, by = y2, rb = r2;
  if (x2 < x1) std::swap(ax, bx), std::swap(ay, by), std::swap(ra, rb);
  LD d = std::hypot(bx - ax, by - ay), phi = std::atan2(by - ay, bx - ax);
  LD S = ra + rb, D = std::fabs(ra - rb);
  LD cosa = (d * d + ra * ra - rb * rb) / (2 * ra * d);
  a.edge = std::fmin(std::fabs(std::fabs(d - S) - Tol), std::fabs(std::fabs(d - D) - Tol));
  auto onB = [&](LD theta) {
    a.count = 1;
    a.p[0] = {bx + rb * std::cos(theta), by + rb * std::sin(theta)};
  };
  if (std::fabs(d - S) < Tol) {
    onB(cosa > 0 ? phi + std::acos(LD(-1)) : phi);
  } else if (S < d) {
  } else if (std::fabs(d - D) < Tol) {
    onB(cosa < 0 ? phi + std::acos(LD(-1)) : phi);
  } else if (d > D) {
    LD al = std::acos(std::fmax(LD(-1), std::fmin(LD(1), cosa)));
    a.count = 2;
    a.p[0] = {ax + ra * std::cos(phi + al), ay + ra * std::sin(phi + al)};
    a.p[1] = {ax + ra * std::cos(phi - al), ay + ra * std::sin(phi - al)};
  }
  return a;
}

// Two lines, by Cramer's rule on the raw directions.
Answer RefLin2Lin(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  Answer a;
  LD dx1 = LD(x2) - x1, dy1 = LD(y2) - y1, dx2 = LD(x4) - x3, dy2 = LD(y4) - y3;
  LD l1 = std::hypot(dx1, dy1), l2 = std::hypot(dx2, dy2);
  if (l1 == 0 || l2 == 0) return a;
  LD det = dx1 * dy2 - dy1 * dx2, sine = det / (l1 * l2);
  a.edge = std::fabs(std::fabs(sine) - Tol);
  if (std::fabs(sine) < Tol) return a;
  LD t = ((LD(x3) - x1) * dy2 - (LD(y3) - y1) * dx2) / det;
  a.count = 1;
  a.p[0] = {x1 + t * dx1, y1 + t * dy1};
  return a;
}

// Circle through three points: p[0] the centre, p[1].x the radius. The
// centre walks along the bisector of P1P2 until it is as far from P3.
Answer RefArc3pt(double x1, double y1, double x2, double y2, double x3, double y3) {
  Answer a;
  LD bx = LD(x2) - x1, by = LD(y2) - y1, qx = LD(x3) - x1, qy = LD(y3) - y1;
  LD ex = LD(x3) - x2, ey = LD(y3) - y2;
  LD longest = std::sqrt(std::fmax(std::fmax(bx * bx + by * by, qx * qx + qy * qy), ex * ex + ey * ey));
  if (longest == 0) return a;
  LD cross = bx * qy - by * qx;
  LD ratio = std::fabs(cross) / (longest * longest);  // height / longest side
  a.edge = std::fabs(ratio - Tol);
  if (ratio < Tol) return a;
  LD nx = -by, ny = bx;  // along the bisector of P1P2
  LD s = ((qx * qx + qy * qy) / 2 - (bx * qx + by * qy) / 2) / (nx * qx + ny * qy);
  LD cx = x1 + bx / 2 + s * nx, cy = y1 + by / 2 + s * ny;
  a.count = 1;
  a.p[0] = {cx, cy};
  a.p[1] = {std::hypot(cx - x1, cy - y1), 0};
  return a;
}

// The left normal of the slope direction (the one with dx >= 0, +Y when
// dx = 0): the side ParallellLine moves a segment to for a positive d.
P2 SlopeNormal(double x1, double y1, double x2, double y2) {
  LD dx = LD(x2) - x1, dy = LD(y2) - y1;
  if (dx == 0) return {-1, 0};
  if (dx < 0) dx = -dx, dy = -dy;
  LD l = std::hypot(dx, dy);
  return {-dy / l, dx / l};
}

// The offset line and offset circle whose meeting points are the centres of
// solution n of TanArc2LinArc, met by RefLin2Arc.
Answer RefOffsetMeet(double x1, double y1, double x2, double y2, double cx, double cy, double rc, double r,
                     int n) {
  LD ar = std::fabs(LD(r));
  LD off = n <= 4 ? ar : -ar;
  bool outer = n <= 2 || n == 5 || n == 6;
  P2 nv = SlopeNormal(x1, y1, x2, y2);
  return RefLin2Arc(cx, cy, rc + (outer ? ar : -ar), x1 + off * nv.x, y1 + off * nv.y, x2 + off * nv.x,
                    y2 + off * nv.y, std::fabs(x1 - x2) < 1e-6);
}

// Circle of radius r tangent to a line and a circle, solution n: p[0] the
// centre.
Answer RefTanArc2LinArc(double x1, double y1, double x2, double y2, double cx, double cy, double rc, double r,
                        int n) {
  Answer m = RefOffsetMeet(x1, y1, x2, y2, cx, cy, rc, r, n);
  Answer a;
  a.edge = m.edge;
  if (n % 2 == 1 && m.count >= 1) {
    a.count = 1;
    a.p[0] = m.p[0];
  } else if (n % 2 == 0 && m.count == 2) {
    a.count = 1;
    a.p[0] = m.p[1];
  }
  return a;
}

// ---------------------------------------------------------------------------
// The checker.

template <size_t N>
using In = std::array<double, N>;

// How far the reference answer moves when one input changes by one unit in
// the last place, the worst over every input and both directions. Points
// are matched to their nearest (an order that flips on such a change, as
// the circles' order on equal X does, is no movement), unless `ordered`.
template <size_t N, class Ref>
LD Sensitivity(const In<N>& in, const Answer& base, Ref ref, bool ordered) {
  LD s = 0;
  for (size_t i = 0; i < N; ++i) {
    for (double to : {-HUGE_VAL, HUGE_VAL}) {
      In<N> p = in;
      p[i] = std::nextafter(p[i], to);
      Answer a = ref(p);
      if (a.count != base.count) continue;
      for (int j = 0; j < base.count; ++j) {
        LD best = ordered ? Dist(base.p[j], a.p[j]) : Inf;
        if (!ordered)
          for (int m = 0; m < a.count; ++m) best = std::fmin(best, Dist(base.p[j], a.p[m]));
        s = std::fmax(s, best);
      }
    }
  }
  return s;
}

// Points within this distance of a reference count as the same point.
LD PointTol(LD sensitivity) { return std::fmax(LD(1e-9), 1000 * sensitivity); }

// Residual allowed for a point on its objects: as for the point itself, or a
// few units in the last place for points so far out that 1e-9 is below
// their resolution.
LD OnTol(P2 p, LD sensitivity) {
  return std::fmax(PointTol(sensitivity), LD(1e-15) * (std::fabs(p.x) + std::fabs(p.y)));
}

std::string Show(const double* v, size_t n) {
  std::string s;
  char buf[40];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%s%.17g", i ? ", " : "", v[i]);
    s += buf;
  }
  return s;
}

// Counts and worst ratios of one function's run, and the first few faults
// in full.
struct Tally {
  const char* fn;
  int cases = 0, boundary = 0, illConditioned = 0, faults = 0;
  int byCount[3] = {0, 0, 0};      // cases with no, one and two points
  LD worstPoint = 0, worstOn = 0;  // error / allowed

  template <size_t N>
  void Fault(const In<N>& in, const std::string& what) {
    if (++faults <= 8) ADD_FAILURE() << fn << "(" << Show(in.data(), N) << "): " << what;
  }
  void Summary() const {
    std::printf(
        "[ precision] %s: %d cases (%d, %d, %d with 0, 1, 2 points), %d at a tolerance "
        "boundary, %d moved over 1e-8 by one unit in the last place; worst %.3Lg of the "
        "point tolerance, %.3Lg of the on-object tolerance\n",
        fn, cases, byCount[0], byCount[1], byCount[2], boundary, illConditioned, worstPoint, worstOn);
    EXPECT_EQ(faults, 0) << fn;
  }
};

// Compares `got` (count and points) with the reference for the input, and
// runs `on` (the residuals of a point on its objects) for every point.
template <size_t N, class Ref, class On>
void Check(Tally& t, const In<N>& in, int count, const P2* got, bool noSolution, Ref ref, On on,
           bool ordered = false) {
  ++t.cases;
  for (int j = 0; j < count; ++j)
    if (!std::isfinite(double(got[j].x)) || !std::isfinite(double(got[j].y)))
      return t.Fault(in, "a point is not finite");
  if (noSolution != (count == 0)) return t.Fault(in, "NoSolution disagrees with the count");
  Answer want = ref(in);
  ++t.byCount[want.count];
  if (want.edge < 1e-9) {
    ++t.boundary;
    if (count != want.count) return;
  }
  if (count != want.count)
    return t.Fault(in, std::to_string(count) + " points, want " + std::to_string(want.count));
  LD sens = Sensitivity(in, want, ref, ordered);
  if (sens >= 1e-8) ++t.illConditioned;
  LD tol = PointTol(sens);
  for (int j = 0; j < count; ++j) {
    LD e = Dist(got[j], want.p[j]);
    t.worstPoint = std::fmax(t.worstPoint, e / tol);
    if (!(e <= tol)) {
      char buf[256];
      std::snprintf(buf, sizeof buf,
                    "point %d is (%.17Lg, %.17Lg), want (%.17Lg, %.17Lg): %.3Lg off, allowed %.3Lg", j + 1,
                    got[j].x, got[j].y, want.p[j].x, want.p[j].y, e, tol);
      t.Fault(in, buf);
    }
    LD res = on(in, got[j], j), onTol = OnTol(got[j], sens);
    t.worstOn = std::fmax(t.worstOn, res / onTol);
    if (!(res <= onTol)) {
      char buf[120];
      std::snprintf(buf, sizeof buf, "point %d lies %.3Lg off its objects", j + 1, res);
      t.Fault(in, buf);
    }
  }
}

// Distance of p from the infinite line through (x1, y1) and (x2, y2).
LD OffLine(P2 p, LD x1, LD y1, LD x2, LD y2) {
  LD dx = x2 - x1, dy = y2 - y1;
  return std::fabs((p.x - x1) * dy - (p.y - y1) * dx) / std::hypot(dx, dy);
}
// Distance of p from the circle (cx, cy, |r|).
LD OffCircle(P2 p, LD cx, LD cy, LD r) { return std::fabs(std::hypot(p.x - cx, p.y - cy) - std::fabs(r)); }

P2 ToP2(const GeoPoint& g) { return {g.X, g.Y}; }

// ---------------------------------------------------------------------------
// Random inputs: a fixed seed, so a fault found is found again.

struct Rand {
  std::mt19937_64 g{20261215};
  double U(double a, double b) { return a + (b - a) * double(g() >> 11) * 0x1p-53; }
  double LogU(double lo, double hi) { return std::exp(U(std::log(lo), std::log(hi))); }
  double Sign() { return (g() & 1) ? 1 : -1; }
  int Pick(int n) { return int(g() % uint64_t(n)); }
  double Angle() { return U(-3.14159265358979, 3.14159265358979); }
};

constexpr int CasesPerFunction = 6000;

struct Precision : KernelFixture {
  Rand rnd;
};

// Line-circle inputs, as (cx, cy, r, x1, y1, x2, y2).
In<7> LineCircleCase(Rand& g, int kind) {
  double cx = g.U(-1000, 1000), cy = g.U(-1000, 1000);
  double r = kind == 4 ? g.LogU(1e-4, 1) : g.LogU(0.01, 1000);
  double h;  // distance of the line from the centre
  switch (kind) {
    case 1: h = r + g.Sign() * g.LogU(1e-13, 1e-2); break;  // near touching
    default: h = g.U(0, 1.3 * r); break;
  }
  double th = g.Angle();
  if (kind == 2) th = g.Sign() * 1.5707963267948966 + g.Sign() * g.LogU(1e-13, 1e-4);          // steep
  if (kind == 3) th = (g.Sign() > 0 ? 0 : 3.14159265358979) + g.Sign() * g.LogU(1e-13, 1e-4);  // flat
  double ux = std::cos(th), uy = std::sin(th);
  double fx = cx - h * uy, fy = cy + h * ux;                         // the foot
  double len = kind == 5 ? g.LogU(1e-8, 1e-2) : g.LogU(1e-2, 1000);  // 5: a short segment
  double t1 = g.U(-len, len), t2 = t1 + g.Sign() * len;
  return {cx, cy, r, fx + t1 * ux, fy + t1 * uy, fx + t2 * ux, fy + t2 * uy};
}

Answer RefLin2ArcIn(const In<7>& v) {
  return RefLin2Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], std::fabs(v[3] - v[5]) < 1e-6);
}

void RunLin2Arc(Kernel& k, Tally& t, const In<7>& v) {
  IntersectResult r = Lin2ArcIntersec(k, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  P2 got[2] = {ToP2(r.Pt[1]), ToP2(r.Pt[2])};
  Check(t, v, r.Count, got, k.NoSolution, RefLin2ArcIn, [](const In<7>& in, P2 p, int) {
    return std::fmax(OffLine(p, in[3], in[4], in[5], in[6]),
                     RefLin2ArcIn(in).count == 1 ? 0 : OffCircle(p, in[0], in[1], in[2]));
  });
}

// The reported faults of the line-circle intersection and of the tangent
// circles built on it.
TEST_F(Precision, Lin2ArcSteepLinesKeepTheirPoints) {
  struct {
    const char* name;
    In<7> v;
    int count;
    double p1x, p1y, p2x, p2y;  // by hand, to 1e-5
  } rows[] = {
      {"1000 long, 1.1e-6 across", {0, 0, 5, 3, -1000, 3.0000011, 1000}, 2, 3.00000055, 4, 3.00000055, -4},
      {"10 long, 2e-6 across", {0, 0, 5, 3, -10, 3.000002, 10}, 2, 3.000001, 4, 3.000001, -4},
      {"steeper than any slope", {0, 0, 5, 0, 0, 1, 1e300}, 2, 0, 5, 0, -5},
      {"tangent within 0.99e-5", {0, 0, 5, -1, 5 + 0.99e-5, 1, 5 + 0.99e-5}, 1, 0, 5 + 0.99e-5, 0, 0},
      {"tangent, steep", {0, 0, 5, 5, -1000, 5.0000011, 1000}, 1, 5.00000055, 0, 0, 0},
      {"1.01e-5 outside", {0, 0, 5, -1, 5 + 1.01e-5, 1, 5 + 1.01e-5}, 0, 0, 0, 0, 0},
      {"1.01e-5 inside: two points",
       {0, 0, 5, 1, 5 - 1.01e-5, -1, 5 - 1.01e-5},
       2,
       std::sqrt(1.01e-4 - 1.0201e-10),
       5 - 1.01e-5,
       -std::sqrt(1.01e-4 - 1.0201e-10),
       5 - 1.01e-5},
  };
  Tally t{"Lin2ArcIntersec"};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    const In<7>& v = c.v;
    IntersectResult r = Lin2ArcIntersec(k, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    ASSERT_EQ(r.Count, c.count);
    EXPECT_EQ(k.NoSolution, c.count == 0);
    if (c.count >= 1) {
      EXPECT_NEAR(r.Pt[1].X, c.p1x, 1e-5);
      EXPECT_NEAR(r.Pt[1].Y, c.p1y, 1e-5);
    }
    if (c.count == 2) {
      EXPECT_NEAR(r.Pt[2].X, c.p2x, 1e-5);
      EXPECT_NEAR(r.Pt[2].Y, c.p2y, 1e-5);
    }
    RunLin2Arc(k, t, v);
  }
  EXPECT_EQ(t.faults, 0);
}

TEST_F(Precision, Lin2ArcAgainstReference) {
  Tally t{"Lin2ArcIntersec"};
  for (int i = 0; i < CasesPerFunction; ++i) RunLin2Arc(k, t, LineCircleCase(rnd, i % 6));
  t.Summary();
}

// (x1, y1, x2, y2, cx, cy, rc, r) and the eight solutions.
void RunTanArc2LinArc(Kernel& k, Tally& t, const In<8>& v) {
  for (int n = 1; n <= 8; ++n) {
    RitObjekt o = TanArc2LinArc(k, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], n);
    P2 got[1] = {{o.CX, o.CY}};
    auto ref = [n](const In<8>& in) {
      return RefTanArc2LinArc(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], n);
    };
    // The centre lies |r| from the line; from the circle's centre rc +- |r|
    // too, unless the offset line only touches the offset circle.
    auto on = [n](const In<8>& in, P2 p, int) -> LD {
      LD ar = std::fabs(LD(in[7]));
      LD line = std::fabs(OffLine(p, in[0], in[1], in[2], in[3]) - ar);
      if (RefOffsetMeet(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], n).count != 2) return line;
      bool outer = n <= 2 || n == 5 || n == 6;
      return std::fmax(line, OffCircle(p, in[4], in[5], in[6] + (outer ? ar : -ar)));
    };
    Check(t, v, k.NoSolution ? 0 : 1, got, k.NoSolution, ref, on);
    if (!k.NoSolution) {
      EXPECT_EQ(o.R, v[7]);
    }
  }
}

TEST_F(Precision, TanArc2LinArcSteepLines) {
  // The line x = 3 (nearly) and the circle (20, 0, 5): no circle of radius 2
  // touches both.
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    TanArc2LinArc(k, 3, -1000, 3.0000011, 1000, 20, 0, 5, 2, n);
    EXPECT_TRUE(k.NoSolution);
  }
  // At x = 12 the offset line x = 14 (offset -2) cuts the grown circle of
  // radius 7 at y = +-sqrt(13); the offset line x = 10 and the shrunk circle
  // of radius 3 stay apart.
  const double h = std::sqrt(13.0);
  struct {
    int n;
    bool found;
    double cx, cy;
  } rows[] = {{1, false, 0, 0}, {2, false, 0, 0},  {3, false, 0, 0}, {4, false, 0, 0},
              {5, true, 14, h}, {6, true, 14, -h}, {7, false, 0, 0}, {8, false, 0, 0}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.n);
    RitObjekt o = TanArc2LinArc(k, 12, -1000, 12.0000011, 1000, 20, 0, 5, 2, c.n);
    ASSERT_EQ(k.NoSolution, !c.found);
    if (!c.found) continue;
    EXPECT_NEAR(o.CX, c.cx, 1e-6);
    EXPECT_NEAR(o.CY, c.cy, 1e-6);
  }
  Tally t{"TanArc2LinArc"};
  RunTanArc2LinArc(k, t, {3, -1000, 3.0000011, 1000, 20, 0, 5, 2});
  RunTanArc2LinArc(k, t, {12, -1000, 12.0000011, 1000, 20, 0, 5, 2});
  RunTanArc2LinArc(k, t, {3, -10, 3.000002, 10, 7, 0, 2, 1});
  EXPECT_EQ(t.faults, 0);
}

TEST_F(Precision, TanArc2LinArcAgainstReference) {
  Tally t{"TanArc2LinArc"};
  for (int i = 0; i < CasesPerFunction / 8; ++i) {
    In<7> lc = LineCircleCase(rnd, i % 6);
    double r = rnd.LogU(0.01, 0.7 * lc[2] + 0.01);
    // The line moved so that one offset line passes near the offset circle.
    RunTanArc2LinArc(k, t, {lc[3], lc[4], lc[5], lc[6], lc[0], lc[1], lc[2], rnd.Sign() * r});
  }
  t.Summary();
}

// Circle-circle inputs, as (x1, y1, r1, x2, y2, r2).
In<6> CircleCircleCase(Rand& g, int kind) {
  double ax = g.U(-1000, 1000), ay = g.U(-1000, 1000);
  double ra = kind == 5 ? g.LogU(1e-4, 0.1) : g.LogU(0.01, 1000);
  double rb = kind == 5 ? g.LogU(1e-4, 0.1) : g.LogU(0.01, 1000);
  if (kind == 4) ra = g.U(100, 1000), rb = g.Pick(2) ? ra : ra * (1 + g.Sign() * g.LogU(1e-12, 1e-3));
  double S = ra + rb, D = std::fabs(ra - rb);
  double d;
  switch (kind) {
    case 1: d = S + g.Sign() * g.LogU(1e-13, 1e-2); break;             // touching outside
    case 2: d = std::fabs(D + g.Sign() * g.LogU(1e-13, 1e-2)); break;  // touching inside
    case 4: d = g.LogU(1e-4, 1); break;                                // large, close
    default: d = g.U(0.9 * D, 1.1 * S); break;
  }
  double th = g.Angle();
  if (kind == 3) {  // centres on nearly the same X
    double dx = g.Sign() * g.LogU(1e-10, 1e-4);
    return {ax, ay, ra, ax + dx, ay + g.Sign() * std::sqrt(std::fmax(d * d - dx * dx, 1e-6)), rb};
  }
  return {ax, ay, ra, ax + d * std::cos(th), ay + d * std::sin(th), rb};
}

Answer RefArc2ArcIn(const In<6>& v) { return RefArc2Arc(v[0], v[1], v[2], v[3], v[4], v[5]); }

void RunArc2Arc(Kernel& k, Tally& t, const In<6>& v) {
  IntersectResult r = Arc2ArcIntersect(k, v[0], v[1], v[2], v[3], v[4], v[5]);
  P2 got[2] = {ToP2(r.Pt[1]), ToP2(r.Pt[2])};
  Check(t, v, r.Count, got, k.NoSolution, RefArc2ArcIn, [](const In<6>& in, P2 p, int) {
    // A touching point lies on one circle and within the tolerance of the other.
    LD a = OffCircle(p, in[0], in[1], in[2]), b = OffCircle(p, in[3], in[4], in[5]);
    return RefArc2ArcIn(in).count == 1 ? std::fmin(a, b) : std::fmax(a, b);
  });
}

TEST_F(Precision, Arc2ArcCentresOnNearlyEqualX) {
  // Radius 400, centres 0.12 apart and 5e-6 apart in X: the centre line is
  // 4.2e-5 off the vertical, which moves the points 0.017 along the arcs.
  const double d = std::sqrt(0.12 * 0.12 + 5e-6 * 5e-6);
  const double h = std::sqrt(400.0 * 400.0 - d * d / 4), ex = 5e-6 / d, ey = 0.12 / d;
  const double lx = 2.5e-6 - h * ey, ly = 0.06 + h * ex, rx = 2.5e-6 + h * ey, ry = 0.06 - h * ex;
  struct {
    const char* name;
    In<6> v;
    double p1x, p1y, p2x, p2y;
  } rows[] = {
      {"left circle first", {0, 0, 400, 5e-6, 0.12, 400}, lx, ly, rx, ry},
      {"right circle first: the same order", {5e-6, 0.12, 400, 0, 0, 400}, lx, ly, rx, ry},
      {"equal X: straight up", {0, 0, 400, 0, 0.12, 400}, -h, 0.06, h, 0.06},
  };
  Tally t{"Arc2ArcIntersect"};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    const In<6>& v = c.v;
    IntersectResult r = Arc2ArcIntersect(k, v[0], v[1], v[2], v[3], v[4], v[5]);
    ASSERT_EQ(r.Count, 2);
    EXPECT_NEAR(r.Pt[1].X, c.p1x, 1e-9);
    EXPECT_NEAR(r.Pt[1].Y, c.p1y, 1e-9);
    EXPECT_NEAR(r.Pt[2].X, c.p2x, 1e-9);
    EXPECT_NEAR(r.Pt[2].Y, c.p2y, 1e-9);
    RunArc2Arc(k, t, v);
  }
  EXPECT_EQ(t.faults, 0);
}

TEST_F(Precision, Arc2ArcAgainstReference) {
  Tally t{"Arc2ArcIntersect"};
  for (int i = 0; i < CasesPerFunction; ++i) RunArc2Arc(k, t, CircleCircleCase(rnd, i % 6));
  t.Summary();
}

// Line-line inputs, as (x1, y1, x2, y2, x3, y3, x4, y4).
In<8> LineLineCase(Rand& g, int kind) {
  if (kind == 0) {
    In<8> v;
    for (double& x : v) x = g.U(-1000, 1000);
    return v;
  }
  double px = g.U(-1000, 1000), py = g.U(-1000, 1000);  // near the crossing
  double a1 = g.Angle(), a2 = g.Angle();
  if (kind == 2) a2 = a1 + g.Sign() * g.LogU(1e-9, 1e-2);  // nearly parallel
  if (kind == 3) a1 = 1.5707963267948966 + g.Sign() * g.LogU(1e-13, 1e-4), a2 = g.Pick(2) ? 0 : a2;
  double len = kind == 1 ? g.LogU(1e-6, 0.1) : g.LogU(1e-2, 1000);
  auto seg = [&](double a, double* out) {
    double t1 = g.U(-2 * len, len), t2 = t1 + g.Sign() * len;
    double ox = px + g.U(-1, 1) * len * 1e-3, oy = py + g.U(-1, 1) * len * 1e-3;
    out[0] = ox + t1 * std::cos(a), out[1] = oy + t1 * std::sin(a);
    out[2] = ox + t2 * std::cos(a), out[3] = oy + t2 * std::sin(a);
  };
  In<8> v;
  seg(a1, &v[0]);
  seg(a2, &v[4]);
  return v;
}

Answer RefLin2LinIn(const In<8>& v) { return RefLin2Lin(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }

void RunLin2Lin(Kernel& k, Tally& t, const In<8>& v) {
  GeoPoint p = Lin2LinIntersec(k, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  P2 got[1] = {ToP2(p)};
  Check(t, v, k.NoSolution ? 0 : 1, got, k.NoSolution, RefLin2LinIn, [](const In<8>& in, P2 q, int) {
    return std::fmax(OffLine(q, in[0], in[1], in[2], in[3]), OffLine(q, in[4], in[5], in[6], in[7]));
  });
  if (k.NoSolution) {
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
  }
}

TEST_F(Precision, Lin2LinParallelByAngle) {
  struct {
    const char* name;
    In<8> v;
    bool found;
    double x, y;
  } rows[] = {
      {"short segments at 60 degrees", {0, 0, 0.003, 0, 0.001, -0.001, 0.0025, 0.0016}, true, 0.001 * 41 / 26, 0},
      {"long segments 5e-6 apart in angle", {0, 0, 1000, 0, 0, 1, 1000, 1.005}, false, 0, 0},
      {"long segments 2e-5 apart in angle", {0, 0, 1000, 0, 0, 1, 1000, 1.02}, true, -50000, 0},
  };
  Tally t{"Lin2LinIntersec"};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    const In<8>& v = c.v;
    GeoPoint p = Lin2LinIntersec(k, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    ASSERT_EQ(k.NoSolution, !c.found);
    EXPECT_NEAR(p.X, c.x, 1e-9 * (1 + std::fabs(c.x)));
    EXPECT_NEAR(p.Y, c.y, 1e-9);
    RunLin2Lin(k, t, v);
  }
  EXPECT_EQ(t.faults, 0);
}

TEST_F(Precision, Lin2LinAgainstReference) {
  Tally t{"Lin2LinIntersec"};
  for (int i = 0; i < CasesPerFunction; ++i) RunLin2Lin(k, t, LineLineCase(rnd, i % 4));
  t.Summary();
}

// Three-point inputs, as (x1, y1, x2, y2, x3, y3).
In<6> ThreePointCase(Rand& g, int kind) {
  In<6> v;
  switch (kind) {
    case 1: {  // a thin triangle: P2 near the line P1P3
      double x1 = g.U(-1000, 1000), y1 = g.U(-1000, 1000), x3 = g.U(-1000, 1000), y3 = g.U(-1000, 1000);
      double L = std::hypot(x3 - x1, y3 - y1), t = g.U(0, 1), h = g.Sign() * g.LogU(1e-8, 0.1) * L;
      v = {x1, y1, x1 + t * (x3 - x1) - h * (y3 - y1) / L, y1 + t * (y3 - y1) + h * (x3 - x1) / L, x3, y3};
      break;
    }
    case 2: {  // a small triangle far out
      double cx = g.U(-1000, 1000), cy = g.U(-1000, 1000), s = g.LogU(1e-5, 1);
      for (int i = 0; i < 3; ++i) v[2 * i] = cx + g.U(-s, s), v[2 * i + 1] = cy + g.U(-s, s);
      break;
    }
    case 3: {  // a short arc of a circle, its three X (or Y) within 1e-5
      double cx = g.U(-1000, 1000), cy = g.U(-1000, 1000), R = g.LogU(1, 1000);
      double span = std::sqrt(2e-5 / R) * g.U(0.1, 1), base = g.Pick(4) * 1.5707963267948966;
      for (int i = 0; i < 3; ++i) {
        double a = base + span * (i - 1) + g.U(-0.1, 0.1) * span;
        v[2 * i] = cx + R * std::cos(a), v[2 * i + 1] = cy + R * std::sin(a);
      }
      break;
    }
    default:
      for (double& x : v) x = g.U(-1000, 1000);
  }
  return v;
}

Answer RefArc3ptIn(const In<6>& v) { return RefArc3pt(v[0], v[1], v[2], v[3], v[4], v[5]); }

void RunArc3pt(Kernel& k, Tally& t, const In<6>& v) {
  RitObjekt o = Arc3pt(k, v[0], v[1], v[2], v[3], v[4], v[5]);
  P2 got[2] = {{o.CX, o.CY}, {o.R, 0}};
  Check(
      t, v, k.NoSolution ? 0 : 1, got, k.NoSolution, RefArc3ptIn,
      [&](const In<6>& in, P2 p, int j) -> LD {
        if (j == 1) return 0;
        LD res = 0;
        for (int i = 0; i < 3; ++i) res = std::fmax(res, OffCircle({in[2 * i], in[2 * i + 1]}, p.x, p.y, o.R));
        return res;
      },
      true);
}

TEST_F(Precision, Arc3ptCollinearByHeight) {
  struct {
    const char* name;
    In<6> v;
    bool found;
    double cx, cy, r;
  } rows[] = {
      {"three X within 1e-5", {0, 0, 5e-6, 0.01, 0, 0.02}, true, -9.9999975, 0.01, 10.0000025},
      {"three Y within 1e-5", {0, 0, 0.01, 5e-6, 0.02, 0}, true, 0.01, -9.9999975, 10.0000025},
      {"height 4e-6 of the side", {0, 0, 500, 0.002, 1000, 0}, false, 0, 0, 0},
      {"height 2e-5 of the side", {0, 0, 500, 0.01, 1000, 0}, true, 500, 0.01 - 12500000.005, 12500000.005},
      {"two equal points", {1, 1, 1, 1, 5, 7}, false, 0, 0, 0},
  };
  Tally t{"Arc3pt"};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    const In<6>& v = c.v;
    RitObjekt o = Arc3pt(k, v[0], v[1], v[2], v[3], v[4], v[5]);
    ASSERT_EQ(k.NoSolution, !c.found);
    if (!c.found) continue;
    EXPECT_NEAR(o.CX, c.cx, 1e-9 * (1 + std::fabs(c.r)));
    EXPECT_NEAR(o.CY, c.cy, 1e-9 * (1 + std::fabs(c.r)));
    EXPECT_NEAR(o.R, c.r, 1e-9 * (1 + std::fabs(c.r)));
    RunArc3pt(k, t, v);
  }
  EXPECT_EQ(t.faults, 0);
  EXPECT_EQ(ReportsShown(), 0);
}

TEST_F(Precision, Arc3ptAgainstReference) {
  Tally t{"Arc3pt"};
  for (int i = 0; i < CasesPerFunction; ++i) RunArc3pt(k, t, ThreePointCase(rnd, i % 4));
  t.Summary();
}

}  // namespace
