// Edit commands: move the end point of a line (65) and move the origin of
// the whole drawing (64). Each names its steps (the values of ActionStep).
#include "geometry/cmd_families.h"
#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "platform/msgbox.h"
#include "services/calltrace.h"

namespace {

using namespace Cmd;
namespace InputLayout = geometry::InputLayout;

// Runs in four steps: pick a line, pick the end to move, pick its new position, then move it.
// Picks are tested from the last to the first, so one click fills one step.
void MoveLineEnd(Kernel& k, double X, double Y) {
  enum { Line = 1, OldEnd, NewEnd, Moved };
  CommandState& c = k.cmd;
  CommandSurface& s = Surface(k);
  GetPoint(k, X, Y, NewEnd, false);
  GetPoint(k, X, Y, OldEnd, false);
  GetLine(k, X, Y, Line);
  // A pick can leave a different Action, so the step handling below runs only while this command
  // is still active.
  if (c.Action != MoveEndPoint) return;
  const int step = c.ActionStep;
  if (step == OldEnd) {
    LookFor(k, LookPoints);
  } else if (step == NewEnd) {
    const RitObjekt& line = k.RitObj[c.PickIndex[Line]];
    const GeoPoint p = c.InputPoints[OldEnd];
    // The picked point is compared with == against both ends, so only a point equal to an end
    // accepts; (10, 5.0000001) does not match an end at (10, 5). Otherwise the command shows an
    // error and resets.
    if ((p.X == line.X1 && p.Y == line.Y1) || (p.X == line.X2 && p.Y == line.Y2)) {
      LookFor(k, LookPoints);
      c.InputMode = InputLayout::Point;
      s.ShowInputFrame(true);
    } else {
      if (platform::MsgBox* box = KernelBox(k))
        box->Show("Punkten ligger inte på linjen.", "Fel", platform::MsgButtons::OK, platform::MsgIcon::Critical);
      ResetAction(k);
    }
  } else if (step == Moved) {
    RitObjekt& line = k.RitObj[c.PickIndex[Line]];
    const GeoPoint from = c.InputPoints[OldEnd], to = c.InputPoints[NewEnd];
    // The end that matched X1,Y1 is moved, and any other point moves X2,Y2; on a zero-length line
    // the first end is the one that moves.
    if (from.X == line.X1 && from.Y == line.Y1) {
      line.X1 = to.X;
      line.Y1 = to.Y;
    } else {
      line.X2 = to.X;
      line.Y2 = to.Y;
    }
    k.Modified = true;
    ClearMarks(k);
    c.ActionStep = Line;
    c.InputMode = InputLayout::None;
    s.ShowInputFrame(false);
    RestartCommand(k);
    Repaint(k);
    LookFor(k, LookLines);
    s.SetInfoText(c.StepPrompt[Line]);
    UpdatePoints(k);
  }
}

// Subtracts the new origin from the point: with the origin at (10,20), (10,20) becomes (0,0) and
// (15,25) becomes (5,5).
void MoveXY(double& x, double& y, double dx, double dy) {
  x -= dx;
  y -= dy;
}

// Moves a drawing object by (-ox, -oy): the fields its kind uses.
void MoveObject(RitObjekt& o, double ox, double oy) {
  // Lines and arcs move both end points, arcs move their centre as well, and points move only
  // X1,Y1; the radius does not change.
  if (o.Typ == 1 || o.Typ == 2) {
    MoveXY(o.X1, o.Y1, ox, oy);
    MoveXY(o.X2, o.Y2, ox, oy);
  }
  if (o.Typ == 2) MoveXY(o.CX, o.CY, ox, oy);
  if (o.Typ == 3) MoveXY(o.X1, o.Y1, ox, oy);
}

void MoveTheOrigin(Kernel& k, double X, double Y) {
  enum { NewOrigin = 1, Moved };
  CommandState& c = k.cmd;
  GetPoint(k, X, Y, NewOrigin, false);
  // Nothing is moved until the new origin has been picked and the step has reached Moved.
  if (c.Action != MoveOrigin || c.ActionStep != Moved) return;
  const double ox = c.InputPoints[NewOrigin].X, oy = c.InputPoints[NewOrigin].Y;
  for (int i = 1; i <= k.RitObjCount; ++i) MoveObject(k.RitObj[i], ox, oy);
  // Deleted objects come back where the rest of the drawing now is.
  for (int i = 1; i <= k.UndoCount; ++i) MoveObject(k.UndoList[i].Obj, ox, oy);
  for (int i = 1; i <= k.VVCount; ++i) {
    VVElement& e = k.VVList[i];
    MoveXY(e.X1, e.Y1, ox, oy);
    const int t = e.Typ;
    // Every toolpath element moves its X1,Y1; only types 2, 3, 8 and 9 also move a centre.
    if (t == 2 || t == 3 || t == 8 || t == 9) MoveXY(e.CX, e.CY, ox, oy);
  }
  k.Modified = true;
  // The NC program first: whatever fails after it, it is the moved one.
  RegenerateNCCode(k);
  RestartCommand(k);
  Surface(k).SetInfoText(c.StepPrompt[NewOrigin]);
  UpdatePoints(k);
  Repaint(k);
  c.InputMode = InputLayout::Point;
  LookFor(k, LookPoints);
}

}  // namespace

void CheckGeoOps(Kernel& k, double X, double Y, double, double, double) {
  AddCallTrace(k.ct, "CheckGeoOps()");
  TrapErrors(k.ct, [&] {
    if (k.cmd.Action == MoveEndPoint)
      MoveLineEnd(k, X, Y);
    else if (k.cmd.Action == MoveOrigin)
      MoveTheOrigin(k, X, Y);
  });
}
