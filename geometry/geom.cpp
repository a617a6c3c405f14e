#include "geometry/geom.h"

#include <cmath>

namespace {

bool Finite(double v) { return std::isfinite(v); }

// Atn of a quotient in degrees (the table of LineLen).
double AtnDeg(double num, double den) { return std::atan(num / den) / RadPerDeg; }

// sqrt(dx^2 + dy^2), through std::hypot only where the squares would leave
// the range of doubles (it is several times slower).
double Length(double dx, double dy) {
  double q = dx * dx + dy * dy;
  return q > 1e-290 && q < 1e290 ? std::sqrt(q) : std::hypot(dx, dy);
}

// The unit vector of (dx, dy); false for a zero or overflowing vector.
bool UnitDirection(double dx, double dy, double& ux, double& uy) {
  double len = Length(dx, dy);
  if (!(len > 0) || !Finite(len)) return false;
  ux = dx / len;
  uy = dy / len;
  return true;
}

}  // namespace

bool IsEqual(double a, double b) { return std::fabs(a - b) < 1e-5; }

void Swap(double& a, double& b) {
  double t = a;
  a = b;
  b = t;
}

double ArcSin(const double& x) {
  double q = 1 - x * x;
  if (!(q >= 0)) throw RunError(ErrInvalidCall);
  double s = std::sqrt(q);
  if (s == 0) throw RunError(ErrDivByZero);
  return std::atan(x / s);
}

std::optional<double> ArcCos(double x, bool& flag) {
  double q = 1 - x * x;
  if (!(q >= 0)) {
    flag = true;
    return std::nullopt;
  }
  flag = false;
  return HalfPi - 2 * std::atan(x / (1 + std::sqrt(q)));
}

double Hypot(double dx, double dy) {
  double v = std::sqrt(dx * dx + dy * dy);
  if (!Finite(v)) throw RunError(ErrOverflow);
  return v;
}

bool PointInRect(double X, double Y, double X1, double Y1, double X2, double Y2, double Margin) {
  if (X1 > X2) Swap(X1, X2);
  if (Y1 > Y2) Swap(Y1, Y2);
  return X1 - Margin <= X && X <= X2 + Margin && Y1 - Margin <= Y && Y <= Y2 + Margin;
}

RitObjekt OffsetArc(double cx, double cy, double r, double d) {
  RitObjekt o;
  o.CX = cx;
  o.CY = cy;
  o.R = r + d;
  return o;
}

SegmentInfo LineLen(Kernel& k, double x1, double y1, double x2, double y2) {
  AddCallTrace(k.ct, "LineLen()");
  k.NoSolution = false;
  SegmentInfo s;
  TrapErrors(k.ct, [&] {
    double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
    double len = std::sqrt(dx * dx + dy * dy);
    if (!Finite(len)) throw RunError(ErrOverflow);
    s.Length = len;
    s.MidX = (x2 - x1) / 2 + x1;
    s.MidY = (y2 - y1) / 2 + y1;
    double a = 0;
    if (x1 == x2 && y1 == y2)
      a = 0;
    else if (x1 == x2)
      a = y2 < y1 ? 90 : 270;
    else if (y1 == y2)
      a = x2 < x1 ? 180 : 0;
    else if (x2 > x1 && y2 < y1)
      a = AtnDeg(dy, dx);
    else if (x2 < x1 && y2 < y1)
      a = AtnDeg(dx, dy) + 90;
    else if (x2 < x1 && y2 > y1)
      a = AtnDeg(dy, dx) + 180;
    else
      a = AtnDeg(dx, dy) + 270;
    s.AngleDeg = a;
    s.AngleRad = Rad(-a);
  });
  return s;
}

