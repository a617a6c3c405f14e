/*
 * Finds the drawing object or snap point under a click, turning world distances into pixels by
 * dividing by the view's Skala. Each test keeps the nearest candidate inside its tolerance. If the
 * scan throws inside TrapErrors, the index found before the error is what returns.
 */
#include "geometry/hittest.h"

#include <cmath>

#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "services/helpers.h"

namespace {

// World distance from the click to (x, y), in pixels at the current zoom.
double PixDist(Kernel& k, double X, double Y, double x, double y) {
  // A zero scale would make every distance infinite, so it is raised as an error instead.
  if (k.view.Skala == 0) throw RunError(ErrDivByZero);
  return LineLen(k, X, Y, x, y).Length / k.view.Skala;
}

}  // namespace

int CheckRitPointHit(Kernel& k, double X, double Y) {
  AddCallTrace(k.ct, "CheckRitPointHit()");
  int hit = -1;
  TrapErrors(k.ct, [&] {
    double best = 99999;
    for (int i = k.RitObjCount; i >= 1; --i) {
      const RitObjekt& o = k.RitObj[i];
      if (o.Typ != 3) continue;
      double d = PixDist(k, X, Y, o.X1, o.Y1);
      if (d < PointHitPixels && d < best) {
        best = d;
        hit = i;
      }
    }
  });
  return hit;
}

int CheckPointHit(Kernel& k, double X, double Y) {
  AddCallTrace(k.ct, "CheckPointHit()");
  int hit = -1;
  TrapErrors(k.ct, [&] {
    double best = 99999;
    for (int i = 1; i <= k.snap.PointCount; ++i) {
      const GeoPoint& p = k.snap.Points[i];
      double d = PixDist(k, X, Y, p.X, p.Y);
      if (d < PointHitPixels && d < best) {
        best = d;
        hit = i;
      }
    }
  });
  return hit;
}

int CheckLineHit(Kernel& k, double X, double Y) {
  AddCallTrace(k.ct, "CheckLineHit()");
  int hit = -1;
  TrapErrors(k.ct, [&] {
    double best = 9999;
    for (int i = k.RitObjCount; i >= 1; --i) {
      const RitObjekt& o = k.RitObj[i];
      if (o.Typ != 1) continue;
      double dA = PixDist(k, X, Y, o.X1, o.Y1);
      double dB = PixDist(k, X, Y, o.X2, o.Y2);
      // Skala is nonzero here, because the PixDist calls above would have thrown otherwise.
      double len = LineLen(k, o.X1, o.Y1, o.X2, o.Y2).Length / k.view.Skala;
      // The detour is 0 on the segment and grows off it: for length 10 px and a click 1 px beside
      // the midpoint, dA = dB ≈ 5.099 and e ≈ 0.198, a miss.
      double e = std::fabs(dA + dB - len);
      if (e <= LineHitPixels && (e < best || (e == best && IsOdd(X)))) {
        best = e;
        hit = i;
      }
    }
  });
  return hit;
}

int CheckArcHit(Kernel& k, double X, double Y) {
  AddCallTrace(k.ct, "CheckArcHit()");
  int hit = -1;
  TrapErrors(k.ct, [&] {
    double best = 9999;
    for (int i = k.RitObjCount; i >= 1; --i) {
      const RitObjekt& o = k.RitObj[i];
      if (o.Typ != 2) continue;
      double d = PixDist(k, X, Y, o.CX, o.CY);
      // With R = 100 and Skala 2 the circle is 50 px; a click 53 px from the centre has e = 3, a
      // hit.
      double e = std::fabs(d - o.R / k.view.Skala);
      if (e < ArcHitPixels && e < best) {
        best = e;
        hit = i;
      }
    }
  });
  return hit;
}
