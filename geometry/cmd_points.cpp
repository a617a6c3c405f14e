// Point commands (48..53), the keep-points mode (146) and the plug-in point
// pick (178). A command tests its steps from the last pick to the first and
// its result last, so one event fills at most one step; a value step opens
// the dialog, whose OK runs the result inside a nested CheckInput. Each
// command names its steps (the values of ActionStep) in its own enum, the
// last one the step at which its points are made.
#include <cmath>
#include <string>

#include "geometry/cmd_families.h"
#include "geometry/cmd_steps.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"

namespace {

using namespace Cmd;
namespace InputLayout = geometry::InputLayout;

// The step at which the keep-points mode waits for its clicks.
constexpr int KeepPointsStep = 4;

constexpr int TextKeepPoints = 2112;

// 48 and 49: one point, snapped (or typed) or taken where clicked.
void OnePoint(Kernel& k, double X, double Y, bool free) {
  enum { Where = 1 };
  if (!GetPoint(k, X, Y, Where, free)) return;
  AddRitPoint(k, k.cmd.InputPoints[Where].X, k.cmd.InputPoints[Where].Y);
  EndRestart(k, InputLayout::Point, LookPoints);
}

void PointOnCircleCmd(Kernel& k, double X, double Y, double V) {
  enum { Circle = 1, Made };
  if (GetArc(k, X, Y, Circle)) {
    if (!AskValues(k, InputLayout::Angle)) return;
  }
  if (k.cmd.ActionStep == Made) {
    const RitObjekt& c = k.RitObj.at(k.cmd.PickIndex[Circle]);
    AddRitPoint(k, c.CX + c.R * std::cos(Rad(V)), c.CY + c.R * std::sin(Rad(V)));
    EndRestart(k, InputLayout::None, LookCircles);
  }
}

// 51: two candidates at distance D from the point, parallel to the line.
void PointsAlongLineCmd(Kernel& k, double X, double Y, double D) {
  enum { Line = 1, From, Made };
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, From, false)) {
    if (!AskValues(k, InputLayout::Distance)) return;
  }
  if (GetLine(k, X, Y, Line)) LookFor(k, LookPoints);
  if (c.ActionStep == Made) {
    const RitObjekt& l = k.RitObj.at(c.PickIndex[Line]);
    // The Y coordinates negated: the angle counter-clockwise in the drawing,
    // from the line's first end to its second.
    const double theta = Rad(LineLen(k, l.X1, -l.Y1, l.X2, -l.Y2).AngleDeg);
    const GeoPoint p = c.InputPoints[From];
    const double dx = D * std::cos(theta), dy = D * std::sin(theta);
    AddRitPoint(k, p.X + dx, p.Y + dy, true, false, true);
    AddRitPoint(k, p.X - dx, p.Y - dy, true, false, true);
    ++c.ActionStep;
    Surface(k).SetInfoText(c.StepPrompt[c.ActionStep]);
    RestartCommand(k);
    c.ActionStep = KeepPointsStep;
    Repaint(k);
    c.InputMode = InputLayout::None;
    c.Action = ActionKeepPoints;
    c.StepPrompt[1] = KernelText(k, TextKeepPoints);
    Surface(k).SetInfoText(c.StepPrompt[KeepPointsStep]);
    LookFor(k, LookPoints);
  }
}

// 52: NR points along direction V from the point, spaced by D.
void PointSeriesCmd(Kernel& k, double X, double Y, double V, double D, double NR) {
  enum { Start = 1, Made };
  if (GetPoint(k, X, Y, Start, false)) {
    if (!AskValues(k, InputLayout::AngleDistanceCount)) return;
  }
  if (k.cmd.ActionStep == Made) {
    const int n = RoundCount(NR);
    const GeoPoint p = k.cmd.InputPoints[Start];
    const double ux = std::cos(Rad(V)), uy = std::sin(Rad(V));
    AddSeries(k, n, [&](int i, bool noUpdate) {
      const double s = (i + 1) * D;
      const double x = p.X + s * ux, y = p.Y + s * uy;
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
      AddRitPoint(k, x, y, false, noUpdate);
      return true;
    });
    EndRestart(k, InputLayout::Point, LookPoints);
  }
}

// 53: points on the circle from the start angle SV in steps of IV.
void PointsOnCircleCmd(Kernel& k, double X, double Y, double SV, double IV, double NR) {
  enum { Circle = 1, Made };
  if (GetArc(k, X, Y, Circle)) {
    if (!AskValues(k, InputLayout::StartIncrementCount)) return;
  }
  if (k.cmd.ActionStep == Made) {
    const int n = RoundCount(NR - 1) + 1;
    const RitObjekt& c = k.RitObj.at(k.cmd.PickIndex[Circle]);
    const double cx = c.CX, cy = c.CY, r = c.R;
    AddSeries(k, n, [&](int i, bool noUpdate) {
      const double a = Rad(i * IV + SV);
      if (!std::isfinite(a)) return false;
      AddRitPoint(k, cx + r * std::cos(a), cy + r * std::sin(a), false, noUpdate);
      return true;
    });
    EndRestart(k, InputLayout::None, LookCircles);
  }
}

}  // namespace

void CheckPoints(Kernel& k, double X, double Y, double V1, double V2, double V3) {
  AddCallTrace(k.ct, "CheckPoints()");
  TrapErrors(k.ct, [&] {
    CommandState& c = k.cmd;
    if (c.Action == ActionPickPoint) {
      enum { Pick = 1 };
      c.ActionStep = Pick;
      if (GetPoint(k, X, Y, Pick, false)) {
        c.PickedX = c.InputPoints[Pick].X;
        c.PickedY = c.InputPoints[Pick].Y;
        Repaint(k);
        c.Action = ActionPickDone;
      }
    }
    if (c.Action == ActionKeepPoints) KeepCandidate(k, X, Y, CheckRitPointHit);
    if (c.Action == PointFree) OnePoint(k, X, Y, true);
    if (c.Action == PointSnapped) OnePoint(k, X, Y, false);
    if (c.Action == PointOnCircle) PointOnCircleCmd(k, X, Y, V1);
    if (c.Action == PointsAlongLine) PointsAlongLineCmd(k, X, Y, V1);
    if (c.Action == PointSeries) PointSeriesCmd(k, X, Y, V1, V2, V3);
    if (c.Action == PointsOnCircle) PointsOnCircleCmd(k, X, Y, V1, V2, V3);
  });
}
