#pragma once
// The picture of the drawing surface, without a window: the drawing
// primitives, the paint of the whole drawing (RitYta_Paint) and the overlay
// of transient marks (point markers, hover boxes, highlighted figures,
// rubber bands), all drawn on a small Canvas interface.
//
// The widget renders the paint into a cached image and paints the overlay
// on top of it; clearing the overlay takes every mark off. Nothing is drawn
// in XOR. Tests draw on a recording canvas.
//
// Coordinates: the primitives take world coordinates and map them through
// the view (geometry/view.h) onto the surface, W x H pixels, or onto a
// printer page, in its page units. Colours are 0x00BBGGRR.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "platform/task_group.h"

struct Program;
struct Kernel;

// ---- Canvas -----------------------------------------------------------------

// The nearest whole number, an exact half going to the even one (the
// rounding of device coordinates).
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline double
WholePixel(double v) {
  constexpr double shift = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to a whole number
  if (!(std::fabs(v) < 2251799813685248.0)) return std::nearbyint(v);
  return (v + shift) - shift;
}

enum class PenStyle { Solid, Dash, Dot, DashDotDot };

// Text faces: free stand-ins for the small label face and the axis-letter
// face.
inline constexpr const char* LabelFont = "DejaVu Sans";
inline constexpr double LabelFontSize = 7;  // points, on the surface
inline constexpr const char* AxisLetterFont = "DejaVu Sans";
inline constexpr double AxisLetterFontSize = 10;  // points

// The drawing area of a printer page, in page units, and the printer's scale
// value T (page units of the marker and label sizes are 150 / T, 15 / T and
// 4 / T).
struct PrinterPage {
  double Width = 0;
  double Height = 0;
  double T = 1;
  // Page units of one unit of pen width; a width of 0 is the printer's
  // thinnest visible line.
  double PenUnit = 1;
};

// A drawing target. The drawing state (colour, style, pen width, font) is
// kept between calls, as on a device: each primitive sets what it needs.
//
// On a screen surface every coordinate is rounded to a whole pixel (halves
// to even) and a line leaves out its end pixel; a printer draws in page
// units as given.
struct Canvas {
  virtual ~Canvas() = default;
  // The printer page, or nullptr for a screen surface.
  virtual const PrinterPage* Page() const = 0;

  // Fills the whole target with the colour.
  virtual void Clear(int32_t colour) = 0;
  virtual void SetColor(int32_t colour) = 0;
  virtual void SetStyle(PenStyle style) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual int PenWidth() const = 0;
  // A face by name and size in points.
  virtual void SetFont(const std::string& family, double points) = 0;

  // A straight line from (x1, y1) towards (x2, y2).
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  // The outline of the rectangle with the two opposite corners, corners
  // included.
  virtual void Rectangle(double x1, double y1, double x2, double y2) = 0;
  // The outline of the ellipse in the box, not filled.
  virtual void Ellipse(double left, double top, double right, double bottom) = 0;
  // The circle about (cx, cy) with radius r from angle a1 counter-clockwise
  // to a2 (radians, as seen on the target); equal angles: the full circle.
  virtual void Arc(double cx, double cy, double r, double a1, double a2) = 0;
  // Text in the current font and colour, its cell's top-left corner at
  // (x, y).
  virtual void Text(double x, double y, const std::string& text) = 0;
};

// A canvas that draws nothing and keeps only the pen width (the call trace
// of a paint done in bands is made again on it; a measuring canvas adds
// what it measures).
struct NullCanvas : Canvas {
  const PrinterPage* Page() const override { return nullptr; }
  void Clear(int32_t) override {}
  void SetColor(int32_t) override {}
  void SetStyle(PenStyle) override {}
  void SetPenWidth(int w) override { width = w; }
  int PenWidth() const override { return width; }
  void SetFont(const std::string&, double) override {}
  void Line(double, double, double, double) override {}
  void Rectangle(double, double, double, double) override {}
  void Ellipse(double, double, double, double) override {}
  void Arc(double, double, double, double, double) override {}
  void Text(double, double, const std::string&) override {}
  int width = 1;
};

// ---- Overlay ----------------------------------------------------------------

