#pragma once
// A kernel for the drawing-file tests: a scripted message box, the error
// log in a fresh temp folder, and the document state. Every snap kind is
// off, so the rebuild after a load leaves only its own entry in the call
// trace.
#include "app/files/drawingfile.h"
#include "platform/msgbox.h"
#include "support/fake_window.h"
#include "support/tempdir.h"

struct DrawingEnv {
  testutil::TempDir dir;
  CallTraceState ct;
  platform::HeadlessMsgBox box;
  Kernel k{ct};
  DocumentState doc;
  DrawingEnv() {
    ct.AppPath = dir.Folder();
    ct.Box = &box;
    ct.EndProgram = [] {};
    SetAllSnap(k, false);
  }
};
