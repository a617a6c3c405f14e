// Line commands (16..23), the keep-lines mode (145) and the plug-in line
// pick (177). A command tests its steps from the last pick to the first and
// its result last, so one event fills at most one step; a value step opens
// the dialog, whose OK runs the result inside a nested CheckInput.
#include <algorithm>
#include <cmath>

#include "geometry/cmd_families.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/construct.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/lineconstruct.h"
#include "geometry/store.h"

namespace {

using namespace Cmd;

// Value layouts of the line commands' value steps.
constexpr int ModeAngleLength = 6;
constexpr int ModeDistanceCount = 7;
constexpr int ModeWidthHeightAngle = 14;

constexpr int KeepStepLines = 3;

double Rad(double deg) { return deg * Pi / 180; }

void AddSegment(Kernel& k, const RitObjekt& l, bool tmp = false, bool NoUpdate = false, bool Deleted = false) {
  AddLine(k, l.X1, l.Y1, l.X2, l.Y2, tmp, NoUpdate, Deleted);
}

// A construction's result as a candidate, unless it has no solution.
void AddCandidate(Kernel& k, const RitObjekt& l) {
  if (k.NoSolution) return;
  AddSegment(k, l, true, false, true);
}

void EnterKeepLines(Kernel& k) { EnterKeepMode(k, ActionKeepLines, KeepStepLines, LookLines); }

void TwoPointsCmd(Kernel& k, double X, double Y) {
  CommandState& c = k.cmd;
  GetPoint(k, X, Y, 2, false) || GetPoint(k, X, Y, 1, false);
  if (c.ActionStep == 3) {
    AddLine(k, c.InputPoints[1].X, c.InputPoints[1].Y, c.InputPoints[2].X, c.InputPoints[2].Y);
    EndRestart(k, 1, LookPoints);
  }
}

void AngleLengthCmd(Kernel& k, double X, double Y, double V, double L) {
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, 1, false)) {
    if (!AskValues(k, ModeAngleLength)) return;
  }
  if (c.ActionStep == 2) {
    const GeoPoint p = c.InputPoints[1];
    AddLine(k, p.X, p.Y, p.X + L * std::cos(Rad(V)), p.Y + L * std::sin(Rad(V)));
    EndRestart(k, 1, LookPoints);
  }
}

// 18: NR copies of the line on the side of the side point, spaced by |D|.
void ParallelsCmd(Kernel& k, double X, double Y, double D, double NR) {
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, 2, true)) {
    if (!AskValues(k, ModeDistanceCount)) return;
  }
  // The side click is still the current event after the nested dialog: a
  // side point on a line picks that line as step 1 of the next round.
  if (GetLine(k, X, Y, 1)) LookFor(k, LookNothing);
  if (c.ActionStep == 3) {
    const RitObjekt l = k.RitObj.at(c.PickIndex[1]);
    const GeoPoint s = c.InputPoints[2];
    const double d = std::fabs(D);
    const int n = RoundCount(NR);
    // ParallellLine moves a line by +d towards the normal (-sin a, cos a) of
    // its slope angle a. The copies go to the +d side when the side point
    // lies strictly on it; on the line or beyond, to the -d side. This is
    // the comparison of the distances from the first ends of the two
    // one-step copies to the side point, without its cancellation.
    const RitObjekt unit = ParallellLine(k, 0, 0, l.X2 - l.X1, l.Y2 - l.Y1, 1);
    const double nx = unit.X1, ny = unit.Y1;
    const double side = (s.X - l.X1) * nx + (s.Y - l.Y1) * ny;
    const double step = side > 0 ? d : -d;
    const double reach = std::max({std::fabs(l.X1), std::fabs(l.Y1), std::fabs(l.X2), std::fabs(l.Y2)});
    AddSeries(k, n, [&](int i, bool noUpdate) {
      // Each copy offset from the line itself, so no error accumulates.
      const double off = (i + 1) * step;
      if (!std::isfinite(off) || !std::isfinite(std::fabs(off) + reach)) return false;
      AddSegment(k, ParallellLine(k, l.X1, l.Y1, l.X2, l.Y2, off), false, noUpdate);
      return true;
    });
    EndRestart(k, 0, LookLines);
  }
}

void TangentTwoCirclesCmd(Kernel& k, double X, double Y) {
  CommandState& c = k.cmd;
  GetArc(k, X, Y, 2) || GetArc(k, X, Y, 1);
  if (c.ActionStep == 3) {
    const RitObjekt c1 = k.RitObj.at(c.PickIndex[1]);
    const RitObjekt c2 = k.RitObj.at(c.PickIndex[2]);
    for (int n = 1; n <= 4; ++n) AddCandidate(k, TanLin2Arc(k, c1.CX, c1.CY, c1.R, c2.CX, c2.CY, c2.R, n));
    EnterKeepLines(k);
  }
}