enum class MarkKind {
  Point,    // point cross at (X1, Y1)
  Box,      // hover box about (X1, Y1)
  Line,     // line (X1, Y1)-(X2, Y2), dotted extensions as DrawLine gives them
  Rect,     // rectangle with corners (X1, Y1) and (X2, Y2)
  Arc,      // circle or arc (CX, CY, R, V1, V2) as the arc mode draws it
  ArcMove,  // circular NC move Typ from (X1, Y1) to (X2, Y2) about (CX, CY, R), no label
};

// One transient mark, in world coordinates.
struct OverlayMark {
  MarkKind Kind = MarkKind::Point;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double CX = 0, CY = 0, R = 0, V1 = 0, V2 = 0;
  int Typ = 0;
  int32_t Color = 0;
};

OverlayMark PointMark(double x, double y, int32_t colour);
OverlayMark BoxMark(double x, double y, int32_t colour);
OverlayMark LineMark(double x1, double y1, double x2, double y2, int32_t colour);
OverlayMark RectMark(double x1, double y1, double x2, double y2, int32_t colour);
OverlayMark ArcMark(double cx, double cy, double r, double v1, double v2, int32_t colour);
OverlayMark ArcMoveMark(int typ, double x1, double y1, double x2, double y2, double cx, double cy, double r,
                        int32_t colour);

// The state of the drawing surface's picture (one per main window).
struct SceneState {
  // Marks painted on top of the drawing, in order; the next paint of the
  // drawing removes them all.
  std::vector<OverlayMark> Marks;
  // The rubber band of the running command, replaced on every move and
  // painted after the marks.
  std::optional<OverlayMark> Band;
  // Counts the clearings of the overlay (each paint of the drawing), so
  // that who added marks can tell whether they are still shown.
  unsigned Clearings = 0;
  // Millisecond tick at the start of the latest paint.
  int64_t LastPaintTick = 0;
  // A paint problem waits for its report (a later paint adds none).
  bool ReportPending = false;
  // The threads of the paint done in bands, kept from paint to paint.
  platform::TaskPool PaintThreads;
};

// Overlay changes. AddMark and SetBand tell the window (UpdateOverlay);
// ClearOverlay is what the paint of the drawing does and tells no one.
void AddMark(Program& p, const OverlayMark& mark);
void SetBand(Program& p, const std::optional<OverlayMark>& band);
void ClearOverlay(Program& p);

// The surface pixels a mark may touch (left, top inclusive; right, bottom
// exclusive), within the surface; empty when the mark shows nothing.
PixRect MarkBounds(const Program& p, const OverlayMark& mark);

// ---- Drawing primitives -----------------------------------------------------

// What a paint met that is reported after it: a circle beyond the limits
// (text 1060, once per paint) or a run-time error (the error report).
struct PaintProblems {
  bool InvalidCircle = false;
  int32_t ErrNumber = 0;
  std::string ErrDescription;
  bool Any() const { return InvalidCircle || ErrNumber != 0; }
};

// One drawing pass on a canvas: the program's view, settings and stores,
// the target's size (the surface's W x H from the view, or the printer
// page), and what went wrong. The primitives' call-trace entries are held
// back while the pass runs (a point marker's entry carries its
// coordinates as text) and written to the call trace in order when the
// pass ends or meets an error.
struct Painter {
  Painter(Program& p, Canvas& c);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  Program& p;
  Canvas& c;
  const PrinterPage* Page;  // nullptr: the drawing surface
  double W = 0, H = 0;      // surface pixels or page units
  PaintProblems Problems;
  // A run-time error stopped this pass.
  bool Aborted = false;
  // Entries are held but never written to the call trace (one band of a
  // paint done in bands).
  bool Quiet = false;

  // Call-trace entries not yet written (the newest HeldMax; Name null: a
  // point marker at X, Y).
  struct HeldEntry {
    const char* Name = nullptr;
    double X = 0, Y = 0;
  };
  static constexpr int HeldMax = 16;
  HeldEntry Held[HeldMax];
  int HeldCount = 0;
  int HeldNewest = -1;

  // cos and sin of the chord angles 0, s, 2s, ... below 2 pi of a full
  // circle, for the last few chord steps s met (circles of one size share
  // them).
  struct ChordAngles {
    float Step = 0;
    std::vector<double> Cos, Sin;
  };
  ChordAngles Chords[4];
  int ChordsNext = 0;
};

// Writes the held call-trace entries to the call trace, oldest first.
void FlushTrace(Painter& sc);

