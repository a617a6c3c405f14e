#include "geometry/geom.h"

#include <cmath>

namespace {

bool Finite(double v) { return std::isfinite(v); }

// Atn of a quotient in degrees (the table of LineLen).
double AtnDeg(double num, double den) { return std::atan(num / den) / RadPerDeg; }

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
    s.AngleRad = -a * Pi / 180;
  });
  return s;
}

GeoPoint Lin2LinIntersec(Kernel& k, double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4) {
  AddCallTrace(k.ct, "Lin2LinIntersec()");
  k.NoSolution = false;
  GeoPoint p;
  double dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
  double det = dx1 * dy2 - dy1 * dx2;
  if (!Finite(det) || IsEqual(det, 0)) {
    k.NoSolution = true;
    return p;
  }
  double t = ((y1 - y3) * dx2 - (x1 - x3) * dy2) / det;
  double x = x1 + t * dx1, y = y1 + t * dy1;
  if (!Finite(x) || !Finite(y)) {
    k.NoSolution = true;
    return p;
  }
  p.X = x;
  p.Y = y;
  return p;
}

IntersectResult Lin2ArcIntersec(Kernel& k, double cx, double cy, double r, double x1, double y1,
                                double x2, double y2) {
  AddCallTrace(k.ct, "Lin2ArcIntersec()");
  k.NoSolution = false;
  IntersectResult res;
  if ((x1 == x2 && y1 == y2) || r == 0) {
    k.NoSolution = true;
    return res;
  }
  bool vertical = std::fabs(x1 - x2) < 1e-6;
  // In the vertical case x and y change places: u is the free coordinate.
  double u1 = vertical ? y1 : x1, w1 = vertical ? x1 : y1;
  double u2 = vertical ? y2 : x2, w2 = vertical ? x2 : y2;
  double cu = vertical ? cy : cx, cw = vertical ? cx : cy;
  double m = (w2 - w1) / (u2 - u1);
  double b = w1 - m * u1;
  double A = m * m + 1;
  double B = 2 * (m * b - m * cw - cu);
  double C = cu * cu + (b - cw) * (b - cw) - r * r;
  double disc = B * B - 4 * A * C;
  if (!Finite(disc)) {
    k.NoSolution = true;
    return res;
  }
  double roots[2];
  int n = 0;
  if (IsEqual(disc, 0)) {
    roots[n++] = -B / (2 * A);
  } else if (disc > 0) {
    double sq = std::sqrt(disc);
    roots[n++] = (-B + sq) / (2 * A);
    roots[n++] = (-B - sq) / (2 * A);
  } else {
    k.NoSolution = true;
    return res;
  }
  for (int i = 0; i < n; ++i) {
    double u = roots[i], w = m * u + b;
    if (!Finite(u) || !Finite(w)) {
      k.NoSolution = true;
      return IntersectResult{};
    }
    res.Pt[i + 1].X = vertical ? w : u;
    res.Pt[i + 1].Y = vertical ? u : w;
  }
  res.Count = n;
  return res;
}

IntersectResult Arc2ArcIntersect(Kernel& k, double x1, double y1, double r1, double x2, double y2,
                                 double r2) {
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
  double d = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  double phi;
  if (IsEqual(bx, ax)) {
    double s = by - ay;
    phi = (s > 0 ? 1 : s < 0 ? -1 : 0) * HalfPi;
  } else {
    phi = std::atan((by - ay) / (bx - ax));
  }
  if (!Finite(d) || !Finite(phi) || 2 * ra * d == 0) return fail();
  double S = ra + rb, D = std::fabs(ra - rb);
  double cosa = (d * d + ra * ra - rb * rb) / (2 * ra * d);
  if (!Finite(cosa)) return fail();
  auto onB = [&](double theta) {
    res.Pt[1].X = bx + rb * std::cos(theta);
    res.Pt[1].Y = by + rb * std::sin(theta);
    res.Count = 1;
  };
  if (IsEqual(d, S)) {
    onB(cosa > 0 ? phi + Pi : phi);
  } else if (S < d) {
    return fail();
  } else if (IsEqual(d, D)) {
    onB(cosa < 0 ? phi + Pi : phi);
  } else if (d < D) {
    return fail();
  } else {
    if (!(cosa >= -1 && cosa <= 1)) return fail();
    double alpha = std::acos(cosa);
    res.Pt[1].X = ax + ra * std::cos(phi + alpha);
    res.Pt[1].Y = ay + ra * std::sin(phi + alpha);
    res.Pt[2].X = ax + ra * std::cos(phi - alpha);
    res.Pt[2].Y = ay + ra * std::sin(phi - alpha);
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