void TangentPointCircleCmd(Kernel& k, double X, double Y) {
  CommandState& c = k.cmd;
  if (!GetArc(k, X, Y, 2)) {
    if (GetPoint(k, X, Y, 1, false)) LookFor(k, LookCircles);
  }
  if (c.ActionStep == 3) {
    const RitObjekt ci = k.RitObj.at(c.PickIndex[2]);
    const GeoPoint p = c.InputPoints[1];
    for (int n = 1; n <= 2; ++n) AddCandidate(k, TanLin2ArcPt(k, ci.CX, ci.CY, ci.R, p.X, p.Y, n));
    EnterKeepLines(k);
  }
}

void TangentAngleCmd(Kernel& k, double X, double Y, double V, double L) {
  CommandState& c = k.cmd;
  if (GetArc(k, X, Y, 1)) {
    if (!AskValues(k, ModeAngleLength)) return;
  }
  if (c.ActionStep == 2) {
    const RitObjekt ci = k.RitObj.at(c.PickIndex[1]);
    for (int n = 1; n <= 4; ++n) AddCandidate(k, TanArcAngle(k, ci.CX, ci.CY, ci.R, V, L, n));
    EnterKeepLines(k);
  }
}

void RectangleCmd(Kernel& k, double X, double Y) {
  CommandState& c = k.cmd;
  GetPoint(k, X, Y, 2, false) || GetPoint(k, X, Y, 1, false);
  if (c.ActionStep == 3) {
    const double x1 = c.InputPoints[1].X, y1 = c.InputPoints[1].Y;
    const double x2 = c.InputPoints[2].X, y2 = c.InputPoints[2].Y;
    AddLine(k, x1, y1, x1, y2);
    AddLine(k, x1, y1, x2, y1);
    AddLine(k, x1, y2, x2, y2);
    AddLine(k, x2, y1, x2, y2);
    EndRestart(k, 1, LookPoints);
    c.RectDrawMode = true;
  }
}

void WidthHeightAngleCmd(Kernel& k, double X, double Y, double W, double H, double V) {
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, 1, false)) {
    if (!AskValues(k, ModeWidthHeightAngle)) return;
  }
  if (c.ActionStep == 2) {
    const double px = c.InputPoints[1].X, py = c.InputPoints[1].Y;
    if (W != 0 && H != 0 && V != 0) {
      AddLine(k, px, py, px + W, py);
      AddLine(k, px, py, px + W, py + H);
      AddLine(k, px + W, py, px + W, py + H);
    } else if (W != 0 && H != 0) {
      AddLine(k, px, py, px + W, py + H);
    } else if (W != 0 && V != 0) {
      const double len = W / std::cos(Rad(V));
      AddLine(k, px, py, px + len * std::cos(Rad(V)), py + len * std::sin(Rad(V)));
    } else if (H != 0 && V != 0) {
      const double len = H / std::sin(Rad(V));
      AddLine(k, px, py, px + len * std::cos(Rad(V)), py + len * std::sin(Rad(V)));
    }
    EndRestart(k, 1, LookPoints);
  }
}

}  // namespace

void CheckLines(Kernel& k, double X, double Y, double V1, double V2, double V3) {
  AddCallTrace(k.ct, "CheckLines()");
  TrapErrors(k.ct, [&] {
    CommandState& c = k.cmd;
    if (c.Action == ActionPickLine) {
      int i = CheckLineHit(k, X, Y);
      if (i >= 1 && i <= k.RitObjCount) {
        c.PickedIndex = i;
        RitObjekt& o = k.RitObj[i];
        o.Temp = false;
        o.Deleted = false;
        o.Selected = true;
        Repaint(k);
        c.Action = ActionPickDone;
      }
    }
    if (c.Action == ActionKeepLines) KeepCandidate(k, X, Y, CheckLineHit);
    if (c.Action == LineTwoPoints) TwoPointsCmd(k, X, Y);
    if (c.Action == LineTangentTwoCircles) TangentTwoCirclesCmd(k, X, Y);
    if (c.Action == LineTangentPointCircle) TangentPointCircleCmd(k, X, Y);
    if (c.Action == LineAngleLength) AngleLengthCmd(k, X, Y, V1, V2);
    if (c.Action == LineParallels) ParallelsCmd(k, X, Y, V1, V2);
    if (c.Action == LineTangentAngle) TangentAngleCmd(k, X, Y, V1, V2);
    if (c.Action == LineRectangle) RectangleCmd(k, X, Y);
    if (c.Action == LineWidthHeightAngle) WidthHeightAngleCmd(k, X, Y, V1, V2, V3);
  });
}
