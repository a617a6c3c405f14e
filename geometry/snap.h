#pragma once
// Snap points: the points of the drawing a click can snap to.
#include <vector>

#include "geometry/records.h"

struct Kernel;

struct SnapState {
  std::vector<GeoPoint> Points = std::vector<GeoPoint>(1);  // 1..PointCount; entry 0 unused
  int PointCount = 0;
  int MaxPoints = 4000;
};

// Rebuilds the snap points from the whole drawing. Never repaints.
void UpdatePoints(Kernel& k);
