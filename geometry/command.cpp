/*
 * Drives the command steps: CheckInput hands each input event to every command family, and the
 * getters fill a step only while ActionStep equals it, storing the point or picked index under
 * that step number and moving to the next step. ResetAction ends the command and returns to idle,
 * while RestartCommand goes back to step 1 and keeps the current action. Surface falls back to a
 * silent surface when none is attached, so commands can run without a window.
 */
#include "geometry/command.h"

#include "geometry/cmd_families.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "geometry/store.h"

namespace {

// The prompt of a step; a step beyond the prompt table shows nothing.
std::string Prompt(const CommandState& c, int step) {
  // The prompt table covers steps 0 to 4; any other step shows an empty prompt.
  return step >= 0 && step <= 4 ? c.StepPrompt[step] : std::string();
}

// Raises the step and shows its prompt.
void NextStep(Kernel& k) {
  ++k.cmd.ActionStep;
  Surface(k).SetInfoText(Prompt(k.cmd, k.cmd.ActionStep));
}

}  // namespace

CommandSurface& Surface(Kernel& k) { return k.cmd.Surface ? *k.cmd.Surface : k.cmd.Silent; }

void ResetAction(Kernel& k) {
  CommandState& c = k.cmd;
  CommandSurface& s = Surface(k);
  k.view.PaintAbort = true;
  c.PickedIndex = -1;
  c.ActionStep = 1;
  // Callers compare Action before and after a step, so this idle value is how they notice the
  // command was ended.
  c.Action = ActionIdle;
  c.InputMode = 0;
  c.FunctionTitle.clear();
  ++c.CommandSerial;

  s.SetInfoText("");
  s.ShowInputFrame(false);
  s.ShowAnalysFrame(false);

  k.view.RepaintNeeded = true;
  c.TypedInput = false;
  c.LookForPoints = c.LookForLines = c.LookForArcs = false;
  c.RectDrawMode = false;

  CleanDeletedObjects(k);
  ClearMarks(k);

  s.ShowLogoFrame(true);
  s.SetSurfacePointer(PointerCross);
  s.RefreshSurface();
  Repaint(k);
}

// Action, InputMode and the prompts stay as they are; callers set the prompt and pick kind
// afterwards.
void RestartCommand(Kernel& k) {
  CommandState& c = k.cmd;
  c.ActionStep = 1;
  ++c.CommandSerial;
  c.TypedInput = false;
  k.view.RepaintNeeded = true;
  c.RectDrawMode = false;
  c.LookForPoints = c.LookForLines = c.LookForArcs = false;
}

void Repaint(Kernel& k) {
  k.view.RepaintNeeded = true;
  Surface(k).RefreshSurface();
}

void EnableUndo(Kernel& k, bool on) { Surface(k).EnableUndo(on); }

int ApplyLookFor(Kernel& k, int what) {
  CommandState& c = k.cmd;
  // All three flags are cleared first, so only the requested kind stays active (all three for
  // LookAll).
  c.LookForPoints = c.LookForLines = c.LookForArcs = false;
  switch (what) {
    case LookLines:
      c.LookForLines = true;
      c.CustomPointer = PointerLines;
      break;
    case LookCircles:
      c.LookForArcs = true;
      c.CustomPointer = PointerCircles;
      break;
    case LookPoints:
      c.LookForPoints = true;
      c.CustomPointer = PointerPoints;
      // When the POD setting is on, the snap points are rebuilt before point picking starts.
      if (k.snap.Settings->POD) {
        UpdatePoints(k);
        Surface(k).RefreshSurface();
      }
      break;
    case LookAll:
      c.LookForPoints = c.LookForLines = c.LookForArcs = true;
      c.CustomPointer = PointerAll;
      break;
    default: break;
  }
  // LookNothing leaves every flag off and returns the cross pointer without changing
  // CustomPointer.
  return what == LookNothing ? PointerCross : c.CustomPointer;
}

void LookFor(Kernel& k, int what) { Surface(k).LookFor(what); }

void CheckInput(Kernel& k, double X, double Y, double V1, double V2, double V3, const std::string& Txt) {
  // In sketch mode every event counts as typed, so GetPoint takes X and Y as given.
  if (k.cmd.SketchMode) k.cmd.TypedInput = true;
  // Every family sees the event and tests Action itself, so a family that changes Action (for
  // example ResetAction setting it to idle) decides what the families after it do.
  CheckDelete(k, X, Y, V1, V2, V3);
  CheckVV(k, X, Y, V1, V2, V3, Txt);
  CheckPoints(k, X, Y, V1, V2, V3);
  CheckLines(k, X, Y, V1, V2, V3);
  CheckArcs(k, X, Y, V1, V2, V3);
  CheckAnalyse(k, X, Y);
  CheckGeoOps(k, X, Y, 0, 0, 0);
}

bool GetPoint(Kernel& k, double X, double Y, int step, bool free) {
  AddCallTrace(k.ct, "GetPoint");
  bool taken = false;
  TrapErrors(k.ct, [&] {
    CommandState& c = k.cmd;
    if (c.ActionStep != step) return;
    int i = CheckRitPointHit(k, X, Y);
    int j = CheckPointHit(k, X, Y);
    GeoPoint p;
    // Preference: a drawn point under the click, then a snap point unless free, else the raw
    // coordinates; typed input always takes the raw ones.
    if (i != -1 && !c.TypedInput) {
      p.X = k.RitObj[i].X1;
      p.Y = k.RitObj[i].Y1;
    } else if (!free && !c.TypedInput) {
      // Not free and no snap point: the step stays and false is returned.
      if (j == -1) return;
      p.X = k.snap.Points[j].X;
      p.Y = k.snap.Points[j].Y;
    } else {
      p.X = X;
      p.Y = Y;
    }
    if (step < 0 || step > 10) throw RunError(ErrSubscript);
    c.InputPoints[step] = p;
    Surface(k).DrawPoint(p.X, p.Y, c.TempColor);
    NextStep(k);
    // Cleared so the next step snaps again.
    c.TypedInput = false;
    taken = true;
  });
  return taken;
}

namespace {

// GetLine and GetArc: the object that `hitTest` finds under the click.
bool PickStep(Kernel& k, double X, double Y, int step, const char* name, int (*hitTest)(Kernel&, double, double)) {
  AddCallTrace(k.ct, name);
  bool taken = false;
  TrapErrors(k.ct, [&] {
    CommandState& c = k.cmd;
    if (c.ActionStep != step) return;
    int hit = hitTest(k, X, Y);
    // Nothing under the click: the step waits.
    if (hit == -1) return;
    if (step < 0 || step > 10) throw RunError(ErrSubscript);
    c.PickIndex[step] = hit;
    // Marked Selected so the picked object shows as chosen.
    k.RitObj[hit].Selected = true;
    NextStep(k);
    taken = true;
  });
  return taken;
}

}  // namespace

bool GetLine(Kernel& k, double X, double Y, int step) {
  return PickStep(k, X, Y, step, "GetLine()", CheckLineHit);
}

bool GetArc(Kernel& k, double X, double Y, int step) { return PickStep(k, X, Y, step, "GetArc()", CheckArcHit); }
