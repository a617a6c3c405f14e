#pragma once
// The view operations as the shell calls them. Until the view operations
// (mainwindow/core/view_ops.h) are part of the build, the calls do nothing
// and QD_HAVE_VIEW_OPS is 0; this header goes once they are.
#if __has_include("mainwindow/core/view_ops.h")
#include "mainwindow/core/view_ops.h"
#define QD_HAVE_VIEW_OPS 1
#else
#define QD_HAVE_VIEW_OPS 0
struct Program;
inline void ZoomIn(Program&, bool) {}
inline void mnuZoomin_Click(Program&) {}
inline void mnuZoomut_Click(Program&) {}
inline void ZoomScreen(Program&, bool) {}
inline void mnuZoomScreen_Click(Program&) {}
inline void PanTo(Program&, double, double, bool) {}
#endif