// Hover box: the outline of the 13 x 13 pixel square about (X, Y) in the
// current line style. Surface only.
void DrawBox(Painter& sc, double X, double Y, int32_t c);
// Point cross, pixels -6..+6 about the point on the surface (drawn only when
// the point lies on the surface, edges included); on paper half-size 150 / T
// with the printer's pen.
void DrawPoint(Painter& sc, double X, double Y, int32_t c);
// The horizontal and the vertical line through (X, Y) across the whole
// surface. Angle and the last two values change nothing.
void DrawLineU(Painter& sc, double X, double Y, double Angle, int32_t c, double, double);
// A world line, clipped to the surface. Drawn in SelectedColor or
// HighLightColor on the surface and NoExtension false, its supporting line
// is continued in dotted TempColor one surface diagonal beyond each end
// (the dotted style stays set).
void DrawLine(Painter& sc, double x1, double y1, double x2, double y2, int32_t c, bool NoExtension = false);
// Rectangle outline between two world corners. Surface only.
void DrawRect(Painter& sc, double x1, double y1, double x2, double y2, int32_t c);
// Arc as chords of about 6 pixels, counter-clockwise from A1 to A2; A2 is
// raised by 2 pi when below A1 (written back). Equal angles draw nothing.
// Surface only.
void DrawArcSegments(Painter& sc, double CX, double CY, double R, int32_t c, double A1, double& A2);
// Circle or arc by the arc mode (0 arcs; 1 and 3 chords; 2 and 4 the full
// ellipse); on paper always the page arc from V1 to V2. |R| is used; the
// caller's value is never changed. A radius below MinRadius or above
// MaxValue, or a centre beyond MaxValue, draws nothing and marks the pass
// (Problems.InvalidCircle).
void DrawArc(Painter& sc, double CX, double CY, double R, double V1, double V2, int32_t c);
// Linear NC move with its end markers and its "P" label; style, width and
// colour by type. Leaves pen width 1 and the solid style on the surface.
void DrawG01(Painter& sc, int Typ, double x1, double y1, double x2, double y2, int n);
// Circular NC move (2, 8 clockwise; 3, 9 counter-clockwise) between the
// points of the circle at the angles of (x1, y1) and (x2, y2), with markers
// at both ends and the centre and, when n is not 0, its "P" label. c = 0:
// the colour of the move type.
void DrawG23(Painter& sc, int Typ, double x1, double y1, double x2, double y2, double CX, double CY, double R,
             int n, int32_t c);
// Toolpath element n from the element before it; the first motion starts
// from its own end point. motionSeen carries that over from element to element.
void DrawMove(Painter& sc, const VVElement& before, const VVElement& e, int n, bool& motionSeen);

// True when no toolpath element before `index` is a motion (types -1, 0..3,
// 5..9); an index below 2 gives true.
bool IsFirstMove(const Kernel& k, int index);

// ---- Painting ---------------------------------------------------------------

// The whole drawing on the surface canvas: background, axes, corner axis
// icon and letters, drawing objects by state colour, snap points and the
// toolpath, stopping at PaintAbort. Sets RepaintNeeded and, with
// PaintDebug, shows the milliseconds it took in status panel 1. The stores
// are only read.
PaintProblems RitYta_Paint(Program& p, Canvas& c);

// A canvas that shows the surface rows Top .. Bottom - 1 (whatever it is
// asked to draw elsewhere it leaves out).
struct CanvasBand {
  Canvas* C = nullptr;
  double Top = 0, Bottom = 0;
};

// The same paint done in bands on up to `threads` threads (this one and
// those of Scene.PaintThreads), each taking the next band not yet taken: every band runs the paint and leaves out
// the items that cannot touch its rows, so each row gets the figures of the whole paint in the same order. The
// stores are only read; the call trace is left as the paint in one piece would leave it. Without the memory for a
// painter per band, each band is painted in one piece on this thread (until one meets an error); an allocation
// that fails while a band is drawn stops that band, as any error does, and is reported as out of memory.
PaintProblems RitYta_Paint(Program& p, const std::vector<CanvasBand>& bands, int threads);

// The overlay marks and then the band, on the surface canvas.
PaintProblems PaintOverlay(Program& p, Canvas& c);

// Reports what a paint met, after it: the invalid-circle message (text 1060,
// title "Fel"), then the error report. The command keeps running. Running
// out of memory never throws out of it.
void ReportPaintProblems(Program& p, const PaintProblems& problems);
