// Circle commands (32..41), the keep-circles mode (144) and the plug-in
// circle pick (176). Steps are tested from the last to the first, so one
// event fills at most one step; the radius step opens the value dialog,
// whose OK runs the next step inside a nested CheckInput. The steps (the
// values of ActionStep) are named below: the picks, then the step at which
// the circle or its candidates are made.
#include <cmath>
#include <string>

#include "geometry/cmd_families.h"
#include "geometry/cmd_steps.h"
#include "geometry/commands.h"
#include "geometry/construct.h"
#include "geometry/geom.h"
#include "geometry/kernel.h"
#include "geometry/store.h"
#include "geometry/valueinput.h"
#include "platform/msgbox.h"

namespace {

using namespace Cmd;
namespace InputLayout = geometry::InputLayout;

// The steps of the circle commands.
enum TwoPickSteps { FirstPick = 1, SecondPick, TwoPicksMade };  // and the radius typed between
enum ThreePickSteps { ThirdPick = 3, ThreePicksMade };          // after FirstPick and SecondPick
enum CentreRadiusSteps { Centre = 1, CentreRadiusMade };
constexpr int KeepCirclesStep = 4;

// The pick kind after the first pick that leaves the current one.
constexpr int LookUnchanged = -1;

// Opens the radius dialog; false when it was cancelled (the command has
// then been ended and the handler must stop).
bool AskRadius(Kernel& k) {
  k.cmd.InputMode = InputLayout::Radius;
  std::string e1, e2, e3;
  return geometry::ValueInput(k, e1, e2, e3);
}

// The single-result ending: back to step 1 with its prompt, repaint, and
// points to pick next.
void EndRestart(Kernel& k) {
  RestartCommand(k);
  Surface(k).SetInfoText(k.cmd.StepPrompt[k.cmd.ActionStep]);
  Repaint(k);
  LookFor(k, LookPoints);
}

// The candidate ending: the keep-circles mode.
void EnterKeep(Kernel& k) { EnterKeepMode(k, ActionKeepCircles, KeepCirclesStep, LookCircles); }

// Collects the candidates of one construction. A candidate that the store
// would refuse (radius or centre out of bounds) is skipped, so the ones
// already added stay; the refusal is told once, after the loop.
struct Candidates {
  Kernel& k;
  double R;  // |typed radius|, the same for every solution number
  bool refused = false;

  void Add(const RitObjekt& res) {
    if (k.NoSolution) return;
    double cx = res.CX, cy = res.CY;
    bool ok = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(R) && R >= k.MinRadius && R <= k.MaxValue &&
              std::fabs(cx) <= k.MaxValue && std::fabs(cy) <= k.MaxValue;
    if (!ok) {
      refused = true;
      return;
    }
    AddArc(k, cx, cy, 0, 0, R, true, false, true);
  }