GeoPoint Lin2LinIntersec(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4) {
  AddCallTrace(k.ct, "Lin2LinIntersec()");
  k.NoSolution = false;
  GeoPoint p;
  double dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
  double det = dx1 * dy2 - dy1 * dx2;
  // Parallel when the sine of the angle between the lines (det over the
  // lengths) is within the tolerance of 0, whatever the segments' lengths;
  // compared in squares where they stay in range.
  double q1 = dx1 * dx1 + dy1 * dy1, q2 = dx2 * dx2 + dy2 * dy2;
  bool parallel;
  if (q1 > 1e-140 && q1 < 1e140 && q2 > 1e-140 && q2 < 1e140) {
    parallel = det * det < 1e-10 * q1 * q2;
  } else {
    double l = Length(dx1, dy1) * Length(dx2, dy2);
    parallel = !(l > 0) || !Finite(l) || !Finite(det) || IsEqual(det / l, 0);
  }
  if (parallel) {
    k.NoSolution = true;
    return p;
  }
  double t = ((x3 - x1) * dy2 - (y3 - y1) * dx2) / det;
  double x = x1 + t * dx1, y = y1 + t * dy1;
  if (!Finite(x) || !Finite(y)) {
    k.NoSolution = true;
    return p;
  }
  p.X = x;
  p.Y = y;
  return p;
}

IntersectResult Lin2ArcIntersec(Kernel& k, double cx, double cy, double r, double x1, double y1, double x2,
                                double y2) {
  AddCallTrace(k.ct, "Lin2ArcIntersec()");
  k.NoSolution = false;
  IntersectResult res;
  auto fail = [&] {
    k.NoSolution = true;
    return IntersectResult{};
  };
  double ux, uy;
  if ((x1 == x2 && y1 == y2) || r == 0 || !UnitDirection(x2 - x1, y2 - y1, ux, uy)) return fail();
  // Point the direction so that Pt[1] lies ahead along +X, or along +Y for
  // a line whose ends are within 1e-6 in X.
  bool vertical = std::fabs(x1 - x2) < 1e-6;
  double lead = vertical ? uy : ux, other = vertical ? ux : uy;
  if (lead < 0 || (lead == 0 && other < 0)) {
    ux = -ux;
    uy = -uy;
  }
  // Foot of the perpendicular from the centre, and the centre's distance
  // from the line.
  double wx = cx - x1, wy = cy - y1;
  double t = wx * ux + wy * uy;
  double fx = x1 + t * ux, fy = y1 + t * uy;
  double dist = std::fabs(wx * uy - wy * ux), ar = std::fabs(r);
  if (!Finite(fx) || !Finite(fy) || !Finite(dist) || !Finite(ar)) return fail();
  if (IsEqual(dist, ar)) {
    res.Pt[1].X = fx;
    res.Pt[1].Y = fy;
    res.Count = 1;
    return res;
  }
  if (dist > ar) return fail();
  // Half the chord, with the difference of the squares factored.
  double s = std::sqrt((ar - dist) * (ar + dist));
  res.Pt[1].X = fx + s * ux;
  res.Pt[1].Y = fy + s * uy;
  res.Pt[2].X = fx - s * ux;
  res.Pt[2].Y = fy - s * uy;
  for (int i = 1; i <= 2; ++i)
    if (!Finite(res.Pt[i].X) || !Finite(res.Pt[i].Y)) return fail();
  res.Count = 2;
  return res;
}

