/*
 * Draws a program's scene onto a canvas: a fixed background with axes, then the drawing objects,
 * snap points and toolpath elements, plus an overlay of marks on top. The drawing primitives map
 * world coordinates through the view to pixels and drop values beyond the coordinate limit. Each
 * primitive runs inside KeepErrors, so a thrown error is kept in the Painter's Problems instead of
 * being shown mid-paint; ReportPaintProblems shows it afterwards. A Painter also keeps a small
 * ring of call-trace entries, which FlushTrace writes out oldest first. RitYta_Paint paints one
 * canvas in order, or several bands on several threads with one quiet Painter each, and then
 * rebuilds the trace once with TracePaint.
 */
#include "mainwindow/core/scene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "geometry/geom.h"
#include "mainwindow/core/program.h"
#include "platform/msgbox.h"
#include "services/helpers.h"
#include "services/texts.h"

namespace {

constexpr double TwoPi = 6.28318530717958;

int64_t TickMs() {
  using namespace std::chrono;
  // Monotonic milliseconds; only a difference of two readings, as in PaintDone, means anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whole device pixels, halves to even.
double Whole(double v) { return WholePixel(v); }

const ProgramSettings& Settings(const Painter& sc) { return sc.p.Settings; }
const ViewState& View(const Painter& sc) { return sc.p.k.view; }

// W and H are the page size when printing and the view size otherwise, so PX and PY map to the
// surface of this Painter.
double PX(const Painter& sc, double x) { return ViewPixelX(View(sc), x, sc.W); }
double PY(const Painter& sc, double y) { return ViewPixelY(View(sc), y, sc.H); }

// The coordinate limit on a world value or a mapped pixel value (NaN fails).
bool Within(const Painter& sc, double v) { return std::fabs(v) <= Settings(sc).MaxValue; }

// Holds a call-trace entry; the same name twice in a row is held once.
void Hold(Painter& sc, const char* name) {
  // Names are compared by pointer first and then by text, so equal literals from different places
  // still merge. A point entry, whose Name is null, never matches a named one.
  if (sc.HeldCount > 0) {
    const Painter::HeldEntry& newest = sc.Held[sc.HeldNewest];
    if (newest.Name == name || (newest.Name && std::strcmp(newest.Name, name) == 0)) return;
  }
  // After FlushTrace leaves HeldNewest at -1, the first entry lands in slot 0. Once HeldMax
  // entries are held, each new one overwrites the oldest.
  sc.HeldNewest = (sc.HeldNewest + 1) % Painter::HeldMax;
  sc.Held[sc.HeldNewest] = {name, 0, 0};
  if (sc.HeldCount < Painter::HeldMax) ++sc.HeldCount;
}

// Holds the entry of a point marker at (x, y).
void HoldPoint(Painter& sc, double x, double y) {
  if (sc.HeldCount > 0) {
    const Painter::HeldEntry& newest = sc.Held[sc.HeldNewest];
    // Only a point entry at exactly the same coordinates merges. A named entry in between keeps
    // both points.
    if (!newest.Name && newest.X == x && newest.Y == y) return;
  }
  sc.HeldNewest = (sc.HeldNewest + 1) % Painter::HeldMax;
  sc.Held[sc.HeldNewest] = {nullptr, x, y};
  if (sc.HeldCount < Painter::HeldMax) ++sc.HeldCount;
}

// The first error of a pass, kept; without the memory for its description
// the standard one, or none. Never throws.
void KeepError(Painter& sc, int32_t number, const char* description) noexcept {
  // The first error of the pass wins, and later ones are dropped.
  if (sc.Problems.ErrNumber != 0) return;
  sc.Problems.ErrNumber = number;
  SetDescription(sc.Problems.ErrDescription, number, description);
}

// Runs body; a run-time error ends it and is kept for the report after the
// pass (a message box cannot be shown in the middle of a paint).
template <class F>
void KeepErrors(Painter& sc, F&& body) {
  // The handlers run from RunError down to the catch-all std::exception, so bad_alloc and
  // out_of_range get their own numbers instead of ErrInvalidCall. A nested KeepErrors catches its
  // own error and does not rethrow, so the outer body goes on.
  try {
    body();
    return;
  } catch (const RunError& e) {
    KeepError(sc, e.Number, e.what());
  } catch (const std::bad_alloc&) {
    KeepError(sc, ErrOutOfMemory, "");
  } catch (const std::out_of_range&) {
    KeepError(sc, ErrSubscript, "");
  } catch (const std::exception& e) {
    KeepError(sc, ErrInvalidCall, e.what());
  }
  // The report stops the rest of a running paint (a band of a paint done
  // in bands stops only itself; the flag is raised after it).
  sc.Aborted = true;
  // Quiet painters, such as band painters and the trace rebuild, leave the shared PaintAbort flag
  // and the call trace alone.
  if (!sc.Quiet) {
    sc.p.k.view.PaintAbort = true;
    FlushTrace(sc);
  }
}

// Angle of (x, y) seen from (cx, cy), counter-clockwise from +X, 0..2 pi.
double AngleAbout(double cx, double cy, double x, double y) {
  // A point on the centre gives 0 instead of relying on atan2(0, 0).
  if (x == cx && y == cy) return 0;
  double a = std::atan2(y - cy, x - cx);
  // atan2 gives -pi..pi; negative angles are shifted up by a full turn.
  if (a < 0) a += TwoPi;
  // TwoPi lies just under the true 2 pi, so a tiny negative angle plus TwoPi can round up to
  // TwoPi; it is folded to 0 to keep the range 0..2 pi.
  if (a >= TwoPi) a = 0;
  return a;
}

// The chord step of a circle of world radius R (a 32-bit value).
float ChordStep(const Painter& sc, double R) {
  // r is the radius in surface pixels, because Skala is world units per pixel. Circles under 1
  // pixel get a quarter-turn step (4 chords), those up to 8 pixels an eighth-turn step (8 chords),
  // and larger ones ArcSin(6 / r), which shrinks as r grows.
  const double r = R / View(sc).Skala;
  float s;
  if (r < 1)
    s = 1.57f;
  else if (r <= 8)
    s = 0.785f;
  else
    s = static_cast<float>(ArcSin(6 / r));
  // A lower bound keeps the chord count finite; ArcMode 3 has a coarser bound than the other
  // modes.
  const float least = Settings(sc).ArcMode == 3 ? 0.05f : 0.005f;
  // A NaN from ArcSin fails the comparison and is replaced by the bound as well.
  if (!(s >= least)) s = least;  // NaN too
  return s;
}

// The chord angles of a full circle for the step (a = 0, a + s, ... in
// 32-bit arithmetic while below 2 pi).
const Painter::ChordAngles& ChordAnglesFor(Painter& sc, float step) {
  // Four tables are cached, keyed by the exact float step; an empty Cos marks a slot that was
  // never filled.
  for (const Painter::ChordAngles& t : sc.Chords)
    if (t.Step == step && !t.Cos.empty()) return t;
  // On a miss the slots are replaced in turn, so a returned reference stays valid until the fourth
  // miss after it.
  Painter::ChordAngles& t = sc.Chords[sc.ChordsNext];
  sc.ChordsNext = (sc.ChordsNext + 1) % 4;
  t.Step = step;
  t.Cos.clear();
  t.Sin.clear();
  const float full = static_cast<float>(TwoPi);
  // The angles are summed in float, as DrawArcSegments steps. For a step of 1.57 this gives 0,
  // 1.57, 3.14, 4.71 and 6.28, which are 5 angles because 6.28 is still below full. The last angle
  // lies just short of the start point.
  for (float a = 0; a < full; a += step) {
    t.Cos.push_back(std::cos(static_cast<double>(a)));
    t.Sin.push_back(std::sin(static_cast<double>(a)));
  }
  return t;
}

// Types -1..3 and 5..9 count as motion, while 4 does not; ItemSpans gives type 4 to non-toolpath
// items for that reason.
bool IsMotion(int typ) { return (typ >= -1 && typ <= 3) || (typ >= 5 && typ <= 9); }

std::string Label(int n) { return "P" + std::to_string(n); }

// Page units of a printer size (150 marker, 15 font, 4 offset).
double OnPage(const Painter& sc, double a) { return WorldToPrinter(a, sc.Page->T); }

// Part of the surface: the pixels from (x1, y1) to (x2, y2) widened by pad,
// clipped to W x H. Not finite: the whole surface.
PixRect SurfacePart(double w, double h, double x1, double y1, double x2, double y2, double pad) {
  // The right and bottom edges are exclusive, hence the +1. A point at pixel (100, 50) with pad 8
  // gives left 92, top 42, right 109 and bottom 59.
  PixRect r{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  double l = std::fmin(x1, x2) - pad, t = std::fmin(y1, y2) - pad;
  double rt = std::fmax(x1, x2) + pad + 1, b = std::fmax(y1, y2) + pad + 1;
  // A NaN or infinite corner gives the whole surface, so an update is never too small.
  if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(rt) || !std::isfinite(b)) return r;
  l = std::floor(std::fmax(l, 0.0));
  t = std::floor(std::fmax(t, 0.0));
  rt = std::ceil(std::fmin(rt, w));
  b = std::ceil(std::fmin(b, h));
  // A part lying wholly off the surface gives an empty rectangle.
  if (rt <= l || b <= t) return PixRect{};
  return PixRect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(rt),
                 static_cast<int32_t>(b)};
}

// Overlay marks go through the same primitives as the scene. An ArcMove gets label number 0, so on
// screen no label is drawn.
void DrawMark(Painter& sc, const OverlayMark& m) {
  switch (m.Kind) {
    case MarkKind::Point: DrawPoint(sc, m.X1, m.Y1, m.Color); break;
    case MarkKind::Box: DrawBox(sc, m.X1, m.Y1, m.Color); break;
    case MarkKind::Line: DrawLine(sc, m.X1, m.Y1, m.X2, m.Y2, m.Color); break;
    case MarkKind::Rect: DrawRect(sc, m.X1, m.Y1, m.X2, m.Y2, m.Color); break;
    case MarkKind::Arc: DrawArc(sc, m.CX, m.CY, m.R, m.V1, m.V2, m.Color); break;
    case MarkKind::ArcMove: DrawG23(sc, m.Typ, m.X1, m.Y1, m.X2, m.Y2, m.CX, m.CY, m.R, 0, m.Color); break;
  }
}

}  // namespace

