// NC toolpath commands (112..118): each completed step cycle appends one
// toolpath element; the toolpath length report. Each command names its
// steps (the values of ActionStep).
#include <cmath>

#include "geometry/cmd_families.h"
#include "geometry/cmd_report.h"
#include "geometry/command.h"
#include "geometry/commands.h"
#include "geometry/geom.h"
#include "geometry/store.h"
#include "platform/msgbox.h"
#include "services/calltrace.h"

namespace {

using namespace Cmd;
namespace InputLayout = geometry::InputLayout;

bool Incremental(const Kernel& k) { return !k.NCAbsolute; }

// The end point of the toolpath so far; (0, 0) when it is empty.
GeoPoint LastEnd(const Kernel& k) {
  GeoPoint p;
  if (k.VVCount > 0) {
    p.X = k.VVList[k.VVCount].X1;
    p.Y = k.VVList[k.VVCount].Y1;
  }
  return p;
}

// After an append: the NC code first (whatever fails after it, it is the
// new toolpath's), then back to step 1 with its prompt and repaint.
void AfterAppend(Kernel& k) {
  k.Modified = true;
  RegenerateNCCode(k);
  k.cmd.ActionStep = 1;
  Surface(k).SetInfoText(k.cmd.StepPrompt[1]);
  Repaint(k);
}

// The ending of the circular move and the contour: step 1, full repaint,
// no value dialog, look for points.
void BackToPoints(Kernel& k) {
  CommandState& c = k.cmd;
  c.ActionStep = 1;
  k.view.RepaintNeeded = true;
  Surface(k).SetInfoText(c.StepPrompt[1]);
  Repaint(k);
  c.InputMode = InputLayout::None;
  LookFor(k, LookPoints);
}

// The direction of a circular move from the click: 3 when C lies strictly
// inside the counter-clockwise sweep from S to E, 2 when strictly outside,
// 0 when C is on S or E (undecided). Angles counter-clockwise in degrees.
int ArcDirection(double S, double E, double C) {
  if (C == S || C == E) return 0;
  if (S < E) return (C > S && C < E) ? VVArcCCW : VVArcCW;
  return (C > S || C < E) ? VVArcCCW : VVArcCW;
}

// Asks the user for the direction (value dialog, two buttons): 2, 3, or 0
// when the question is not answered.
int AskDirection(Kernel& k) {
  k.cmd.InputMode = InputLayout::Direction;
  std::string e1, e2, e3;
  if (!geometry::ValueInput(k, e1, e2, e3)) return 0;
  const int p = k.vi.Form.Parameters;
  return p == VVArcCW || p == VVArcCCW ? p : 0;
}

void CircularMove(Kernel& k, double X, double Y) {
  enum { End = 1, Circle, Appended };
  // Where the circle was clicked: it tells the direction.
  constexpr int CircleClick = 3;
  CommandState& c = k.cmd;
  const int action = c.Action;
  if (GetArc(k, X, Y, Circle)) {
    c.InputPoints[CircleClick] = GeoPoint{};
    c.InputPoints[CircleClick].X = X;
    c.InputPoints[CircleClick].Y = Y;
  }
  if (GetPoint(k, X, Y, End, false)) LookFor(k, LookCircles);
  if (c.Action != action || c.ActionStep != Appended) return;

  const RitObjekt circle = k.RitObj[c.PickIndex[Circle]];
  const GeoPoint S = LastEnd(k), E = c.InputPoints[End], C = c.InputPoints[CircleClick];
  if (!IsEqual(Hypot(E.X - circle.CX, E.Y - circle.CY), circle.R) ||
      !IsEqual(Hypot(S.X - circle.CX, S.Y - circle.CY), circle.R)) {
    if (platform::MsgBox* box = KernelBox(k))
      box->Show(KernelText(k, 1063), KernelText(k, 1066), platform::MsgButtons::OK,
                platform::MsgIcon::Exclamation);
    ResetAction(k);
    return;
  }
  const double aS = DirectionDeg(k, circle.CX, circle.CY, S.X, S.Y);
  const double aE = DirectionDeg(k, circle.CX, circle.CY, E.X, E.Y);
  const double aC = DirectionDeg(k, circle.CX, circle.CY, C.X, C.Y);
  // A full circle, or a click on the start or end angle, decides no
  // direction: the user is asked.
  int typ = IsEqual(aS, aE) ? 0 : ArcDirection(aS, aE, aC);
  if (typ == 0) {
    typ = AskDirection(k);
    if (typ == 0) {
      ResetAction(k);
      return;
    }
    if (c.Action != action) return;
  }
  AddVV(k, typ, E.X, E.Y, 0, 0, circle.CX, circle.CY, circle.R, Incremental(k));
  k.Modified = true;
  RegenerateNCCode(k);
  BackToPoints(k);
  for (const GeoPoint& p : {S, E, C}) Surface(k).DrawPoint(p.X, p.Y, c.TempColor);
}

void Contour(Kernel& k, double X, double Y) {
  enum { Start = 1, Line, Appended };
  CommandState& c = k.cmd;
  if (GetLine(k, X, Y, Line)) AddNCPoint(k, c.InputPoints[Start].X, c.InputPoints[Start].Y);
  if (GetPoint(k, X, Y, Start, false)) LookFor(k, LookLines);
  if (c.Action != NCContour || c.ActionStep != Appended) return;
  BackToPoints(k);
}

}  // namespace