  void Finish() {
    if (refused) {
      if (platform::MsgBox* box = KernelBox(k))
        box->Show(KernelText(k, 1060), KernelText(k, 1066), platform::MsgButtons::OK,
                  platform::MsgIcon::Exclamation);
    }
    EnterKeep(k);
  }
};

const RitObjekt& Obj(Kernel& k, int step) { return k.RitObj[k.cmd.PickIndex[step]]; }
const GeoPoint& Pt(Kernel& k, int step) { return k.cmd.InputPoints[step]; }

// Adds one circle of a single-result command; false when the store refused
// it (and so ended the command).
bool AddSingle(Kernel& k, double cx, double cy, double r) {
  int action = k.cmd.Action;
  AddArc(k, cx, cy, 0, 0, r);
  return k.cmd.Action == action;
}

// Keep mode: a click on a candidate keeps it.
void KeepCircle(Kernel& k, double X, double Y) { KeepCandidate(k, X, Y, CheckArcHit); }

// Two picks then the radius dialog, then the candidates make(R, n) for n
// over `range`. firstPick / secondPick take the two picks; lookAfterFirst is
// the pick kind once the first is in (LookUnchanged: the starter's kind).
template <typename FirstPickFn, typename SecondPickFn, typename Make>
void TwoPicksRadius(Kernel& k, double X, double Y, double V1, FirstPickFn firstPick, SecondPickFn secondPick,
                    int lookAfterFirst, CandidateRange range, Make make) {
  if (secondPick(k, X, Y, SecondPick)) {
    AskRadius(k);  // its OK makes the candidates; a cancel has ended the command
    return;
  }
  if (firstPick(k, X, Y, FirstPick) && lookAfterFirst != LookUnchanged) LookFor(k, lookAfterFirst);
  if (k.cmd.ActionStep == TwoPicksMade) {
    Candidates cand{k, std::fabs(V1)};
    for (int n = range.First; n <= range.Last; ++n) cand.Add(make(cand.R, n));
    cand.Finish();
  }
}

bool PickPoint(Kernel& k, double X, double Y, int step) { return GetPoint(k, X, Y, step, false); }

// The family's one list of actions: every command the command table gives
// to CmdFamily::Arcs, the keep mode and the plug-in pick. Any other action
// passes untouched.
void Run(Kernel& k, double X, double Y, double V1) {
  CommandState& c = k.cmd;
  switch (c.Action) {
    case ActionPickArc: PickForPlugIn(k, X, Y, CheckArcHit); return;
    case ActionKeepCircles: KeepCircle(k, X, Y); return;
    case CircleTwoLines:
      TwoPicksRadius(k, X, Y, V1, GetLine, GetLine, LookUnchanged, TanArc2LinCandidates, [&](double R, int n) {
        const RitObjekt &a = Obj(k, FirstPick), &b = Obj(k, SecondPick);
        return TanArc2Lin(k, a.X1, a.Y1, a.X2, a.Y2, b.X1, b.Y1, b.X2, b.Y2, R, n);
      });
      return;
    case CircleTwoCircles:
      TwoPicksRadius(k, X, Y, V1, GetArc, GetArc, LookUnchanged, TanArc2ArcCandidates, [&](double R, int n) {
        const RitObjekt &a = Obj(k, FirstPick), &b = Obj(k, SecondPick);
        return TanArc2Arc(k, a.CX, a.CY, a.R, b.CX, b.CY, b.R, R, n);
      });
      return;
    case CircleLineCircle:
      TwoPicksRadius(k, X, Y, V1, GetLine, GetArc, LookCircles, TanArc2LinArcCandidates, [&](double R, int n) {
        const RitObjekt &l = Obj(k, FirstPick), &a = Obj(k, SecondPick);
        return TanArc2LinArc(k, l.X1, l.Y1, l.X2, l.Y2, a.CX, a.CY, a.R, R, n);
      });
      return;
    case CirclePointLine:
      TwoPicksRadius(k, X, Y, V1, PickPoint, GetLine, LookLines, TanArc2LinPtCandidates, [&](double R, int n) {
        const RitObjekt& l = Obj(k, SecondPick);
        const GeoPoint& p = Pt(k, FirstPick);
        return TanArc2LinPt(k, p.X, p.Y, R, l.X1, l.Y1, l.X2, l.Y2, n);
      });
      return;
    case CirclePointCircle:
      TwoPicksRadius(k, X, Y, V1, PickPoint, GetArc, LookCircles, TanArc2ArcptCandidates, [&](double R, int n) {
        const RitObjekt& a = Obj(k, SecondPick);
        const GeoPoint& p = Pt(k, FirstPick);
        return TanArc2Arcpt(k, a.CX, a.CY, a.R, p.X, p.Y, R, n);
      });
      return;
    case CircleTwoPointsRadius:
      // The first candidate (n = 0) lies below the chord, the second above.
      TwoPicksRadius(k, X, Y, V1, PickPoint, PickPoint, LookUnchanged, Arc2ptCandidates, [&](double R, int n) {
        const GeoPoint &a = Pt(k, FirstPick), &b = Pt(k, SecondPick);
        return Arc2pt(k, a.X, a.Y, b.X, b.Y, R, n);
      });
      return;
    case CircleCentrePoint:
    case CircleDiameter:
      if (!PickPoint(k, X, Y, SecondPick)) PickPoint(k, X, Y, FirstPick);
      if (c.ActionStep == TwoPicksMade) {
        const GeoPoint &a = Pt(k, FirstPick), &b = Pt(k, SecondPick);
        SegmentInfo s = LineLen(k, a.X, a.Y, b.X, b.Y);
        bool added = c.Action == CircleCentrePoint ? AddSingle(k, a.X, a.Y, s.Length)
                                                   : AddSingle(k, s.MidX, s.MidY, s.Length / 2);
        if (added) EndRestart(k);
      }
      return;
    case CircleThreePoints:
      if (!PickPoint(k, X, Y, ThirdPick) && !PickPoint(k, X, Y, SecondPick)) PickPoint(k, X, Y, FirstPick);
      if (c.ActionStep == ThreePicksMade) {
        const GeoPoint &a = Pt(k, FirstPick), &b = Pt(k, SecondPick), &d = Pt(k, ThirdPick);
        RitObjekt res = Arc3pt(k, a.X, a.Y, b.X, b.Y, d.X, d.Y);
        if (!k.NoSolution && !AddSingle(k, res.CX, res.CY, res.R)) return;
        EndRestart(k);
      }
      return;
    case CircleCentreRadius:
      if (PickPoint(k, X, Y, Centre) && V1 == 0) {
        AskRadius(k);  // its OK makes the circle; a cancel has ended the command
        return;
      }
      if (c.ActionStep == CentreRadiusMade) {
        if (!AddSingle(k, Pt(k, Centre).X, Pt(k, Centre).Y, V1)) return;
        EndRestart(k);
        c.InputMode = InputLayout::PointRadius;
      }
      return;
    default: return;
  }
}

}  // namespace

void CheckArcs(Kernel& k, double X, double Y, double V1, double, double) {
  AddCallTrace(k.ct, "CheckArcs()");
  TrapErrors(k.ct, [&] { Run(k, X, Y, V1); });
}
