#pragma once
// Hit tests: which drawing object or snap point lies under a click.
// Used by the step functions (geometry/command.h), the command families and
// the hover code of the drawing surface.

struct Kernel;

// Pick tolerances in screen pixels.
constexpr double PointHitPixels = 15;  // d < 15
constexpr double LineHitPixels = 0.1;  // detour e <= 0.1
constexpr double ArcHitPixels = 5;     // e < 5

// Hit tests at world point (X, Y); distances are in pixels (world / Skala);
// object flags are not consulted. Each returns the index or -1.
//
// Drawing point (Typ 3) nearer than 15 pixels; scanned from the last object
// down, a strictly nearer one replaces: of equal distances the highest
// index wins.
int CheckRitPointHit(Kernel& k, double X, double Y);
// Snap point nearer than 15 pixels; scanned from 1 up: of equal distances
// the lowest index wins.
int CheckPointHit(Kernel& k, double X, double Y);
// Line (Typ 1) whose detour e = |dA + dB - L| is at most 0.1 pixel; scanned
// from the last object down; a smaller e replaces, an equal e replaces too
// when X rounded to a whole number is odd.
int CheckLineHit(Kernel& k, double X, double Y);
// Arc or circle (Typ 2) whose whole circle passes within 5 pixels
// (e = |d - R| < 5, the arc's angles ignored); from the last object down, a
// strictly smaller e replaces.
int CheckArcHit(Kernel& k, double X, double Y);
