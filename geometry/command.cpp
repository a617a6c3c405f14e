#include "geometry/command.h"

#include "geometry/kernel.h"
#include "geometry/store.h"

void ResetAction(Kernel& k) {
  CleanDeletedObjects(k);
  ClearMarks(k);
  Repaint(k);
}

void Repaint(Kernel&) {}

void EnableUndo(Kernel&, bool) {}