// ---- Overlay ----------------------------------------------------------------

OverlayMark PointMark(double x, double y, int32_t colour) {
  // Fields that a kind does not use keep their defaults.
  OverlayMark m;
  m.Kind = MarkKind::Point;
  m.X1 = x;
  m.Y1 = y;
  m.Color = colour;
  return m;
}

// Same fields as a point mark; only the kind differs.
OverlayMark BoxMark(double x, double y, int32_t colour) {
  OverlayMark m = PointMark(x, y, colour);
  m.Kind = MarkKind::Box;
  return m;
}

// A rectangle and an arc move build on this, using (X1, Y1) and (X2, Y2) as their two corners or
// ends.
OverlayMark LineMark(double x1, double y1, double x2, double y2, int32_t colour) {
  OverlayMark m = PointMark(x1, y1, colour);
  m.Kind = MarkKind::Line;
  m.X2 = x2;
  m.Y2 = y2;
  return m;
}

OverlayMark RectMark(double x1, double y1, double x2, double y2, int32_t colour) {
  OverlayMark m = LineMark(x1, y1, x2, y2, colour);
  m.Kind = MarkKind::Rect;
  return m;
}

OverlayMark ArcMark(double cx, double cy, double r, double v1, double v2, int32_t colour) {
  OverlayMark m;
  m.Kind = MarkKind::Arc;
  m.CX = cx;
  m.CY = cy;
  m.R = r;
  m.V1 = v1;
  m.V2 = v2;
  m.Color = colour;
  return m;
}

OverlayMark ArcMoveMark(int typ, double x1, double y1, double x2, double y2, double cx, double cy, double r,
                        int32_t colour) {
  // X1..Y2 are the start and end of the move, and Typ chooses the direction as in DrawG23.
  OverlayMark m = LineMark(x1, y1, x2, y2, colour);
  m.Kind = MarkKind::ArcMove;
  m.Typ = typ;
  m.CX = cx;
  m.CY = cy;
  m.R = r;
  return m;
}

void AddMark(Program& p, const OverlayMark& mark) {
  // The mark is appended after the earlier ones, so it is drawn on top of them.
  p.Scene.Marks.push_back(mark);
  Port(p).UpdateOverlay();
}

void SetBand(Program& p, const std::optional<OverlayMark>& band) {
  // An empty optional removes the band mark.
  p.Scene.Band = band;
  Port(p).UpdateOverlay();
}

void ClearOverlay(Program& p) {
  p.Scene.Marks.clear();
  p.Scene.Band.reset();
  // Unlike AddMark and SetBand, this does not call UpdateOverlay; only the Clearings count
  // changes.
  ++p.Scene.Clearings;
}