IntersectResult Arc2ArcIntersect(Kernel& k, double x1, double y1, double r1, double x2, double y2, double r2) {
  AddCallTrace(k.ct, "Arc2ArcIntersect()");
  k.NoSolution = false;
  IntersectResult res;
  auto fail = [&] {
    k.NoSolution = true;
    return IntersectResult{};
  };
  if ((x1 == x2 && y1 == y2) || r1 == 0 || r2 == 0) return fail();
  double ax = x1, ay = y1, ra = r1, bx = x2, by = y2, rb = r2;
  if (x2 < x1) {
    ax = x2, ay = y2, ra = r2;
    bx = x1, by = y1, rb = r1;
  }
  // Unit vector from A's centre to B's, as it is: no snapping to the axes.
  double dx = bx - ax, dy = by - ay;
  double d = Length(dx, dy);
  if (!Finite(d) || 2 * ra * d == 0) return fail();
  double ex = dx / d, ey = dy / d;
  double S = ra + rb, D = std::fabs(ra - rb);
  // Distance from A's centre to the common chord along the centre line,
  // ra * cos(alpha) by the law of cosines.
  double a = (d + (ra - rb) * (ra + rb) / d) / 2;
  if (!Finite(a) || !Finite(S)) return fail();
  double cosSign = ra < 0 ? -a : a;  // the sign of cos(alpha)
  auto onB = [&](bool towardsA) {
    double s = towardsA ? -rb : rb;
    res.Pt[1].X = bx + s * ex;
    res.Pt[1].Y = by + s * ey;
    res.Count = 1;
  };
  if (IsEqual(d, S)) {
    onB(cosSign > 0);
  } else if (S < d) {
    return fail();
  } else if (IsEqual(d, D)) {
    onB(cosSign < 0);
  } else if (d < D) {
    return fail();
  } else {
    // Half the common chord from Heron's formula: each factor is a sum of
    // the given lengths, so circles that almost touch keep their precision.
    double pa = std::fabs(ra), pb = std::fabs(rb);
    double q = (pa + pb - d) * (d - pa + pb) * (d + pa - pb) * (d + pa + pb);
    if (!(q >= 0) || !Finite(q)) return fail();
    double h = std::sqrt(q) / (2 * d);
    if (ra < 0) h = -h;
    double mx = ax + a * ex, my = ay + a * ey;
    res.Pt[1].X = mx - h * ey;
    res.Pt[1].Y = my + h * ex;
    res.Pt[2].X = mx + h * ey;
    res.Pt[2].Y = my - h * ex;
    res.Count = 2;
  }
  for (int i = 1; i <= res.Count; ++i)
    if (!Finite(res.Pt[i].X) || !Finite(res.Pt[i].Y)) return fail();
  return res;
}

uint8_t OutCode(const PixRect& Rect, double x, double y) {
  uint8_t c = 0;
  if (y > Rect.Bottom)
    c = 1;
  else if (y < Rect.Top)
    c = 2;
  if (x > Rect.Right)
    c += 4;
  else if (x < Rect.Left)
    c += 8;
  return c;
}

int ClipLine(const PixRect& Rect, double& x1, double& y1, double& x2, double& y2) {
  uint8_t c1 = OutCode(Rect, x1, y1), c2 = OutCode(Rect, x2, y2);
  // Each pass moves one end onto an edge; a few passes always suffice, the
  // cap only guards against values that are not numbers.
  for (int pass = 0; pass < 16; ++pass) {
    if (c1 == 0 && c2 == 0) return 0;
    if ((c1 & c2) != 0) return 1;
    uint8_t c = c1 != 0 ? c1 : c2;
    double x, y;
    if (c & 1) {
      y = Rect.Bottom;
      x = x1 + (x2 - x1) * (Rect.Bottom - y1) / (y2 - y1);
    } else if (c & 2) {
      y = Rect.Top;
      x = x1 + (x2 - x1) * (Rect.Top - y1) / (y2 - y1);
    } else if (c & 4) {
      x = Rect.Right;
      y = y1 + (y2 - y1) * (Rect.Right - x1) / (x2 - x1);
    } else {
      x = Rect.Left;
      y = y1 + (y2 - y1) * (Rect.Left - x1) / (x2 - x1);
    }
    if (c == c1) {
      x1 = x;
      y1 = y;
      c1 = OutCode(Rect, x1, y1);
    } else {
      x2 = x;
      y2 = y;
      c2 = OutCode(Rect, x2, y2);
    }
  }
  return 1;
}
