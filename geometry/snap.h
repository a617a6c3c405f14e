#pragma once
// Snap points: the points of the drawing a click can snap to (end points,
// midpoints, centres, quadrant points, intersections). One fixed-size table,
// emptied and refilled from the whole drawing by UpdatePoints after every
// change.
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "services/snap_settings.h"

struct Kernel;

// PointCount is a 16-bit count: no table holds more, whatever the settings
// ask for.
constexpr int MaxSnapPoints = 32767;

// Working memory of the rebuild, kept between rebuilds so that a rebuild of
// a drawing of the same size allocates nothing.
struct SnapScratch {
  struct Box {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  };
  struct Shape {
    double A = 0, B = 0, C = 0, D = 0;  // line X1, Y1, X2, Y2; circle CX, CY, R
  };
  std::vector<Box> Boxes;     // per drawing object (index 0 unused)
  std::vector<Shape> Geo;     // per drawing object: its coordinates, compact
  std::vector<uint8_t> Kind;  // per drawing object: 1 line, 2 circle, 0 neither
  std::vector<int> Grid;      // objects kept in the grid
  std::vector<int> Big;       // objects too large for the grid
  std::vector<int> Wide;      // objects paired with every other one
  struct CellItem {
    int Obj = 0;
    Box B;  // a copy, so a cell's boxes lie together in memory
  };
  std::vector<int> CellStart;
  std::vector<CellItem> CellItems;
  std::vector<int> CellLo, CellHi;  // per object: packed cell ranges
  std::vector<int> PairA, PairB;    // candidate pairs (unordered)
  std::vector<int> AdjStart, Adj;   // per object: its candidates, ascending
  std::vector<double> Tmp;
  std::vector<int> Tmp2;
  // Where boxes lie: the region of most centres and a typical size.
  struct Spread {
    double X0 = 0, X1 = 0, Y0 = 0, Y1 = 0, Size = 0;
  };
  std::vector<int> Finite;  // objects with a finite box, ascending
  double ExtentMag = 0;     // the largest coordinate of their boxes

  // Strip indexes for the walks of infinite lines (MoreIntersectionPoints), each in its own sheared frame (see
  // snap.cpp).
  struct StripAxis {
    double Origin = 0, Width = 1, Inv = 1;
    int N = 1;
    // Monotone in t, clamped to 0..N-1: values beyond the frame fall into
    // a border cell.
    int Index(double t) const {
      const double q = (t - Origin) * Inv;
      if (!(q >= 0)) return 0;
      if (q >= N) return N - 1;
      return static_cast<int>(q);
    }
  };
  // An object in one cell: the centre (UC, VC) and half sizes (HU, HV) of
  // its box in the index's frame (U along the strips' axis u, V along v),
  // and the object with its kind (Obj * 4 + kind).
  struct StripItem {
    double UC = 0, VC = 0, HU = 0, HV = 0;
    int ObjKind = 0;
  };
  struct StripIndex {
    StripAxis U, V;
    int NS = 0, NR = 0;      // strips and rows; 0: nothing entered
    Box Extent;              // of the boxes entered, in the index's frame
    std::vector<int> Start;  // per cell (strip * NR + row): its first item
    std::vector<StripItem> Items;
    std::vector<int> Big;  // objects covering too many cells, ascending
  };
  StripIndex Strips[4];
  std::vector<Box> FrameBoxes;  // the boxes in the frame of the index being built
  struct CellRange {
    int C0 = 0, C1 = 0, R0 = 0, R1 = 0;
  };
  std::vector<CellRange> Cover;  // their cells
  std::vector<int> Fill;
  // A walked line in an index's frame: v = A * u + B, |A| <= 1/2; Reach is
  // how far a box is widened both ways along v for the test (the margin,
  // plus the margin along u times |A|).
  struct WalkedLine {
    double A = 0, B = 0, Reach = 0;
    // False when the line clearly misses the box: at the box's centre it
    // lies farther from it along v than the box reaches, both widened.
    bool Meets(double uc, double vc, double hu, double hv) const {
      return std::fabs(A * uc + B - vc) <= hv + std::fabs(A) * hu + Reach;
    }
  };
  // One line of a block of walks: the strips C0..C1 it crosses and, in row
  // units, Q0 + c * DQ at the start of strip c, QLo and QHi at its ends,
  // Margin the rows' widening.
  struct LineWalk {
    WalkedLine Line;
    int Self = 0, C0 = 0, C1 = -1;
    double Q0 = 0, DQ = 0, QLo = 0, QHi = 0, Margin = 0;
  };
  std::vector<int> Lines;  // the lines, ascending: walk slot q of a block is Lines[from + q]
  std::vector<LineWalk> Walks;
  std::vector<uint8_t> WalkAll;
  std::vector<int> WalkSlots[4];  // the slots walked in each index
  std::vector<int> WalkOrder, WalkActive;
  struct Run {
    int Slot = 0, First = 0, Last = 0;  // rows, then items
  };
  std::vector<Run> Runs;
  struct Hit {
    int Slot = 0, ObjKind = 0;
  };
  std::vector<Hit> Hits;
  std::vector<int> CandStart, Cands;    // per slot: its candidates, Obj * 4 + kind
  std::vector<int> ArcStart, ArcLines;  // per circle: the lines whose walk met it
};

struct SnapState {
  SnapState() = default;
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

  SnapScratch Work;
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
