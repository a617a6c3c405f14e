#include "geometry/construct.h"

#include <cmath>

#include "geometry/geom.h"

namespace {

bool Finite(double v) { return std::isfinite(v); }

// Slope angle of a segment in (-pi/2, pi/2]: pi/2 when x1 == x2, else the
// direction folded onto the half-plane x > 0. Computed with atan2, so a
// near-vertical segment keeps full precision.
double SlopeAngle(double x1, double y1, double x2, double y2) {
  if (x1 == x2) return HalfPi;
  double a = std::atan2(y2 - y1, x2 - x1);
  if (a > HalfPi)
    a -= Pi;
  else if (a <= -HalfPi)
    a += Pi;
  return a;
}

// Fails the construction: NoSolution True and an all-zero record.
RitObjekt None(Kernel& k) {
  k.NoSolution = true;
  return {};
}

// The line result P1 -> P2, or no solution when a coordinate is not finite.
RitObjekt LineResult(Kernel& k, double x1, double y1, double x2, double y2) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return None(k);
  RitObjekt o;
  o.X1 = x1;
  o.Y1 = y1;
  o.X2 = x2;
  o.Y2 = y2;
  return o;
}

// The circle result, or no solution when a field is not finite.
RitObjekt CircleResult(Kernel& k, double cx, double cy, double r) {
  if (!Finite(cx) || !Finite(cy) || !Finite(r)) return None(k);
  RitObjekt o;
  o.CX = cx;
  o.CY = cy;
  o.R = r;
  return o;
}

}  // namespace

RitObjekt ParallellLine(Kernel& k, double x1, double y1, double x2, double y2, double d) {
  AddCallTrace(k.ct, "ParallellLine()");
  double a = SlopeAngle(x1, y1, x2, y2);
  double ox = -d * std::sin(a), oy = d * std::cos(a);
  RitObjekt o;
  if (Finite(ox) && Finite(oy)) {
    o.X1 = x1 + ox;
    o.Y1 = y1 + oy;
    o.X2 = x2 + ox;
    o.Y2 = y2 + oy;
  }
  if (!Finite(o.X1) || !Finite(o.Y1) || !Finite(o.X2) || !Finite(o.Y2)) return {};
  return o;
}

RitObjekt TanLin2Arc(Kernel& k, double x1, double y1, double r1, double x2, double y2, double r2, int n) {
  AddCallTrace(k.ct, "TanLin2Arc()");
  k.NoSolution = false;
  if (n < 1 || n > 4) return None(k);
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    Swap(x1, x2);
    Swap(y1, y2);
    Swap(r1, r2);
  }
  double dx = x2 - x1, dy = y2 - y1;
  double d = std::hypot(dx, dy);
  if (!Finite(d) || d <= std::fabs(r1 - r2)) return None(k);
  // Direction of the centre line from circle 1 to circle 2; dx >= 0 after the
  // ordering, so this is the slope angle, without the slope.
  double a = std::atan2(dy, dx);
  if (n <= 2) {
    double L = std::sqrt(d * d - (r2 - r1) * (r2 - r1));
    double b = std::atan2(r2 - r1, L);
    double t = n == 1 ? a + b : a - b;
    double s = n == 1 ? 1 : -1;
    double px = x1 - s * r1 * std::sin(t), py = y1 + s * r1 * std::cos(t);
    return LineResult(k, px, py, px + L * std::cos(t), py + L * std::sin(t));
  }
  double sum = r1 + r2;
  if (d <= std::fabs(sum)) return None(k);
  double Li = std::sqrt(d * d - sum * sum);
  double c = sum == 0 ? HalfPi : std::atan(Li / sum);
  double t = n == 3 ? a + c : a - c;
  double ux = std::cos(t), uy = std::sin(t);
  return LineResult(k, x1 + r1 * ux, y1 + r1 * uy, x2 - r2 * ux, y2 - r2 * uy);
}

RitObjekt TanLin2ArcPt(Kernel& k, double cx, double cy, double r, double px, double py, int n) {
  AddCallTrace(k.ct, "TanLin2ArcPt()");
  k.NoSolution = false;
  if (n < 1 || n > 2) return None(k);
  double d = std::hypot(cx - px, cy - py);
  // On the circle within the tolerance counts as on it: a snapped point lies
  // a rounding error off the circle and would give a zero-length tangent.
  if (!Finite(d) || IsEqual(d, 0) || IsEqual(d, std::fabs(r)) || d < std::fabs(r)) return None(k);
  double t = std::sqrt(d * d - r * r);
  double delta = std::atan2(r, t);
  double g = std::atan2(cy - py, cx - px);
  double ang = n == 1 ? g + delta : g - delta;
  return LineResult(k, px, py, px + t * std::cos(ang), py + t * std::sin(ang));
}