// The bounds use the view size, never a page, because overlay marks only go to the screen.
PixRect MarkBounds(const Program& p, const OverlayMark& m) {
  const ViewState& v = p.k.view;
  const ProgramSettings& s = p.Settings;
  const double w = v.Width, h = v.Height;
  auto px = [&](double x) { return ViewPixelX(v, x, w); };
  auto py = [&](double y) { return ViewPixelY(v, y, h); };
  switch (m.Kind) {
    case MarkKind::Point:
    // Pad 8 covers the 6-pixel box and the point cross, whose arms reach 7 pixels.
    case MarkKind::Box: return SurfacePart(w, h, px(m.X1), py(m.Y1), px(m.X1), py(m.Y1), 8);
    case MarkKind::Line:
      // Lines in these colours get dotted extensions across the surface from DrawLine, so the
      // whole surface is given.
      if (m.Color == s.SelectedColor || m.Color == s.HighLightColor) return SurfacePart(w, h, 0, 0, w, h, 0);
      return SurfacePart(w, h, px(m.X1), py(m.Y1), px(m.X2), py(m.Y2), 2);
    case MarkKind::Rect: return SurfacePart(w, h, px(m.X1), py(m.Y1), px(m.X2), py(m.Y2), 2);
    case MarkKind::Arc:
    case MarkKind::ArcMove: {
      // The radius is in pixels: R = 5 with Skala 0.5 gives r = 10. An arc move gets pad 9 for the
      // point crosses that DrawG23 draws on the circle and at its centre.
      const double r = std::fabs(m.R) / v.Skala;
      const double pad = m.Kind == MarkKind::Arc ? 3 : 9;
      return SurfacePart(w, h, px(m.CX) - r, py(m.CY) - r, px(m.CX) + r, py(m.CY) + r, pad);
    }
  }
  return PixRect{};
}

// ---- Painter ----------------------------------------------------------------

Painter::Painter(Program& program, Canvas& canvas) : p(program), c(canvas), Page(canvas.Page()) {
  // A page means printing, and then W and H are the page's size in its own units.
  if (Page) {
    W = Page->Width;
    H = Page->Height;
  } else {
    W = p.k.view.Width;
    H = p.k.view.Height;
  }
}

// Quiet painters write nothing here. TracePaint clears Quiet only when it flushes itself, which
// leaves nothing for this call.
Painter::~Painter() { FlushTrace(*this); }

void FlushTrace(Painter& sc) {
  if (sc.Quiet) return;
  const char mark = sc.p.k.vi.DecimalMark;
  // n runs from the oldest entry down to the newest; adding HeldMax keeps the index non-negative.
  // With HeldNewest 1 and HeldCount 3, the slots read are HeldMax-1, 0 and 1.
  for (int n = sc.HeldCount - 1; n >= 0; --n) {
    const Painter::HeldEntry& e = sc.Held[(sc.HeldNewest - n + Painter::HeldMax) % Painter::HeldMax];
    if (e.Name) {
      AddCallTrace(sc.p.ct, e.Name);
    } else {
      // Formatting a point can allocate and throw; such an entry is dropped.
      try {
        AddCallTrace(sc.p.ct, "DrawPoint() " + geometry::FormatInputNumber(e.X, mark) + "," +
                                  geometry::FormatInputNumber(e.Y, mark));
      } catch (...) {
        // The trace never fails.
      }
    }
  }
  // The ring is emptied so the same entries are not written twice.
  sc.HeldCount = 0;
  sc.HeldNewest = -1;
}

// ---- Primitives ---------------------------------------------------------------

void DrawBox(Painter& sc, double X, double Y, int32_t c) {
  Hold(sc, "DrawBox()");
  KeepErrors(sc, [&] {
    // The box is 12 pixels wide and is rounded before the limit test. It is not tested against the
    // surface.
    const double px = Whole(PX(sc, X)), py = Whole(PY(sc, Y));
    if (!Within(sc, px) || !Within(sc, py)) return;
    sc.c.SetColor(c);
    sc.c.Rectangle(px - 6, py - 6, px + 6, py + 6);
  });
}

void DrawPoint(Painter& sc, double X, double Y, int32_t c) {
  HoldPoint(sc, X, Y);
  KeepErrors(sc, [&] {
    // The world limit is tested first and then the mapped pixel limit, since a world value within
    // the limit can still map far out at a small Skala.
    if (!Within(sc, X) || !Within(sc, Y)) return;
    const double px = PX(sc, X), py = PY(sc, Y);
    if (!Within(sc, px) || !Within(sc, py)) return;
    // On a page the cross has a half-length of 150 printer-size units and is not tested against
    // the page edges.
    if (sc.Page) {
      const double d = OnPage(sc, 150);
      sc.c.SetColor(c);
      sc.c.Line(px - d, py, px + d, py);
      sc.c.Line(px, py - d, px, py + d);
      return;
    }
    // On screen a marker whose centre is off the surface is skipped entirely, not drawn in part.
    if (!(px >= 0 && px <= sc.W && py >= 0 && py <= sc.H)) return;
    const double x = Whole(px), y = Whole(py);
    sc.c.SetStyle(PenStyle::Solid);
    sc.c.SetColor(c);
    // The arms reach 6 pixels left and up and 7 pixels right and down from the rounded centre.
    sc.c.Line(x - 6, y, x + 7, y);
    sc.c.Line(x, y - 6, x, y + 7);
  });
}

// Draws a horizontal and a vertical line across the whole surface through the pixel of (X, Y).
void DrawLineU(Painter& sc, double X, double Y, double, int32_t c, double, double) {
  Hold(sc, "DrawLineU()");
  KeepErrors(sc, [&] {
    const double px = PX(sc, X), py = PY(sc, Y);
    if (!Within(sc, px) || !Within(sc, py)) return;
    sc.c.SetStyle(PenStyle::Solid);
    sc.c.SetColor(c);
    sc.c.Line(0, py, sc.W, py);
    sc.c.Line(px, 0, px, sc.H);
  });
}

