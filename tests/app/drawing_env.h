#pragma once
// A kernel for the drawing-file tests: a scripted message box, the error
// log in a fresh temp folder, and the document state.
#include "app/files/drawingfile.h"
#include "platform/msgbox.h"
#include "platform/tempdir.h"

struct DrawingEnv {
  testutil::TempDir dir;
  CallTraceState ct;
  HeadlessMsgBox box;
  Kernel k{ct};
  DocumentState doc;
  DrawingEnv() {
    ct.AppPath = dir.Folder();
    ct.Box = &box;
    ct.EndProgram = [] {};
  }
};
