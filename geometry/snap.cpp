#include "geometry/snap.h"

#include "geometry/kernel.h"

void UpdatePoints(Kernel& k) {
  AddCallTrace(k.ct, "UpdatePoints()");
  k.snap.PointCount = 0;
}
