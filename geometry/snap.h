#pragma once
// Snap points: the points of the drawing a click can snap to (end points,
// midpoints, centres, quadrant points, intersections). One fixed-size table,
// emptied and refilled from the whole drawing by UpdatePoints after every
// change.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/records.h"
#include "services/snap_settings.h"

struct Kernel;

// PointCount is a 16-bit count: no table holds more, whatever the settings
// ask for.
constexpr int MaxSnapPoints = 32767;

// The rebuild's working memory (geometry/snap_scratch.h, private to the
// rebuild).
struct SnapScratch;

struct SnapState {
  SnapState();
  ~SnapState();
  // Settings may point at OwnSettings: a copy would read the original's.
  SnapState(const SnapState&) = delete;
  SnapState& operator=(const SnapState&) = delete;

  // Live entries 1..PointCount; room for MaxPoints entries (SizePoints).
  std::vector<GeoPoint> Points = std::vector<GeoPoint>(4000 + 1);
  int PointCount = 0;
  int MaxPoints = 4000;

  // The kinds' switches and colours. The program points Settings at its
  // settings record, their one owner (the menu check marks and status
  // panels show them); a kernel on its own (a test, a benchmark) reads its
  // OwnSettings.
  SnapSettings OwnSettings;
  const SnapSettings* Settings = &OwnSettings;

  // Made by the first rebuild and kept, so that a rebuild of a drawing of
  // the same size allocates nothing.
  std::unique_ptr<SnapScratch> Work;
};

// Allocates the table for maxPoints points, clamped to 0..MaxSnapPoints,
// and empties it.
void SizePoints(Kernel& k, int64_t maxPoints);

// Stores one snap point when the table has room; false when it is full.
bool AddPoint(Kernel& k, double X, double Y, int32_t c, int a1, int a2);

// Rebuilds the snap points from the whole drawing, in this order: the
// object points of each object in index order (line: both ends, then the
// midpoint; circle: centre, then the quadrants +X, -X, +Y, -Y of the whole
// circle; points give none), then the line-line, circle-circle and
// line-circle intersections, each over ordered pairs (i, j) with i the
// outer index (for line-circle i is the circle). Each intersection kind
// keeps what lies within 0.2 of both objects' bounding boxes (with
// MoreIntersectionPoints only the second line's, resp. the circle's);
// circle-circle points are kept without a box test. Only the kinds whose
// switch in k.snap.Settings is on are made; with points on demand and no step
// looking for points the table stays empty. When the table fills, later
// points are dropped, so the kinds earlier in this order are kept. Never
// repaints. The result is point for point that of the plain loops over
// every ordered pair; pairs whose boxes are apart are skipped unexamined,
// and with MoreIntersectionPoints so are the objects whose boxes an
// infinite line does not pass.
void UpdatePoints(Kernel& k);