void AddNCPoint(Kernel& k, double X, double Y) {
  AddCallTrace(k.ct, "AddNCPoint()");
  AddVV(k, VVFeed, X, Y, 0, 0, 0, 0, 0, Incremental(k));
  k.Modified = true;
}

void CheckVV(Kernel& k, double X, double Y, double, double, double, const std::string& Txt) {
  AddCallTrace(k.ct, "CheckVV()");
  TrapErrors(k.ct, [&] {
    enum OnePointSteps { Target = 1, Appended };  // rapid, feed and point moves
    CommandState& c = k.cmd;
    const int action = c.Action;
    if (action == NCPoint) {
      GetPoint(k, X, Y, Target, false);
      if (c.Action != action || c.ActionStep != Appended) return;
      AddVV(k, VVPoint, c.InputPoints[Target].X, c.InputPoints[Target].Y, 0, 0, 0, 0, 0, Incremental(k));
      AfterAppend(k);
    } else if (action == NCText) {
      const GeoPoint at = LastEnd(k);
      AddVV(k, VVText, at.X, at.Y);
      k.VVList[k.VVCount].Text = Txt;
      k.VVList[k.VVCount].Name.clear();
      AfterAppend(k);
      ResetAction(k);
    } else if (action == NCContour) {
      Contour(k, X, Y);
    } else if (action == NCRapid || action == NCFeed) {
      GetPoint(k, X, Y, Target, false);
      if (c.Action != action || c.ActionStep != Appended) return;
      AddVV(k, action - NCRapid, c.InputPoints[Target].X, c.InputPoints[Target].Y, 0, 0, 0, 0, 0, Incremental(k));
      AfterAppend(k);
    } else if (action == NCArc || action == NCArc2) {
      CircularMove(k, X, Y);
    }
  });
}

std::string VVLengthText(Kernel& k) {
  double g0 = 0, g1 = 0, arcs = 0;
  for (int i = 2; i <= k.VVCount; ++i) {
    const VVElement& prev = k.VVList[i - 1];
    const VVElement& e = k.VVList[i];
    switch (e.Typ) {
      case 0:
      case 6: g0 += Hypot(e.X1 - prev.X1, e.Y1 - prev.Y1); break;
      case 1:
      case 7: g1 += Hypot(e.X1 - prev.X1, e.Y1 - prev.Y1); break;
      case 2:
      case 3:
      case 8:
      case 9: {
        const double aS = DirectionDeg(k, e.CX, e.CY, prev.X1, prev.Y1);
        const double aE = DirectionDeg(k, e.CX, e.CY, e.X1, e.Y1);
        const bool ccw = e.Typ == 3 || e.Typ == 9;
        double sweep = ccw ? aE - aS : aS - aE;
        if (sweep < 0) sweep += 360;
        if (IsEqual(sweep, 0)) sweep = 360;
        arcs += Rad(e.R * sweep);
        break;
      }
      default: break;
    }
  }
  auto rd = [&](double v) { return DisplayNumber(k, v, 3); };
  return "G0    : " + rd(g0) + "\r\n" + "G1    : " + rd(g1) + "\r\n" + "G2/3  : " + rd(arcs) + "\r\n" +
         "-------------------\r\n" + KernelText(k, 1071) + rd(g0 + g1 + arcs);
}

void VVLength(Kernel& k) {
  AddCallTrace(k.ct, "VVLength()");
  TrapErrors(k.ct, [&] {
    const std::string text = VVLengthText(k);
    Surface(k).ShowAnalysFrame(true);
    Surface(k).SetAnalysText(text);
  });
}
