#pragma once
// The view operations of the drawing surface: zoom steps, fit, pan, the
// zoom-window command and the mouse wheel. They change the view state
// p.k.view (geometry/view.h) and ask the window for repaints through the
// port: zoom steps through the deferred repaint (StartPaintTimer), the fit
// at once (RefreshSurface); a pan leaves the repaint to its caller.
//
// Failures follow the error convention: a run-time error is reported and
// the operation leaves, keeping what it had already stored.
struct Program;

// Zoom limits: zoom in stops once Skala is below ZoomInLimit, zoom out once
// it is above ZoomOutLimit (tested before the step).
inline constexpr double ZoomInLimit = 0.0001;
inline constexpr double ZoomOutLimit = 1e12;
// One wheel notch.
inline constexpr int WheelNotch = 120;

// One zoom-in step (scale x 0.9), first panning the mouse position to the
// centre when AtMouse.
void ZoomIn(Program& p, bool AtMouse);
void mnuZoomin_Click(Program& p);
// One zoom-out step (scale x 1.1) about the centre.
void mnuZoomut_Click(Program& p);
// Fits every drawing object (and the toolpath's moves and arcs) into the
// surface, or onto the printer page; no drawing objects: scale 1, origin in
// the centre. Repaints the surface at once.
void ZoomScreen(Program& p, bool ForPrinter);
void mnuZoomScreen_Click(Program& p);
// Sets the view so that the rectangle (X1, Y1)-(X2, Y2) fills the surface
// (or page) with a margin of 1.1; a rectangle of zero size gives scale 1
// about its midpoint. A surface or page dimension of 0 does not take part;
// with no printer page the view is left as it is. No repaint.
void CalcSkalaWindow(Program& p, double X1, double Y1, double X2, double Y2, bool ForPrinter);
// Brings pixel (X, Y), or the mouse position when UseArgs is false, to the
// centre of the surface. Without UseArgs the pointer is moved along, and the
// mouse state follows it. No repaint.
void PanTo(Program& p, double X, double Y, bool UseArgs);
// Starts the zoom-window command (Action 2) through the command table's
// starter: two clicks pick the corners.
void mnuZoomFonster_Click(Program& p);
// One wheel notch: zDelta < 0 zooms out, > 0 zooms in at the mouse; nothing
// while a pan drag runs. The other arguments are not used.
void MouseWheel(Program& p, int fwKeys, int zDelta, int xPos, int yPos);

// Wheel rotation as the window system reports it (120 a notch, touchpads
// in small parts): adds delta to rest and returns the whole notches now
// due, signed, keeping the remainder in rest. A change of direction starts
// the sum afresh.
int WheelNotches(int& rest, int delta);
