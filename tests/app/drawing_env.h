#pragma once
// A kernel for the drawing-file tests (support/kernel_fixture.h) with the
// document state. Every snap kind is off, so the rebuild after a load
// leaves only its own entry in the call trace.
#include "app/files/drawingfile.h"
#include "support/fake_window.h"
#include "support/kernel_fixture.h"

struct DrawingEnv : KernelEnv {
  DocumentState doc;
  DrawingEnv() { SetAllSnap(k, false); }
};