void DrawLine(Painter& sc, double x1, double y1, double x2, double y2, int32_t c, bool NoExtension) {
  Hold(sc, "DrawLine()");
  KeepErrors(sc, [&] {
    // Same two-stage limit test as DrawPoint: world values first, then mapped pixels.
    if (!Within(sc, x1) || !Within(sc, y1) || !Within(sc, x2) || !Within(sc, y2)) return;
    double px1 = PX(sc, x1), py1 = PY(sc, y1), px2 = PX(sc, x2), py2 = PY(sc, y2);
    if (!Within(sc, px1) || !Within(sc, py1) || !Within(sc, px2) || !Within(sc, py2)) return;
    // Page lines are drawn as they are, with no clipping and no extensions.
    if (sc.Page) {
      sc.c.SetColor(c);
      sc.c.Line(px1, py1, px2, py2);
      return;
    }
    const double w = sc.W, h = sc.H;
    // Both ends beyond the same edge cannot cross the surface, so the line is skipped without
    // clipping.
    if ((px1 < 0 && px2 < 0) || (px1 > w && px2 > w) || (py1 < 0 && py2 < 0) || (py1 > h && py2 > h)) return;
    const bool inside =
        px1 >= 0 && px1 <= w && px2 >= 0 && px2 <= w && py1 >= 0 && py1 <= h && py2 >= 0 && py2 <= h;
    const PixRect surface{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    // A nonzero ClipLine result means nothing of the line is drawn.
    if (!inside && ClipLine(surface, px1, py1, px2, py2) != 0) return;
    // Rounding comes after clipping, so the drawn ends are whole pixels on or near the surface.
    px1 = Whole(px1);
    py1 = Whole(py1);
    px2 = Whole(px2);
    py2 = Whole(py2);
    sc.c.SetColor(c);
    sc.c.SetStyle(PenStyle::Solid);
    sc.c.Line(px1, py1, px2, py2);
    const ProgramSettings& s = Settings(sc);
    // Only highlighted and selected lines get extensions. Chords of arcs pass NoExtension = true,
    // so circles never get them.
    if (NoExtension || (c != s.HighLightColor && c != s.SelectedColor)) return;
    // The surface diagonal is at least the distance between any two points on the surface, so each
    // dotted ray reaches the edge.
    const double d = std::sqrt(w * w + h * h);
    // A line of zero length gets angle 0, so its extensions run horizontally.
    const double a = (px1 == px2 && py1 == py2) ? 0 : std::atan2(py2 - py1, px2 - px1);
    sc.c.SetColor(s.TempColor);
    sc.c.SetStyle(PenStyle::Dot);
    sc.c.Line(px1, py1, px1 + d * std::cos(a + Pi), py1 + d * std::sin(a + Pi));
    sc.c.Line(px2, py2, px2 + d * std::cos(a), py2 + d * std::sin(a));
  });
}

void DrawRect(Painter& sc, double x1, double y1, double x2, double y2, int32_t c) {
  Hold(sc, "DrawRect()");
  KeepErrors(sc, [&] {
    if (!Within(sc, x1) || !Within(sc, y1) || !Within(sc, x2) || !Within(sc, y2)) return;
    const double px1 = PX(sc, x1), py1 = PY(sc, y1), px2 = PX(sc, x2), py2 = PY(sc, y2);
    if (!Within(sc, px1) || !Within(sc, py1) || !Within(sc, px2) || !Within(sc, py2)) return;
    sc.c.SetStyle(PenStyle::Solid);
    sc.c.SetColor(c);
    sc.c.Rectangle(px1, py1, px2, py2);
  });
}

// A2 is passed by reference, and the caller sees the full turn added when A1 > A2. For example A1
// = 5 and A2 = 1 give A2 = 7.283, an arc that crosses angle 0.
void DrawArcSegments(Painter& sc, double CX, double CY, double R, int32_t c, double A1, double& A2) {
  const float s = ChordStep(sc, R);
  if (A1 > A2) A2 = A2 + TwoPi;
  const float end = static_cast<float>(A2);
  float a = static_cast<float>(A1);
  const auto at = [&](float t) {
    return std::pair<double, double>(CX + R * std::cos(static_cast<double>(t)),
                                     CY + R * std::sin(static_cast<double>(t)));
  };
  // The first pass of the loop only records the start point. Each later pass draws a chord from
  // the new point back to the previous one.
  auto [lastX, lastY] = at(a);
  bool first = true;
  while (end > a) {
    const auto [x, y] = at(a);
    if (!first) DrawLine(sc, x, y, lastX, lastY, c, true);
    first = false;
    lastX = x;
    lastY = y;
    const float next = a + s;
    // For very large angles, adding s no longer changes the float value, and the loop would never
    // end without this check.
    if (!(next > a)) break;  // no progress left in 32 bits
    a = next;
  }
  // The end point is taken in double at the exact A2. The closing chord is skipped when it
  // coincides with the last point.
  const double x = CX + R * std::cos(A2), y = CY + R * std::sin(A2);
  if (x != lastX || y != lastY) DrawLine(sc, lastX, lastY, x, y, c, true);
}

void DrawArc(Painter& sc, double CX, double CY, double R, double V1, double V2, int32_t c) {
  Hold(sc, "DrawArc()");
  KeepErrors(sc, [&] {
    const ProgramSettings& s = Settings(sc);
    // A negative radius is drawn as its magnitude.
    R = std::fabs(R);
    // A radius that is too small, NaN or beyond the limit, or a centre beyond the limit, draws
    // nothing and sets InvalidCircle, which ReportPaintProblems shows after the pass.
    if (!(R >= s.MinRadius) || !Within(sc, R) || !Within(sc, CX) || !Within(sc, CY)) {
      sc.Problems.InvalidCircle = true;
      return;
    }
    // r is the radius in pixels, as in ChordStep.
    const double px = PX(sc, CX), py = PY(sc, CY), r = R / View(sc).Skala;
    if (sc.Page) {
      if (!Within(sc, px) || !Within(sc, py)) return;
      sc.c.SetColor(c);
      sc.c.Arc(px, py, r, static_cast<float>(V1), static_cast<float>(V2));
      return;
    }
    // A circle whose bounding square lies wholly off the surface is skipped, and InvalidCircle is
    // not set.
    if (!(px >= -r && px <= sc.W + r && py >= -r && py <= sc.H + r)) return;
    if (!Within(sc, px) || !Within(sc, py)) return;
    // Modes 1 and 3 draw the whole circle as chords; modes 2 and 4 draw it as an ellipse; mode 0
    // draws the arc from V1 to V2; any other mode draws nothing.
    switch (s.ArcMode) {
      case 1:
      case 3: {
        const Painter::ChordAngles& t = ChordAnglesFor(sc, ChordStep(sc, R));
        const size_t n = t.Cos.size();
        const double w = sc.W, h = sc.H;
        if (px - r - 1 >= 0 && px + r + 1 <= w && py - r - 1 >= 0 && py + r + 1 <= h &&
            std::fabs(CX) + R <= s.MaxValue && std::fabs(CY) + R <= s.MaxValue) {
          // Every chord passes the tests of DrawLine and lies on the
          // surface: drawn as DrawLine would draw it.
          Hold(sc, "DrawLine()");
          const ViewState& v = View(sc);
          sc.c.SetColor(c);
          sc.c.SetStyle(PenStyle::Solid);
          // The circle starts at angle 0, where Cos[0] is 1 and Sin[0] is 0, so x0 and y0 are the
          // rightmost point and the loop starts at index 1.
          const double x0 = Whole(ViewPixelX(v, CX + R, w)), y0 = Whole(ViewPixelY(v, CY, h));
          double lx = x0, ly = y0;
          for (size_t i = 1; i < n; ++i) {
            const double x = Whole(ViewPixelX(v, CX + R * t.Cos[i], w));
            const double y = Whole(ViewPixelY(v, CY + R * t.Sin[i], h));
            sc.c.Line(x, y, lx, ly);
            lx = x;
            ly = y;
          }
          // The closing chord returns to angle 0. With 5 angles, this last chord from 6.28 is very
          // short.
          sc.c.Line(lx, ly, x0, y0);
          break;
        }
        // The slow path sends each chord through DrawLine, which tests and clips it. Its repeated
        // trace entries merge into one, as in the fast path.
        double lastX = CX + R, lastY = CY;
        for (size_t i = 1; i < n; ++i) {
          const double x = CX + R * t.Cos[i], y = CY + R * t.Sin[i];
          DrawLine(sc, x, y, lastX, lastY, c, true);
          lastX = x;
          lastY = y;
        }
        DrawLine(sc, lastX, lastY, CX + R, CY, c, true);
        break;
      }
      case 2:
      case 4:
        sc.c.SetColor(c);
        sc.c.SetStyle(PenStyle::Solid);
        sc.c.Ellipse(Whole(px - r), Whole(py - r), Whole(px + r), Whole(py + r));
        break;
      case 0:
        // Arcs with a pixel radius of 15999 or more are not drawn in this mode.
        if (r < 15999) {
          sc.c.SetStyle(PenStyle::Solid);
          sc.c.SetColor(c);
          sc.c.Arc(px, py, r, static_cast<float>(V1), static_cast<float>(V2));
        }
        break;
      default: break;
    }
  });
}

void DrawG01(Painter& sc, int Typ, double x1, double y1, double x2, double y2, int n) {
  Hold(sc, "DrawG01()");
  KeepErrors(sc, [&] {
    const ProgramSettings& s = Settings(sc);
    // The end markers are drawn first. An error inside DrawPoint is kept there and sets Aborted,
    // but the move is still drawn, because the inner KeepErrors does not rethrow.
    DrawPoint(sc, x1, y1, s.NCColor);
    DrawPoint(sc, x2, y2, s.NCColor);
    const double px1 = PX(sc, x1), py1 = PY(sc, y1), px2 = PX(sc, x2), py2 = PY(sc, y2);
    Canvas& c = sc.c;
    if (sc.Page) {
      // On a page, types -1 and 5 are dotted, types 0 and 6 are dashed, and the rest are solid at
      // twice the current pen width. The font size and label offset are derived from page units.
      if (Typ == -1 || Typ == 5) {
        c.SetStyle(PenStyle::Dot);
      } else if (Typ == 0 || Typ == 6) {
        c.SetStyle(PenStyle::Dash);
      } else {
        c.SetStyle(PenStyle::Solid);
        c.SetPenWidth(c.PenWidth() * 2);
      }
      c.SetFont(LabelFont, Whole(OnPage(sc, 15)));
      c.SetColor(s.NCColor);
      c.Line(px1, py1, px2, py2);
      const double off = Whole(OnPage(sc, 4));
      c.Text(px2 + off, py2 + off, Label(n));
      c.SetStyle(PenStyle::Solid);
      return;
    }
    // On screen the same groups are dash-dot-dot, dash and solid, with solid at 2 pixels wide.
    if (Typ == -1 || Typ == 5) {
      c.SetStyle(PenStyle::DashDotDot);
      c.SetPenWidth(1);
    } else if (Typ == 0 || Typ == 6) {
      c.SetStyle(PenStyle::Dash);
    } else {
      c.SetStyle(PenStyle::Solid);
      c.SetPenWidth(2);
    }
    // Types -1..3 use NCColor and types 5..9 use NCIColor.
    c.SetColor(Typ >= -1 && Typ <= 3 ? s.NCColor : s.NCIColor);
    c.Line(px1, py1, px2, py2);
    c.SetFont(LabelFont, LabelFontSize);
    c.Text(Whole(px2 + 2), Whole(py2 + 2), Label(n));
    // Width and style are reset, so the next primitive starts solid at 1 pixel.
    c.SetPenWidth(1);
    c.SetStyle(PenStyle::Solid);
  });
}

void DrawG23(Painter& sc, int Typ, double x1, double y1, double x2, double y2, double CX, double CY, double R,
             int n, int32_t c) {
  Hold(sc, "DrawG23()");
  KeepErrors(sc, [&] {
    const ProgramSettings& s = Settings(sc);
    // Both ends are taken as angles about the centre. The marker points are placed back on radius
    // R, so they sit on the drawn arc even when the given ends are off it.
    const double aS = AngleAbout(CX, CY, x1, y1), aE = AngleAbout(CX, CY, x2, y2);
    const double p1x = CX + R * std::cos(aS), p1y = CY + R * std::sin(aS);
    const double p2x = CX + R * std::cos(aE), p2y = CY + R * std::sin(aE);
    // The arc always runs counter-clockwise from a to b. Types 3 and 9 go from start to end, and
    // the others are swept from end to start.
    const bool ccw = Typ == 3 || Typ == 9;
    double a = ccw ? aS : aE, b = ccw ? aE : aS;
    DrawPoint(sc, p1x, p1y, s.NCColor);
    DrawPoint(sc, p2x, p2y, s.NCColor);
    DrawPoint(sc, CX, CY, s.NCColor);
    Canvas& cv = sc.c;
    const double pcx = PX(sc, CX), pcy = PY(sc, CY), r = R / View(sc).Skala;
    if (sc.Page) {
      cv.SetPenWidth(cv.PenWidth() * 2);
      cv.SetStyle(PenStyle::Solid);
      cv.SetFont(LabelFont, Whole(OnPage(sc, 15)));
      cv.SetColor(s.NCColor);
      cv.Arc(pcx, pcy, r, static_cast<float>(a), static_cast<float>(b));
      const double off = Whole(OnPage(sc, 4));
      cv.Text(PX(sc, p2x) + off, PY(sc, p2y) + off, Label(n));
      cv.SetPenWidth(1);
      cv.SetStyle(PenStyle::Solid);
      return;
    }
    cv.SetPenWidth(2);
    cv.SetStyle(PenStyle::Solid);
    // A nonzero c overrides the type colour; types 2 and 3 otherwise get NCColor and the rest get
    // NCIColor.
    const int32_t colour = c != 0 ? c : (Typ == 2 || Typ == 3) ? s.NCColor : s.NCIColor;
    if (s.ArcMode == 1) {
      // Equal angles mean a full circle. With both ends at angle 1, b becomes 7.283.
      if (a == b) b = b + TwoPi;
      DrawArcSegments(sc, CX, CY, R, colour, a, b);
    } else {
      cv.SetColor(colour);
      cv.Arc(pcx, pcy, r, static_cast<float>(a), static_cast<float>(b));
    }
    // The label sits at angle b, where the counter-clockwise sweep ends: p2 for a
    // counter-clockwise move and p1 otherwise.
    if (n != 0) {
      const double lx = ccw ? p2x : p1x, ly = ccw ? p2y : p1y;
      cv.SetColor(colour);
      cv.Text(Whole(PX(sc, lx) + 2), Whole(PY(sc, ly) + 2), Label(n));
    }
    cv.SetPenWidth(1);
    cv.SetStyle(PenStyle::Solid);
  });
}

// VVList is 1-based; the elements before index, capped at VVCount, are scanned. An index of 1
// scans nothing and gives true.
bool IsFirstMove(const Kernel& k, int index) {
  const int last = std::min(index - 1, k.VVCount);
  for (int i = 1; i <= last; ++i)
    if (IsMotion(k.VVList[i].Typ)) return false;
  return true;
}

// ---- Painting -----------------------------------------------------------------

namespace {

// The items after the fixed part of the paint, numbered from 0: the drawing
// objects, then the snap points, then the toolpath elements.
int ItemCount(const Kernel& k) { return k.RitObjCount + k.snap.PointCount + k.VVCount; }

// Type 4 is neither linear nor circular, and DrawMove draws nothing for it.
bool IsLinearMove(int typ) { return (typ >= -1 && typ <= 1) || (typ >= 5 && typ <= 7); }
bool IsCircularMove(int typ) { return (typ >= 2 && typ <= 3) || (typ >= 8 && typ <= 9); }

// Background, axes, corner icon and axis letters.
void PaintFixed(Painter& sc) {
  const ProgramSettings& s = sc.p.Settings;
  Canvas& c = sc.c;
  // The whole canvas is cleared to BackColor. In a band paint each band clears its own canvas.
  c.Clear(s.BackColor);
  // The icon is placed from the view height, even when W and H come from a page.
  const double h = sc.p.k.view.Height;

  // Marks the world origin with two lines across the whole surface.
  DrawLineU(sc, 0, 0, 0, s.OrigoColor, 0, 0);
  DrawLineU(sc, 0, 0, 90, s.OrigoColor, 0, 0);

  c.SetColor(s.AxisColor);
  // Two 50-pixel arrows near the lower-left corner: one goes up from (10, h-20) to (10, h-70), and
  // the other goes right to (60, h-20).
  c.Line(10, h - 70, 10, h - 20);
  c.Line(10, h - 70, 5, h - 60);
  c.Line(10, h - 70, 15, h - 60);
  c.Line(10, h - 20, 60, h - 20);
  c.Line(50, h - 15, 60, h - 20);
  c.Line(50, h - 25, 60, h - 20);

  c.SetFont(AxisLetterFont, AxisLetterFontSize);
  c.SetColor(s.AxisColor);
  // AxisName2 goes above the upward arrow, and AxisName1 goes right of the sideways arrow.
  c.Text(6, h - 90, sc.p.Axes.AxisName2);
  c.Text(65, h - 27, sc.p.Axes.AxisName1);
}

// Draws item i; motionSeen tells whether a toolpath motion came before it
// (IsFirstMove is its negation) and is kept up to date.
void PaintItem(Painter& sc, int i, bool& motionSeen) {
  const ProgramSettings& s = sc.p.Settings;
  const Kernel& k = sc.p.k;
  // RitObj is 1-based, hence i + 1.
  if (i < k.RitObjCount) {
    const RitObjekt& o = k.RitObj[i + 1];
    switch (o.Typ) {
      case 1: {
        // For lines, Highlight wins over Selected; arcs test Selected first; points have no
        // highlight colour.
        const int32_t colour = o.Temp        ? s.TempColor
                               : o.Highlight ? s.HighLightColor
                               : o.Selected  ? s.SelectedColor
                                             : s.DrawColor;
        DrawLine(sc, o.X1, o.Y1, o.X2, o.Y2, colour);
        break;
      }
      case 2: {
        const int32_t colour = o.Temp        ? s.TempColor
                               : o.Selected  ? s.SelectedColor
                               : o.Highlight ? s.HighLightColor
                                             : s.DrawColor;
        DrawArc(sc, o.CX, o.CY, o.R, o.V1, o.V2, colour);
        break;
      }
      case 3: {
        const int32_t colour = o.Temp ? s.TempColor : o.Selected ? s.SelectedColor : s.DrawColor;
        DrawPoint(sc, o.X1, o.Y1, colour);
        break;
      }
      default: break;
    }
    return;
  }
  // Snap points are 1-based as well.
  i -= k.RitObjCount;
  if (i < k.snap.PointCount) {
    const GeoPoint& pt = k.snap.Points[i + 1];
    DrawPoint(sc, pt.X, pt.Y, pt.Color);
    return;
  }
  // n is the 1-based toolpath index, and VVList[n - 1] is the element before it; VVList[0] serves
  // for the first element.
  const int n = i - k.snap.PointCount + 1;
  const VVElement& e = k.VVList[n];
  DrawMove(sc, k.VVList[n - 1], e, n, motionSeen);
}

// The surface rows item i may touch; false when they cannot be told (a
// line with extensions, a circle beyond the limits, coordinates that are
// not finite).
bool ItemRows(const Painter& sc, int i, double& top, double& bottom) {
  const ProgramSettings& s = sc.p.Settings;
  const Kernel& k = sc.p.k;
  const double skala = View(sc).Skala;
  // span returns the pixel rows from y1 to y2 widened by the margins, and false when either edge
  // is not finite.
  auto span = [&](double y1, double y2, double above, double below) {
    const double a = PY(sc, y1), b = PY(sc, y2);
    top = std::fmin(a, b) - above;
    bottom = std::fmax(a, b) + below;
    return std::isfinite(top) && std::isfinite(bottom);
  };
  // A label's cell reaches this far below its corner point (the label and
  // axis-letter faces are at most about 16 pixels high).
  constexpr double label = 24;
  if (i < k.RitObjCount) {
    const RitObjekt& o = k.RitObj[i + 1];
    switch (o.Typ) {
      case 1:
        // The colour tests mirror PaintItem: a non-temp highlighted or selected line gets
        // extensions across the whole surface.
        if (!o.Temp && (o.Highlight || o.Selected)) return false;
        return span(o.Y1, o.Y2, 3, 3);
      case 2: {
        const double r = std::fabs(o.R);
        // The same tests as DrawArc. A failing circle gets all rows, so each band's DrawArc sees
        // it and sets InvalidCircle.
        if (!(r >= s.MinRadius) || !Within(sc, r) || !Within(sc, o.CX) || !Within(sc, o.CY)) return false;
        return span(o.CY, o.CY, r / skala + 3, r / skala + 3);
      }
      // Margin 8 covers the point cross, whose arms reach 7 pixels.
      case 3: return span(o.Y1, o.Y1, 8, 8);
      // Unknown types draw nothing and are placed far above every band.
      default: top = bottom = -1e300; return true;
    }
  }
  i -= k.RitObjCount;
  if (i < k.snap.PointCount) return span(k.snap.Points[i + 1].Y, k.snap.Points[i + 1].Y, 8, 8);
  const int n = i - k.snap.PointCount + 1;
  const VVElement& e = k.VVList[n];
  const VVElement& before = k.VVList[n - 1];
  // A first move starts at its own end, within the same rows.
  if (IsLinearMove(e.Typ)) return span(before.Y1, e.Y1, 8, 8 + label);
  if (IsCircularMove(e.Typ)) {
    const double r = std::fabs(e.R) / skala;
    // A circular move takes the rows of its whole circle, with room for the markers and label.
    return span(e.CY, e.CY, r + 8, r + 8 + label);
  }
  top = bottom = -1e300;
  return true;
}

// The rows each item may touch (all rows when they cannot be told), a
// little widened.
struct RowSpan {
  // Top and Bottom are pixel rows, or infinite when any row may be touched.
  float Top, Bottom;
  bool LinearMove, Motion;  // a toolpath element of these kinds
};
std::vector<RowSpan> ItemSpans(const Painter& sc) {
  const Kernel& k = sc.p.k;
  // firstMove is the item index of toolpath element 1.
  const int n = ItemCount(k), firstMove = k.RitObjCount + k.snap.PointCount;
  std::vector<RowSpan> spans(static_cast<size_t>(n));
  constexpr float all = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    RowSpan& r = spans[static_cast<size_t>(i)];
    double t = 0, b = 0;
    if (ItemRows(sc, i, t, b)) {
      // Each span is widened by one pixel on each side, to cover rounding in the primitives.
      r.Top = static_cast<float>(t - 1);
      r.Bottom = static_cast<float>(b + 1);
    } else {
      r.Top = -all;
      r.Bottom = all;
    }
    // Non-toolpath items get type 4, which is neither linear nor motion.
    const int typ = i >= firstMove ? k.VVList[i - firstMove + 1].Typ : 4;
    r.LinearMove = IsLinearMove(typ);
    r.Motion = IsMotion(typ);
  }
  return spans;
}

// Items from..to-1; with spans, only those that may touch rows
// top..bottom - 1 (a skipped linear move still leaves its label face set,
// as drawing it would).
void PaintRange(Painter& sc, int from, int to, const std::vector<RowSpan>* spans, double top, double bottom) {
  const Kernel& k = sc.p.k;
  const int firstMove = k.RitObjCount + k.snap.PointCount;
  // from - firstMove + 1 is the VVList index of item from. For from = firstMove + 3,
  // IsFirstMove(k, 4) scans VVList[1..3]. When from is firstMove or less, no toolpath element
  // comes before it.
  bool motionSeen = from > firstMove && !IsFirstMove(k, from - firstMove + 1);
  bool labelFace = false;
  const float t0 = static_cast<float>(top), b0 = static_cast<float>(bottom);
  // The loop stops on this painter's own error and on the shared PaintAbort flag.
  for (int i = from; i < to && !sc.Aborted && !k.view.PaintAbort; ++i) {
    if (spans) {
      const RowSpan& r = (*spans)[static_cast<size_t>(i)];
      // A band covers rows top up to bottom, exclusive. Item rows 40..99 miss a band with top 100
      // and are skipped.
      if (r.Bottom < t0 || r.Top >= b0) {
        // Skipped items still update the canvas font state and motionSeen, as drawing them would
        // have.
        labelFace = labelFace || r.LinearMove;
        motionSeen = motionSeen || r.Motion;
        continue;
      }
      // The label font is set once before the next drawn item, so the canvas state matches an
      // unbanded paint.
      if (labelFace) {
        sc.c.SetFont(LabelFont, LabelFontSize);
        labelFace = false;
      }
    }
    PaintItem(sc, i, motionSeen);
  }
}

// The call trace a paint leaves, made again without drawing from the last
// items back until they leave more entries than the trace keeps (or from
// the start of the paint).
void TracePaint(Program& p) {
  const int n = ItemCount(p.k);
  NullCanvas none;
  // The walk starts with the last 16 items and doubles the span each round; n = 100 gives from =
  // 84, 68, 36 and then 0.
  for (int from = std::max(0, n - 16);; from = std::max(0, n - 2 * (n - from))) {
    // A NullCanvas draws nothing. Quiet keeps KeepErrors and the destructor from flushing, and
    // errors here are dropped with the Painter.
    Painter sc(p, none);
    sc.Quiet = true;
    // From item 0, the entries that RitYta_Paint and PaintFixed hold before the items come first,
    // as in a real paint.
    if (from == 0) {
      Hold(sc, "RitYta_Paint()");
      Hold(sc, "DrawLineU()");
    }
    KeepErrors(sc, [&] { PaintRange(sc, from, n, nullptr, 0, 0); });
    // More than nine entries, or the start of the paint, is enough to write this trace.
    if (from == 0 || sc.HeldCount > 9) {
      // Quiet is cleared so this one flush writes the trace; the destructor then finds the ring
      // empty.
      sc.Quiet = false;
      FlushTrace(sc);
      return;
    }
  }
}

// After the paint: RepaintNeeded and the timing display.
void PaintDone(Program& p) {
  p.k.view.RepaintNeeded = true;
  // The panel shows the milliseconds since the paint started, and only when PaintDebug is set.
  if (p.PaintDebug) Port(p).SetPanelText(1, std::to_string(TickMs() - p.Scene.LastPaintTick));
}

// Adds a band's problems to a paint's: the first error, and whether any
// band met an invalid circle. Allocates nothing.
void AddProblems(PaintProblems& to, PaintProblems& band) noexcept {
  // Bands are added in order, so the first error by band index wins. Its description is moved,
  // which allocates nothing.
  to.InvalidCircle = to.InvalidCircle || band.InvalidCircle;
  if (to.ErrNumber == 0 && band.ErrNumber != 0) {
    to.ErrNumber = band.ErrNumber;
    to.ErrDescription = std::move(band.ErrDescription);
  }
}

}  // namespace

