// Information commands: distance between two points (163), point (162),
// line (160) and circle (161). Each writes its report into the result box
// and waits for the next pick. Each names its steps (the values of
// ActionStep): the picks, then the step at which the report is written.
#include "geometry/cmd_families.h"
#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "geometry/store.h"
#include "services/calltrace.h"

namespace {

using namespace Cmd;
// Report lines are joined with carriage return plus line feed.
const std::string CR = "\r\n";
const std::string Deg = "°";

// Shows the result frame with the report, then sets ActionStep back to 1 and its prompt, so the
// next click starts a new report of the same command; pick marks are cleared before the repaint.
void ShowReport(Kernel& k, const std::string& text) {
  CommandSurface& s = Surface(k);
  s.ShowAnalysFrame(true);
  s.SetAnalysText(text);
  k.cmd.ActionStep = 1;  // the first pick of the next report
  s.SetInfoText(k.cmd.StepPrompt[1]);
  ClearMarks(k);
  Repaint(k);
}

}  // namespace

// Builds the report from the length, the direction both ways, the axis deltas and both points. All
// coordinates are multiplied by the axis factors; for example, with factors 1, p1 = (0,0) and p2 =
// (3,4) give a length of 5 and deltas of 3 and 4.
std::string DistanceReport(Kernel& k, const GeoPoint& p1, const GeoPoint& p2) {
  const geometry::ValueInputAxes ax = KernelAxes(k);
  const double f1 = ax.Factor1, f2 = ax.Factor2;
  auto rd = [&](double v, int n) { return DisplayNumber(k, v, n); };
  // The length comes from the world coordinates, so unlike the deltas below it is not scaled by
  // Factor1 or Factor2.
  const double len = LineLen(k, p1.X, p1.Y, p2.X, p2.Y).Length;
  std::string t = KernelText(k, 1076) + rd(len, 3) + CR;
  // The direction from p1 to p2 comes first and the reverse direction follows in parentheses.
  t += KernelText(k, 1072) + rd(DirectionDeg(k, p1.X, p1.Y, p2.X, p2.Y), 3) + Deg + "(" +
       rd(DirectionDeg(k, p2.X, p2.Y, p1.X, p1.Y), 3) + Deg + ")" + CR;
  // Each coordinate is scaled before it is subtracted: with Factor1 = 2, p1.X = 1 and p2.X = 4
  // give 8 - 2 = 6.
  t += KernelText(k, 1073) + ax.Name1 + rd(p2.X * f1 - p1.X * f1, 3) + " " + ax.Name2 +
       rd(p2.Y * f2 - p1.Y * f2, 3) + CR;
  t += KernelText(k, 1074) + ax.Name1 + rd(p1.X * f1, 5) + " " + ax.Name2 + rd(p1.Y * f2, 3) + CR;
  t += KernelText(k, 1075) + ax.Name1 + rd(p2.X * f1, 5) + " " + ax.Name2 + rd(p2.Y * f2, 3);
  return t;
}

std::string PointReport(Kernel& k, const GeoPoint& p) {
  const geometry::ValueInputAxes ax = KernelAxes(k);
  return KernelText(k, 1092) + CR + CR + "  " + ax.Name1 + ":" + DisplayNumber(k, p.X * ax.Factor1, 5) + CR + " " +
         ax.Mark2 + ax.Name2 + ":" + DisplayNumber(k, p.Y * ax.Factor2, 5);
}

// Gives the start point, the end point and both directions of the line, each to 5 decimals and
// scaled like the point report.
std::string LineReport(Kernel& k, const RitObjekt& o) {
  const geometry::ValueInputAxes ax = KernelAxes(k);
  auto rd = [&](double v) { return DisplayNumber(k, v, 5); };
  std::string t = KernelText(k, 1090) + CR + CR;
  t += KernelText(k, 1094) + ax.Name1 + ": " + rd(ax.Factor1 * o.X1) + "\t" + " " + ax.Mark2 + ax.Name2 + ": " +
       rd(ax.Factor2 * o.Y1) + CR;
  t += KernelText(k, 1095) + ax.Name1 + ": " + rd(ax.Factor1 * o.X2) + "\t" + " " + ax.Mark2 + ax.Name2 + ": " +
       rd(ax.Factor2 * o.Y2) + CR;
  t += KernelText(k, 1096) + rd(DirectionDeg(k, o.X1, o.Y1, o.X2, o.Y2)) + Deg + "\t" + "(" +
       rd(DirectionDeg(k, o.X2, o.Y2, o.X1, o.Y1)) + Deg + ")";
  return t;
}

std::string CircleReport(Kernel& k, const RitObjekt& o) {
  const geometry::ValueInputAxes ax = KernelAxes(k);
  auto rd = [&](double v) { return DisplayNumber(k, v, 5); };
  std::string t = KernelText(k, 1091) + CR + CR;
  t += KernelText(k, 1093) + ax.Name1 + ":" + rd(ax.Factor1 * o.CX) + "\t" + " " + ax.Mark2 + ax.Name2 + ":" +
       rd(ax.Factor2 * o.CY) + CR;
  // The radius is shown as stored, multiplied by neither axis factor.
  t += KernelText(k, 1098) + rd(o.R);
  return t;
}

void CheckAnalyse(Kernel& k, double X, double Y) {
  AddCallTrace(k.ct, "CheckAnalyse()");
  TrapErrors(k.ct, [&] {
    enum TwoPickSteps { First = 1, Second, AfterTwo };
    enum OnePickSteps { Picked = 1, AfterOne };
    CommandState& c = k.cmd;
    switch (c.Action) {
      case InfoDistance:
        // The second pick is tested before the first so that one click fills at most one step; in
        // the other order a click that completed First would go on to fill Second as well.
        GetPoint(k, X, Y, Second, false);
        GetPoint(k, X, Y, First, false);
        // Action and ActionStep are read again after the pick, so the report is written only when
        // this command is still running and both picks are in.
        if (c.Action == InfoDistance && c.ActionStep == AfterTwo)
          ShowReport(k, DistanceReport(k, c.InputPoints[First], c.InputPoints[Second]));
        break;
      case InfoPoint:
        GetPoint(k, X, Y, Picked, false);
        if (c.Action == InfoPoint && c.ActionStep == AfterOne)
          ShowReport(k, PointReport(k, c.InputPoints[Picked]));
        break;
      case InfoLine:
        GetLine(k, X, Y, Picked);
        if (c.Action == InfoLine && c.ActionStep == AfterOne)
          ShowReport(k, LineReport(k, k.RitObj[c.PickIndex[Picked]]));
        break;
      case InfoCircle:
        GetArc(k, X, Y, Picked);
        if (c.Action == InfoCircle && c.ActionStep == AfterOne)
          ShowReport(k, CircleReport(k, k.RitObj[c.PickIndex[Picked]]));
        break;
      default: break;
    }
  });
}
