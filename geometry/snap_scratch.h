#pragma once
// The snap-point rebuild's working memory: the objects' boxes and compact
// coordinates, the grid of candidate pairs and the strip indexes of the
// infinite-line walks. Only the rebuild (geometry/snap.cpp) reads it.
#include <cmath>
#include <cstdint>
#include <vector>

// Working memory of the rebuild, kept between rebuilds (SnapState::Work).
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
