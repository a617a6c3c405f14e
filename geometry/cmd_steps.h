#pragma once
// Helpers for the steps of the point, line and circle commands: the value
// step, the two endings (restart at step 1, or the keep mode of the
// candidates), the keep click, the plug-in's object pick, the 16-bit count
// of a typed value, and a series of objects added in one go.
#include "geometry/kernel.h"

// A typed count as a 16-bit integer, halves to the even neighbour. A value
// outside -32768..32767 (or not a number) throws RunError(ErrOverflow).
int RoundCount(double v);

// Opens the value dialog with layout `mode` and three empty fields. Its OK
// runs the next step inside a nested CheckInput before this returns. False
// when it was cancelled: the command has been ended and the caller stops.
bool AskValues(Kernel& k, int mode);

// The single-result ending: back to step 1 with its prompt, repaint, the
// value layout and the pick kind of step 1.
void EndRestart(Kernel& k, int mode, int look);

// The candidate ending: keep mode `action` waiting at `step` with its
// prompt, no value input, picking objects of kind `look`.
void EnterKeepMode(Kernel& k, int action, int step, int look);

// A click in a keep mode: the candidate under it (hit test `hit`) is kept:
// no longer a candidate, no longer to be removed, marked as chosen.
// Anything else under the click is left alone.
void KeepCandidate(Kernel& k, double X, double Y, int (*hit)(Kernel&, double, double));

// A plug-in's line or circle pick: the object under the click (hit test
// `hit`) becomes PickedIndex, chosen as a kept candidate is, and the pick is
// done. A click on nothing leaves the pick waiting.
void PickForPlugIn(Kernel& k, double X, double Y, int (*hit)(Kernel&, double, double));

// Adds count objects, object i (0-based) by add(i, NoUpdate). Only the last
// add rebuilds the snap points. add returns false when object i cannot be
// represented (a coordinate beyond the number range): the series stops
// there and an overflow is thrown for the handler's error report. When the
// store refuses an object (it reports that itself), the series stops too.
// The objects added before a stop stay, with the snap points rebuilt.
template <class Add>
void AddSeries(Kernel& k, int count, Add add);

void RebuildAfterSeries(Kernel& k);

template <class Add>
void AddSeries(Kernel& k, int count, Add add) {
  bool pending = false;  // objects added without a snap rebuild
  for (int i = 0; i < count; ++i) {
    const bool last = i == count - 1;
    const int before = k.RitObjCount;
    bool fits = false;
    try {
      fits = add(i, !last);
    } catch (...) {
      if (pending) RebuildAfterSeries(k);
      throw;
    }
    if (!fits || k.RitObjCount == before) {
      if (pending) RebuildAfterSeries(k);
      if (!fits) throw RunError(ErrOverflow);
      return;
    }
    pending = !last;
  }
}
