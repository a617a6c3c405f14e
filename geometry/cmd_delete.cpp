// Delete commands: one point, line or circle per click (82, 80, 81), and
// everything inside a window (83). Every removed object goes on the undo
// stack with its kind's delete id.
#include "geometry/cmd_families.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "geometry/hittest.h"
#include "geometry/store.h"
#include "services/calltrace.h"

namespace {

using namespace Cmd;

// Records the object on the undo stack under the given kind id, then flags it deleted and
// selected; it stays in the store until CleanDeletedObjects removes the flagged objects.
void MarkDeleted(Kernel& k, int kind, int i) {
  AddUndo(k, kind, i);
  k.RitObj[i].Deleted = true;
  k.RitObj[i].Selected = true;
}

void DeleteOne(Kernel& k, int action, double X, double Y) {
  // The hit test matches the command; each returns -1 when the click hits nothing of that kind.
  int i = action == DeletePoint  ? CheckRitPointHit(k, X, Y)
          : action == DeleteLine ? CheckLineHit(k, X, Y)
                                 : CheckArcHit(k, X, Y);
  // A miss leaves the drawing, Modified and the screen untouched.
  if (i == -1) return;
  MarkDeleted(k, action, i);
  CleanDeletedObjects(k);
  k.Modified = true;
  Repaint(k);
}

void DeleteInWindow(Kernel& k, double X, double Y) {
  enum { FirstCorner = 1, SecondCorner, Deleted };
  CommandState& c = k.cmd;
  // The corners are tested from the second to the first, so one click fills only one corner.
  GetPoint(k, X, Y, SecondCorner, true);
  GetPoint(k, X, Y, FirstCorner, true);
  if (c.ActionStep != Deleted) return;
  const GeoPoint a = c.InputPoints[FirstCorner], b = c.InputPoints[SecondCorner];
  auto inside = [&](double x, double y) { return PointInRect(x, y, a.X, a.Y, b.X, b.Y, 0); };
  bool any = false;
  // Objects are only flagged inside the loop, so the indices stay valid; the undo stack receives
  // them from the highest index down.
  for (int i = k.RitObjCount; i >= 1; --i) {
    const RitObjekt& o = k.RitObj[i];
    int kind = 0;
    // A line counts only when both of its ends lie in the window, so a line that crosses the edge
    // is kept.
    if (o.Typ == 1 && inside(o.X1, o.Y1) && inside(o.X2, o.Y2))
      kind = UndoLine;
    else if (o.Typ == 2 && inside(o.CX + o.R, o.CY + o.R) && inside(o.CX - o.R, o.CY - o.R))
      kind = UndoArc;
    else if (o.Typ == 3 && inside(o.X1, o.Y1))
      kind = UndoPoint;
    if (kind == 0) continue;
    MarkDeleted(k, kind, i);
    any = true;
  }
  CleanDeletedObjects(k);
  if (any) k.Modified = true;
  // The command waits for a new first corner whether or not anything was deleted; Modified is set
  // only if at least one object was marked.
  c.ActionStep = FirstCorner;
  Surface(k).SetInfoText(c.StepPrompt[FirstCorner]);
  Repaint(k);
}

}  // namespace

void CheckDelete(Kernel& k, double X, double Y, double, double, double) {
  AddCallTrace(k.ct, "CheckDelete()");
  TrapErrors(k.ct, [&] {
    const int action = k.cmd.Action;
    if (action == DeletePoint || action == DeleteLine || action == DeleteCircle)
      DeleteOne(k, action, X, Y);
    else if (action == DeleteWindow)
      DeleteInWindow(k, X, Y);
  });
}
