#pragma once
// Plain records of the geometry kernel: drawing objects, snap points,
// toolpath elements, undo entries and the results of the geometry functions.
#include <cstdint>
#include <string>

// One drawing object. Typ 1 line (X1..Y2), 2 arc or circle (CX, CY, R, V1,
// V2; a full circle has V1 = V2 = 0), 3 point (X1, Y1). Fields a kind does
// not use are 0 after an append. Angles in radians counter-clockwise from +X.
struct RitObjekt {
  int Typ = 0;
  double X1 = 0, Y1 = 0;
  double X2 = 0, Y2 = 0;
  double CX = 0, CY = 0;
  double R = 0;  // never negative
  double V = 0;  // carried into the drawing file unchanged
  double V1 = 0, V2 = 0;
  bool Temp = false;       // a candidate solution not chosen yet
  bool Deleted = false;    // removed at the next compaction
  bool Selected = false;   // picked, chosen or marked for deletion
  bool Highlight = false;  // under the mouse pointer
  int32_t Color = 0;       // only the DXF reader's working records; 0 in the store
};

// One snap point; also a command step's point and an intersection solution.
struct GeoPoint {
  double X = 0, Y = 0;
  int32_t Color = 0;       // colour of its snap kind
  int Obj1 = 0, Obj2 = 0;  // the drawing objects it comes from
};

// Toolpath element types.
constexpr int VVPoint = -1;     // NC point
constexpr int VVRapid = 0;      // G0
constexpr int VVFeed = 1;       // G1
constexpr int VVArcCW = 2;      // G2
constexpr int VVArcCCW = 3;     // G3
constexpr int VVText = 255;     // manual NC text
constexpr int VVIncrement = 6;  // added to -1..3 for incremental moves (5..9)

// One NC toolpath element.
struct VVElement {
  int Typ = 0;
  double X1 = 0, Y1 = 0;                // end point of the move; position of an NC point
  double X2 = 0, Y2 = 0;                // second point (AddVV only)
  double CX = 0, CY = 0;                // arc centre
  double R = 0;                         // arc radius
  double Reserved1 = 0, Reserved2 = 0;  // carried in drawing files only
  std::string Text;                     // NC text of a manual element
  std::string Name;                     // "P" and the element's number at creation
};

// Undo kinds: the delete command id of the object's kind.
constexpr int UndoLine = 80;
constexpr int UndoArc = 81;
constexpr int UndoPoint = 82;

// One deleted object, copied whole when pushed.
struct UndoEntry {
  int Kind = 0;
  RitObjekt Obj;
};

// Solutions of the line-circle and circle-circle intersections in Pt[1] and
// Pt[2] (X and Y only); the other entries stay 0.
struct IntersectResult {
  GeoPoint Pt[11];
  int Count = 0;  // 0, 1 or 2
};

// The measure of a segment (LineLen).
struct SegmentInfo {
  double Length = 0;
  double AngleDeg = 0;  // 0 <= AngleDeg < 360, clockwise from +X with Y up
  double AngleRad = 0;  // -AngleDeg in radians: counter-clockwise, -2*pi..0
  double MidX = 0, MidY = 0;
};

// A rectangle in pixels (Y grows downwards on the screen).
struct PixRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
