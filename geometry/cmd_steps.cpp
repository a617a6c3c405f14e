/*
 * Holds the step helpers shared by the point, line and circle commands: rounding a typed count,
 * the value dialog, the restart and keep-mode endings, and picking an object by a caller-supplied
 * hit test.
 */
#include "geometry/cmd_steps.h"

#include <cmath>
#include <string>

#include "geometry/command.h"
#include "geometry/snap.h"
#include "geometry/valueinput.h"

int RoundCount(double v) {
  // The negated test also rejects NaN, since every comparison with NaN is false.
  if (!(v >= -32768.5 && v <= 32767.5)) throw RunError(ErrOverflow);
  double f = std::floor(v);
  double rest = v - f;
  // Halves go to the even neighbour: 2.5 stays 2, 3.5 becomes 4.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0)) f += 1;
  // Rounding can leave the range: 32767.5 rounds to 32768 and throws.
  if (f < -32768 || f > 32767) throw RunError(ErrOverflow);
  return static_cast<int>(f);
}

bool AskValues(Kernel& k, int mode) {
  k.cmd.InputMode = mode;
  std::string e1, e2, e3;
  return geometry::ValueInput(k, e1, e2, e3);
}

void EndRestart(Kernel& k, int mode, int look) {
  RestartCommand(k);
  Surface(k).SetInfoText(k.cmd.StepPrompt[k.cmd.ActionStep]);
  Repaint(k);
  k.cmd.InputMode = mode;
  LookFor(k, look);
}

void EnterKeepMode(Kernel& k, int action, int step, int look) {
  RestartCommand(k);
  k.cmd.ActionStep = step;
  Surface(k).SetInfoText(k.cmd.StepPrompt[step]);
  Repaint(k);
  k.cmd.InputMode = 0;
  k.cmd.Action = action;
  LookFor(k, look);
}

namespace {

// Object i stays in the drawing as chosen: no longer a candidate, no longer
// to be removed, marked; then the repaint.
void Choose(Kernel& k, int i) {
  RitObjekt& o = k.RitObj[i];
  o.Temp = false;
  o.Deleted = false;
  o.Selected = true;
  Repaint(k);
}

}  // namespace

void KeepCandidate(Kernel& k, double X, double Y, int (*hit)(Kernel&, double, double)) {
  int i = hit(k, X, Y);
  // A hit test gives -1 for nothing; objects count from 1.
  if (i < 1 || i > k.RitObjCount) return;
  // Only a candidate is kept; a click on a permanent object does nothing.
  if (!k.RitObj[i].Temp) return;
  Choose(k, i);
}

void PickForPlugIn(Kernel& k, double X, double Y, int (*hit)(Kernel&, double, double)) {
  int i = hit(k, X, Y);
  if (i < 1 || i > k.RitObjCount) return;
  k.cmd.PickedIndex = i;
  Choose(k, i);
  k.cmd.Action = ActionPickDone;
}

void RebuildAfterSeries(Kernel& k) { UpdatePoints(k); }