RitObjekt TanArcAngle(Kernel& k, double cx, double cy, double r, double V, double L, int n) {
  AddCallTrace(k.ct, "TanArcAngle()");
  k.NoSolution = false;
  double rr = (n == 2 || n == 4) ? -r : r;
  double LL = (n == 3 || n == 4) ? -L : L;
  double beta = Rad(V + 90);
  double v = Rad(V);
  double tx = cx + rr * std::cos(beta), ty = cy + rr * std::sin(beta);
  return LineResult(k, tx, ty, tx + LL * std::cos(v), ty + LL * std::sin(v));
}

RitObjekt TanArc2Lin(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double r, int n) {
  AddCallTrace(k.ct, "TanArc2Lin()");
  k.NoSolution = false;
  if (n < 1 || n > 4) return None(k);
  double ang1 = SlopeAngle(x1, y1, x2, y2), ang2 = SlopeAngle(x3, y3, x4, y4);
  // Slope angles near +pi/2 and -pi/2 are the same direction too.
  double diff = std::fabs(ang1 - ang2);
  if (diff < 1e-5 || diff > Pi - 1e-5) return None(k);
  // Crossing point of the lines through (x1, y1) along u(ang1) and through
  // (x3, y3) along u(ang2).
  double ux1 = std::cos(ang1), uy1 = std::sin(ang1);
  double ux2 = std::cos(ang2), uy2 = std::sin(ang2);
  double det = ux1 * uy2 - uy1 * ux2;
  double t = ((x3 - x1) * uy2 - (y3 - y1) * ux2) / det;
  double ix = x1 + t * ux1, iy = y1 + t * uy1;
  double b1 = 0.5 * (ang1 + ang2), b2 = b1 + HalfPi;
  double b = n <= 2 ? b1 : b2;
  double s = r / std::sin(b - ang1);
  if (n == 2 || n == 4) s = -s;
  return CircleResult(k, ix + s * std::cos(b), iy + s * std::sin(b), r);
}

RitObjekt TanArc2LinArc(Kernel& k, double x1, double y1, double x2, double y2, double cx, double cy, double rc,
                        double r, int n) {
  AddCallTrace(k.ct, "TanArc2LinArc()");
  k.NoSolution = false;
  if (n < 1 || n > 8) return None(k);
  double ar = std::fabs(r);
  RitObjekt line = ParallellLine(k, x1, y1, x2, y2, n <= 4 ? ar : -ar);
  bool outer = n <= 2 || n == 5 || n == 6;
  RitObjekt circ = OffsetArc(cx, cy, rc, outer ? ar : -ar);
  IntersectResult ir = Lin2ArcIntersec(k, circ.CX, circ.CY, circ.R, line.X1, line.Y1, line.X2, line.Y2);
  if (n % 2 == 1) {
    if (k.NoSolution || ir.Count < 1) return None(k);
    return CircleResult(k, ir.Pt[1].X, ir.Pt[1].Y, r);
  }
  if (ir.Count != 2) return None(k);
  k.NoSolution = false;
  return CircleResult(k, ir.Pt[2].X, ir.Pt[2].Y, r);
}

RitObjekt TanArc2Arc(Kernel& k, double x1, double y1, double r1, double x2, double y2, double r2, double r,
                     int n) {
  k.NoSolution = false;
  if (n < 1 || n > 8) return None(k);
  double s1 = n <= 4 ? 1 : -1;
  double s2 = (n - 1) % 4 < 2 ? 1 : -1;
  double s3 = n % 2 == 1 ? 1 : -1;
  double R2 = r2 + s1 * r, R1 = r1 + s2 * r;
  double dx = x2 - x1, dy = y2 - y1;
  double d = std::hypot(dx, dy);
  // Centres closer than the tolerance give no usable direction.
  if (!Finite(d) || IsEqual(d, 0)) return None(k);
  double dir = std::atan2(dy, dx);
  if (R1 == 0) return None(k);
  double ca = (d * d + R1 * R1 - R2 * R2) / (2 * R1 * d);
  if (!(std::fabs(ca) <= 1)) return None(k);
  double th = dir + s3 * std::acos(ca);
  return CircleResult(k, x1 + R1 * std::cos(th), y1 + R1 * std::sin(th), r);
}

