// Working records of a drawing import. The DXF and .rit readers parse a
// whole file into an ImportBatch first; only a batch from a file that was
// read to a clean end is appended to the store, so a bad file leaves the
// drawing exactly as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ImportItem {
  enum class Kind : std::uint8_t { Point, Line, Arc, Ellipse, PolylineArc };
  Kind kind = Kind::Point;
  // Point: a = X, b = Y.
  // Line: a, b = start; c, d = end.
  // Arc: a, b = centre; c = start angle, d = end angle (radians); e = radius.
  // Ellipse: a, b = centre; c, d = end of the major axis; e = ratio of
  //          the minor to the major axis.
  // PolylineArc: a, b = start; c, d = end; e = bulge, the tangent of a
  //          quarter of the angle the arc turns through from start to end
  //          (positive counter-clockwise).
  double a = 0, b = 0, c = 0, d = 0, e = 0;
};

struct ImportBatch {
  std::vector<ImportItem> items;
  int entities = 0;  // entities read (a polyline counts once)
  int records = 0;   // store records the items take
};

// Store records an item takes: an ellipse is appended as 36 lines.
int ImportRecordCount(const ImportItem& item);

// The arc of a PolylineArc item as an Arc item: the centre, the radius
// and the angles in [0, 2 pi) of a counter-clockwise arc (from the start
// for a positive bulge, from the end for a negative one). False, with arc
// untouched, when there is no such arc: a bulge of 0, start and end the
// same point, or arithmetic beyond the finite range.
bool BulgeArc(const ImportItem& segment, ImportItem& arc);

// The arc bounds of the store: an arc is refused when r < minRadius,
// r > maxValue, |cx| > maxValue or |cy| > maxValue (r taken as |r|).
bool ImportArcAccepted(const ImportItem& item, double minRadius, double maxValue);

struct Kernel;
struct DocumentState;

struct ImportOutcome {
  bool appended = false;  // false: the store could not take the batch; nothing was added
  int entities = 0;       // entities appended (refused arcs not counted)
  int refusedArcs = 0;    // arcs the store's bounds refuse: left out
};

// Appends a batch to the drawing with NoUpdate, so the caller rebuilds the
// snap points once. Arcs outside the store's bounds are left out and
// counted instead of being refused one message box each; a polyline's arc
// the store cannot hold (a bulge so small that its radius passes the
// bounds) comes in as its chord. When the drawing
// cannot hold every record nothing is appended.
//
// With replace the batch goes into a new drawing instead: NewGEO(k,
// *replace) runs once the batch is known to fit an empty one, so a batch
// that is refused leaves the current drawing as it was.
ImportOutcome AppendImport(Kernel& k, DocumentState* replace, const ImportBatch& batch);

// One message for every arc an import left out and for the other objects
// it left out because a value they use is no finite number (nothing when
// both are 0).
void ReportRefusedArcs(Kernel& k, int n, int others = 0);