PaintProblems RitYta_Paint(Program& p, Canvas& canvas) {
  Painter sc(p, canvas);
  // Held first, so the trace of a full paint starts with this entry.
  Hold(sc, "RitYta_Paint()");
  p.Scene.LastPaintTick = TickMs();
  // The flag is cleared for this paint; any earlier abort does not carry over.
  p.k.view.PaintAbort = false;
  bool finished = false;
  KeepErrors(sc, [&] {
    PaintFixed(sc);
    PaintRange(sc, 0, ItemCount(p.k), nullptr, 0, 0);
    finished = true;
  });
  // Moved out: a copy could fail for want of memory.
  if (!finished) return std::move(sc.Problems);
  FlushTrace(sc);
  PaintDone(p);
  return std::move(sc.Problems);
}

namespace {

// Every band in one piece, one after the other on this thread, until one
// meets an error.
PaintProblems PaintEachBand(Program& p, const std::vector<CanvasBand>& bands) {
  PaintProblems problems;
  for (const CanvasBand& b : bands) {
    // Each band is painted as a whole one-canvas paint: it writes its own trace and calls
    // PaintDone on success.
    PaintProblems band = RitYta_Paint(p, *b.C);
    AddProblems(problems, band);
    if (problems.ErrNumber != 0) break;
  }
  return problems;
}

}  // namespace

