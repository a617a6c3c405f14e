#pragma once
// The drawing-object store: appends with their checks, the toolpath, undo of
// deletions, compaction and the marks.
//
// Appends never repaint; unless NoUpdate they rebuild the snap points. The
// drawing-object appends set Modified. Operations that trap errors report
// them with ShowError and end at once (what was done before stays).
#include "geometry/kernel.h"

// Pushes a copy of drawing object `index` on the undo stack with Kind
// `action` (80 line, 81 arc, 82 point) and enables undo. A bad index is
// reported and nothing is pushed.
void AddUndo(Kernel& k, int action, int index);

// Appends a point (Typ 3).
void AddRitPoint(Kernel& k, double X, double Y, bool tmp = false, bool NoUpdate = false, bool Deleted = false);

// Appends a line (Typ 1); a zero-length line is stored.
void AddLine(Kernel& k, double x1, double y1, double x2, double y2, bool tmp = false, bool NoUpdate = false,
             bool Deleted = false);

// Appends an arc or circle (Typ 2). r becomes |r| (written back through the
// first form). Refused with message 1060 and ResetAction when |r| <
// MinRadius or |r|, |cx|, |cy| > MaxValue (or any value is not finite).
void AddArc(Kernel& k, double cx, double cy, double v1, double v2, double& r, bool tmp = false,
            bool NoUpdate = false, bool Deleted = false);
void AddArc(Kernel& k, double cx, double cy, double v1, double v2, const double& r, bool tmp = false,
            bool NoUpdate = false, bool Deleted = false);

// Appends an ellipse as 36 lines (semi-axes r1, r2, turned by rot).
// rot becomes -rot - 90 (written back through the first form).
void AddEllipse(Kernel& k, double cx, double cy, double r1, double r2, double& rot, bool tmp = false,
                bool NoUpdate = false, bool Deleted = false);
void AddEllipse(Kernel& k, double cx, double cy, double r1, double r2, const double& rot, bool tmp = false,
                bool NoUpdate = false, bool Deleted = false);

// Appends a toolpath element of type typ (+6 when inc), named "P<n>".
// Does not set Modified, rebuild snap points or repaint. Passes its errors
// to the caller: throws RunError for a type outside -1..3, 5..9, 255 or a
// full toolpath, and appends nothing then.
void AddVV(Kernel& k, int typ, double x1, double y1, double x2 = 0, double y2 = 0, double cx = 0, double cy = 0,
           double r = 0, bool inc = false);

// Undo one deletion: re-adds the newest undo entry's object at the end of
// the drawing and pops the entry; disables undo when the stack is empty;
// repaints.
void mnuUndo_Click(Kernel& k);

// Removes every object flagged Deleted, keeping the order of the others,
// then rebuilds the snap points.
void CleanDeletedObjects(Kernel& k);

// Clears Selected, Temp and Highlight of every object.
void ClearMarks(Kernel& k);

// Clears Highlight of every object.
void ClearHover(Kernel& k);

// Empties the drawing objects, the toolpath and the undo stack (a new
// drawing). The undo menu item keeps its state.
void EmptyStore(Kernel& k);
