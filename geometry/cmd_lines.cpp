// Line commands (16..23), the keep-lines mode (145) and the plug-in line
// pick (177). A command tests its steps from the last pick to the first and
// its result last, so one event fills at most one step; a value step opens
// the dialog, whose OK runs the result inside a nested CheckInput. Each
// command names its steps (the values of ActionStep) in its own enum, the
// last one the step at which its line is made.
#include <algorithm>
#include <cmath>

#include "geometry/cmd_families.h"
#include "geometry/cmd_steps.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/construct.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"

namespace {

using namespace Cmd;
namespace InputLayout = geometry::InputLayout;

// The step at which the keep-lines mode waits for its clicks.
constexpr int KeepLinesStep = 3;

void AddSegment(Kernel& k, const RitObjekt& l, bool tmp = false, bool NoUpdate = false, bool Deleted = false) {
  AddLine(k, l.X1, l.Y1, l.X2, l.Y2, tmp, NoUpdate, Deleted);
}

// A construction's result as a candidate, unless it has no solution.
void AddCandidate(Kernel& k, const RitObjekt& l) {
  if (k.NoSolution) return;
  AddSegment(k, l, true, false, true);
}

// Adds the candidates make(n) for n over `range`, then waits for the keep
// clicks.
template <typename Make>
void OfferCandidates(Kernel& k, CandidateRange range, Make make) {
  for (int n = range.First; n <= range.Last; ++n) AddCandidate(k, make(n));
  EnterKeepMode(k, ActionKeepLines, KeepLinesStep, LookLines);
}

void TwoPointsCmd(Kernel& k, double X, double Y) {
  enum { Start = 1, End, Made };
  CommandState& c = k.cmd;
  GetPoint(k, X, Y, End, false) || GetPoint(k, X, Y, Start, false);
  if (c.ActionStep == Made) {
    AddLine(k, c.InputPoints[Start].X, c.InputPoints[Start].Y, c.InputPoints[End].X, c.InputPoints[End].Y);
    EndRestart(k, InputLayout::Point, LookPoints);
  }
}

void AngleLengthCmd(Kernel& k, double X, double Y, double V, double L) {
  enum { Start = 1, Made };
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, Start, false)) {
    if (!AskValues(k, InputLayout::AngleLength)) return;
  }
  if (c.ActionStep == Made) {
    const GeoPoint p = c.InputPoints[Start];
    AddLine(k, p.X, p.Y, p.X + L * std::cos(Rad(V)), p.Y + L * std::sin(Rad(V)));
    EndRestart(k, InputLayout::Point, LookPoints);
  }
}

// 18: NR copies of the line on the side of the side point, spaced by |D|.
void ParallelsCmd(Kernel& k, double X, double Y, double D, double NR) {
  enum { Line = 1, Side, Made };
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, Side, true)) {
    if (!AskValues(k, InputLayout::DistanceCount)) return;
  }
  // The side click is still the current event after the nested dialog: a
  // side point on a line picks that line as the first step of the next
  // round.
  if (GetLine(k, X, Y, Line)) LookFor(k, LookNothing);
  if (c.ActionStep == Made) {
    const RitObjekt l = k.RitObj.at(c.PickIndex[Line]);
    const GeoPoint s = c.InputPoints[Side];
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
    EndRestart(k, InputLayout::None, LookLines);
  }
}

void TangentTwoCirclesCmd(Kernel& k, double X, double Y) {
  enum { FirstCircle = 1, SecondCircle, Made };
  CommandState& c = k.cmd;
  GetArc(k, X, Y, SecondCircle) || GetArc(k, X, Y, FirstCircle);
  if (c.ActionStep == Made) {
    const RitObjekt c1 = k.RitObj.at(c.PickIndex[FirstCircle]);
    const RitObjekt c2 = k.RitObj.at(c.PickIndex[SecondCircle]);
    OfferCandidates(k, TanLin2ArcCandidates,
                    [&](int n) { return TanLin2Arc(k, c1.CX, c1.CY, c1.R, c2.CX, c2.CY, c2.R, n); });
  }
}

void TangentPointCircleCmd(Kernel& k, double X, double Y) {
  enum { Point = 1, Circle, Made };
  CommandState& c = k.cmd;
  if (!GetArc(k, X, Y, Circle)) {
    if (GetPoint(k, X, Y, Point, false)) LookFor(k, LookCircles);
  }
  if (c.ActionStep == Made) {
    const RitObjekt ci = k.RitObj.at(c.PickIndex[Circle]);
    const GeoPoint p = c.InputPoints[Point];
    OfferCandidates(k, TanLin2ArcPtCandidates,
                    [&](int n) { return TanLin2ArcPt(k, ci.CX, ci.CY, ci.R, p.X, p.Y, n); });
  }
}

void TangentAngleCmd(Kernel& k, double X, double Y, double V, double L) {
  enum { Circle = 1, Made };
  CommandState& c = k.cmd;
  if (GetArc(k, X, Y, Circle)) {
    if (!AskValues(k, InputLayout::AngleLength)) return;
  }
  if (c.ActionStep == Made) {
    const RitObjekt ci = k.RitObj.at(c.PickIndex[Circle]);
    OfferCandidates(k, TanArcAngleCandidates, [&](int n) { return TanArcAngle(k, ci.CX, ci.CY, ci.R, V, L, n); });
  }
}

void RectangleCmd(Kernel& k, double X, double Y) {
  enum { FirstCorner = 1, SecondCorner, Made };
  CommandState& c = k.cmd;
  GetPoint(k, X, Y, SecondCorner, false) || GetPoint(k, X, Y, FirstCorner, false);
  if (c.ActionStep == Made) {
    const double x1 = c.InputPoints[FirstCorner].X, y1 = c.InputPoints[FirstCorner].Y;
    const double x2 = c.InputPoints[SecondCorner].X, y2 = c.InputPoints[SecondCorner].Y;
    AddLine(k, x1, y1, x1, y2);
    AddLine(k, x1, y1, x2, y1);
    AddLine(k, x1, y2, x2, y2);
    AddLine(k, x2, y1, x2, y2);
    EndRestart(k, InputLayout::Point, LookPoints);
    c.RectDrawMode = true;
  }
}

void WidthHeightAngleCmd(Kernel& k, double X, double Y, double W, double H, double V) {
  enum { Start = 1, Made };
  CommandState& c = k.cmd;
  if (GetPoint(k, X, Y, Start, false)) {
    if (!AskValues(k, InputLayout::WidthHeightAngle)) return;
  }
  if (c.ActionStep == Made) {
    const double px = c.InputPoints[Start].X, py = c.InputPoints[Start].Y;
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
    EndRestart(k, InputLayout::Point, LookPoints);
  }
}

}  // namespace

void CheckLines(Kernel& k, double X, double Y, double V1, double V2, double V3) {
  AddCallTrace(k.ct, "CheckLines()");
  TrapErrors(k.ct, [&] {
    CommandState& c = k.cmd;
    if (c.Action == ActionPickLine) PickForPlugIn(k, X, Y, CheckLineHit);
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