PaintProblems RitYta_Paint(Program& p, const std::vector<CanvasBand>& bands, int threads) {
  // A single band is just a one-canvas paint.
  if (bands.size() == 1) return RitYta_Paint(p, *bands[0].C);
  const int n = ItemCount(p.k);
  std::vector<std::unique_ptr<Painter>> painters;
  std::vector<RowSpan> spans;
  std::vector<char> finished;
  try {
    // One quiet Painter per band. The spans are computed once, from the first band's Painter, and
    // shared read-only by all bands.
    painters.reserve(bands.size());
    for (const CanvasBand& b : bands) {
      painters.push_back(std::make_unique<Painter>(p, *b.C));
      painters.back()->Quiet = true;
    }
    spans = ItemSpans(*painters[0]);
    finished.assign(bands.size(), 0);
  } catch (const std::bad_alloc&) {
    // Without the memory for a painter per band, each band is painted in
    // one piece on this thread, as a paint on one canvas is.
    painters.clear();
    return PaintEachBand(p, bands);
  }
  // These are set only after the allocations succeed; PaintEachBand sets them itself in each
  // paint.
  p.Scene.LastPaintTick = TickMs();
  p.k.view.PaintAbort = false;
  // Each band draws the fixed part and then only the items whose rows touch it.
  auto pass = [&](size_t i) {
    Painter& sc = *painters[i];
    KeepErrors(sc, [&] {
      PaintFixed(sc);
      PaintRange(sc, 0, n, &spans, bands[i].Top, bands[i].Bottom);
      // Set only when the band ends without an error.
      finished[i] = 1;
    });
  };
  {
    // Each thread takes the next band not yet taken.
    std::atomic<size_t> next{0};
    auto work = [&] {
      // next++ is atomic, so each band index is taken by exactly one thread.
      for (size_t i = next++; i < bands.size(); i = next++) pass(i);
    };
    // A group that cannot be made for want of memory starts no helper.
    std::optional<platform::TaskGroup> helpers;
    try {
      helpers.emplace(&p.Scene.PaintThreads);
    } catch (const std::bad_alloc&) {
    }
    // The count includes this thread: 8 bands and threads = 3 start two helpers. Without a group,
    // this thread works alone.
    const size_t count = helpers ? std::min(bands.size(), static_cast<size_t>(std::max(threads, 1))) : 1;
    // When no more threads (or no memory for their start) can be had,
    // fewer take the bands; with none, this thread paints them all.
    for (size_t t = 1; t < count; ++t)
      if (!helpers->Run(work)) break;
    work();
    // Waiting comes before any painter's Problems or finished flag is read.
    if (helpers) helpers->Wait();
  }
  PaintProblems problems;
  bool all = true;
  for (size_t i = 0; i < bands.size(); ++i) {
    AddProblems(problems, painters[i]->Problems);
    all = all && finished[i];
  }
  // Band painters are quiet, so the shared abort flag is raised here, once all threads are done.
  if (problems.ErrNumber != 0) p.k.view.PaintAbort = true;
  // The band painters held no trace, so the trace is rebuilt once for the whole paint.
  TracePaint(p);
  // PaintDone runs only when every band finished.
  if (all) PaintDone(p);
  return problems;
}

