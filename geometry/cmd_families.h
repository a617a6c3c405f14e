#pragma once
// The command families that CheckInput (geometry/command.h) runs for every
// event, in this order. Each acts only when Action holds one of its own ids
// and otherwise returns at once. X, Y are the world coordinates of the click
// or the typed coordinates (in full double precision; a click carries the
// mouse position's single-precision value); V1..V3 the typed values (0 for
// a click).
#include <string>

struct Kernel;

// Delete a point, line or circle; delete inside a window (82, 80, 81, 83).
void CheckDelete(Kernel& k, double X, double Y, double V1, double V2, double V3);
// NC toolpath commands (112..118); Txt carries the manual NC text.
void CheckVV(Kernel& k, double X, double Y, double V1, double V2, double V3, const std::string& Txt);
// Point commands (48..53), keep points (146), plug-in point pick (178).
void CheckPoints(Kernel& k, double X, double Y, double V1, double V2, double V3);
// Line commands (16..23), keep lines (145), plug-in line pick (177).
void CheckLines(Kernel& k, double X, double Y, double V1, double V2, double V3);
// Circle commands (32..41), keep circles (144), plug-in circle pick (176).
void CheckArcs(Kernel& k, double X, double Y, double V1, double V2, double V3);
// Information commands (163, 162, 160, 161).
void CheckAnalyse(Kernel& k, double X, double Y);
// Edit commands: move a line's end point, move the origin (65, 64).
// CheckInput passes zeros for V1..V3.
void CheckGeoOps(Kernel& k, double X, double Y, double V1, double V2, double V3);