RitObjekt Arc2pt(Kernel& k, double x1, double y1, double x2, double y2, double r, int n) {
  AddCallTrace(k.ct, "Arc2pt()");
  k.NoSolution = false;
  double c = std::hypot(x2 - x1, y2 - y1);
  if (!Finite(c) || !Finite(r)) return None(k);
  // A chord of 2r within the tolerance is the diameter.
  if (c > 2 * r && !IsEqual(c, 2 * r)) return None(k);
  // The centre's distance from the chord's midpoint, r*cos(phi/2) with phi
  // the central angle.
  double h = std::sqrt(std::fmax(0.0, r * r - c * c / 4));
  if (r < 0) h = -h;
  double a = SlopeAngle(x1, y1, x2, y2);
  double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  double s = n == 1 ? 1 : -1;
  return CircleResult(k, mx - s * h * std::sin(a), my + s * h * std::cos(a), r);
}

RitObjekt TanArc2Arcpt(Kernel& k, double cx, double cy, double rc, double px, double py, double r, int n) {
  AddCallTrace(k.ct, "TanArc2Arcpt()");
  k.NoSolution = false;
  if (n < 1 || n > 4) return None(k);
  double o = n % 2 == 1 ? 1 : -1;
  double side = n <= 2 ? 1 : -1;
  double Rp = rc + o * r;
  double d = std::hypot(cx - px, cy - py);
  if (!Finite(d) || IsEqual(d, 0)) return None(k);
  double g = std::atan2(cy - py, cx - px);
  double ca = (r * r + d * d - Rp * Rp) / (2 * r * d);
  if (!(std::fabs(ca) <= 1)) return None(k);
  double th = g + side * std::acos(ca);
  return CircleResult(k, px + r * std::cos(th), py + r * std::sin(th), r);
}

RitObjekt TanArc2LinPt(Kernel& k, double px, double py, double r, double x1, double y1, double x2, double y2,
                       int n) {
  AddCallTrace(k.ct, "TanArc2LinPt()");
  k.NoSolution = false;
  if (n < 1 || n > 2) return None(k);
  double a = SlopeAngle(x1, y1, x2, y2);
  double nu = a + HalfPi;
  double e = (px - x1) * std::cos(nu) + (py - y1) * std::sin(nu);
  double ae = std::fabs(e);
  if (!Finite(e) || !Finite(r)) return None(k);
  // Exactly 2r away within the tolerance is the touching case.
  if (2 * r < ae && !IsEqual(ae, 2 * r)) return None(k);
  double beta;
  if (ae < 1e-5) {
    beta = n == 2 ? HalfPi + Pi : HalfPi;
  } else {
    double w = std::sqrt(std::fmax(0.0, ae * (2 * r - ae)));
    double sg = e > 0 ? 1 : -1;
    beta = w == 0 ? -sg * HalfPi : sg * std::atan((r - ae) / w);
  }
  RitObjekt o;
  double ccx, ccy;
  if (n == 1) {
    ccx = px + r * std::cos(a + beta);
    ccy = py + r * std::sin(a + beta);
  } else {
    ccx = px - r * std::cos(a - beta);
    ccy = py - r * std::sin(a - beta);
  }
  o = CircleResult(k, ccx, ccy, 0);
  return o;
}

RitObjekt Arc3pt(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3) {
  AddCallTrace(k.ct, "Arc3pt()");
  k.NoSolution = false;
  // Circumcentre relative to P1, from the two chords as vectors.
  double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
  double cross = bx * qy - by * qx;
  double bb = bx * bx + by * by, qq = qx * qx + qy * qy;
  double ex = qx - bx, ey = qy - by;
  double longest = std::sqrt(std::fmax(std::fmax(bb, qq), ex * ex + ey * ey));
  // On one line when the triangle's height on its longest side is below the
  // tolerance of that side: the same test for a large and a small circle.
  if (!Finite(cross) || !Finite(longest) || !(std::fabs(cross) / longest >= 1e-5 * longest)) return None(k);
  double D = 2 * cross;
  double ux = (qy * bb - by * qq) / D, uy = (bx * qq - qx * bb) / D;
  return CircleResult(k, x1 + ux, y1 + uy, std::hypot(ux, uy));
}