PaintProblems PaintOverlay(Program& p, Canvas& canvas) {
  Painter sc(p, canvas);
  KeepErrors(sc, [&] {
    // Marks are drawn in the order they were added, and the band mark is drawn last, on top.
    for (const OverlayMark& m : p.Scene.Marks) DrawMark(sc, m);
    if (p.Scene.Band) DrawMark(sc, *p.Scene.Band);
  });
  return std::move(sc.Problems);
}

void ReportPaintProblems(Program& p, const PaintProblems& problems) {
  if (problems.InvalidCircle) {
    // The program's box is used first, then the kernel's; with neither, no message is shown, but
    // the error is still reported below.
    if (platform::MsgBox* box = p.Box ? p.Box : KernelBox(p.k)) {
      try {
        box->Show(GetText(p.Texts, 1060), "Fel", platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      } catch (const std::bad_alloc&) {  // no memory for the message: the error report still comes
      }
    }
  }
  // The kept error, if any, is reported after the invalid-circle message.
  if (problems.ErrNumber != 0) ReportFailure(p.ct, problems.ErrNumber, problems.ErrDescription.c_str());
}

void DrawMove(Painter& sc, const VVElement& before, const VVElement& e, int n, bool& motionSeen) {
  if (IsLinearMove(e.Typ)) {
    // A first motion is drawn at its own end only: its markers and label, with no line from the
    // element before.
    if (motionSeen)
      DrawG01(sc, e.Typ, before.X1, before.Y1, e.X1, e.Y1, n);
    else
      DrawG01(sc, e.Typ, e.X1, e.Y1, e.X1, e.Y1, n);
  } else if (IsCircularMove(e.Typ)) {
    // A circular move always starts at the previous end, whether or not a motion came before.
    DrawG23(sc, e.Typ, before.X1, before.Y1, e.X1, e.Y1, e.CX, e.CY, e.R, n, 0);
  }
  // Only motion types count as a motion; type 4 leaves motionSeen unchanged.
  if (IsMotion(e.Typ)) motionSeen = true;
}
