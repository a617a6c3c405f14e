#pragma once
// The view of the drawing surface: one instance, held by the kernel, read by
// the hit tests, the mouse handling, the painter and the printer.
//
// World coordinates have Y upwards; surface pixels have Y downwards with
// (0, 0) at the top-left corner. For a surface of Width x Height pixels:
//
//     pixel x = x / Skala + OffsetX + Width / 2
//     pixel y = Height / 2 - (y / Skala + OffsetY)
//
// and back:
//
//     world x = (pixel x - Width / 2 - OffsetX) * Skala
//     world y = (Height / 2 - pixel y - OffsetY) * Skala
#include <cstdint>

struct ViewState {
  double Skala = 1.0;  // world units per pixel (per page unit while printing)
  double OffsetX = 0;  // pixels from the surface centre to the world origin, right positive
  double OffsetY = 0;  // the same, upwards positive

  // The drawing surface's current size in pixels (the window keeps it up
  // to date on every resize).
  int Width = 0;
  int Height = 0;

  // The picture is, or is about to be, redrawn in full: set by every view
  // change and every paint, cleared only while a rubber band is shown.
  bool RepaintNeeded = true;
  // Stops the rest of a running paint (a reset or an error report).
  bool PaintAbort = false;

  // The last pointer position over the surface: pixels with Y stored
  // negated (it grows upwards), and the world point under it. Written only
  // by the mouse handling.
  double MousePixX = 0;
  double MousePixY = 0;
  double MouseX = 0;
  double MouseY = 0;
  // A pan drag is running.
  bool PanActive = false;
};

// The two steps the mapping is built from: a pixel distance a from pixel b
// in world units (a * Skala - b * Skala, both products formed first), and
// a world length a in pixels plus an offset b (a / Skala + b).
inline double PixelToWorld(const ViewState& v, double a, double b) {
  const double pa = a * v.Skala;
  const double pb = b * v.Skala;
  return pa - pb;
}
inline double WorldToPixel(const ViewState& v, double a, double b) { return a / v.Skala + b; }

// The mapping above for an area of w x h pixels (or page units).
inline double ViewPixelX(const ViewState& v, double x, double w) { return WorldToPixel(v, x, v.OffsetX) + w / 2; }
inline double ViewPixelY(const ViewState& v, double y, double h) { return h / 2 - WorldToPixel(v, y, v.OffsetY); }
inline double ViewWorldX(const ViewState& v, double px, double w) {
  return PixelToWorld(v, px - w / 2, v.OffsetX);
}
inline double ViewWorldY(const ViewState& v, double py, double h) {
  return PixelToWorld(v, h / 2 - py, v.OffsetY);
}
