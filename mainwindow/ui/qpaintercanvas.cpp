/*
 * Draws the picture either by setting the pixels of a QImage directly or by handing each figure to
 * a printer's QPainter. On screen, Line, Circle and Text each turn their figure into an Op:
 * clipped, rounded to whole pixels and given the rows it spans. Add then sets the Op's pixels at
 * once, but only within this canvas's rows rowFrom_..rowTo_, so several canvases over one image
 * can paint separate bands. Text uses SurfaceCache glyphs, each made once per face as runs of
 * covered pixels. PaintScene prepares the faces on the calling thread, splits the image into bands
 * and passes them to RitYta_Paint.
 */
#include "mainwindow/ui/qpaintercanvas.h"

#include "mainwindow/core/program.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr double TwoPi = 6.28318530717958;
// Angles arrive in radians; DegPerRad turns them into degrees for QPainter's arcs, which take
// sixteenths of a degree.
constexpr double DegPerRad = 57.29577951308232;
// Circles above this radius in pixels are drawn as chords.
constexpr double LargestRing = 16000;

using Op = SurfaceCache::Op;

// On/off runs of the dashed styles, in pixels (in pen widths on paper).
const std::vector<qreal>& Runs(PenStyle s) {
  static const std::vector<qreal> none;
  static const std::vector<qreal> dash{18, 6};
  static const std::vector<qreal> dot{3, 3};
  static const std::vector<qreal> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (s) {
    case PenStyle::Dash: return dash;
    case PenStyle::Dot: return dot;
    case PenStyle::DashDotDot: return dashDotDot;
    case PenStyle::Solid: break;
  }
  // Solid has no runs; Pen turns the empty list into Qt::SolidLine and MakePattern into Period 0.
  return none;
}

// The same runs as one on/off entry per pixel.
struct PixelPattern {
  std::array<uint8_t, 32> On{};
  int Period = 0;
};

// Expands the runs into one on/off entry per pixel: dash {18, 6} gives 18 ones then 6 zeros,
// Period 24; dot gives 6 and dash-dot-dot 24, so every period fits in On's 32 entries.
PixelPattern MakePattern(PenStyle s) {
  PixelPattern p;
  bool on = true;
  for (qreal r : Runs(s)) {
    for (int i = 0; i < static_cast<int>(r); ++i) p.On[p.Period++] = on ? 1 : 0;
    on = !on;
  }
  return p;
}

// Indexed by StyleCode's codes; the mask on style keeps any byte within the four patterns, which
// are built once on the first call.
const PixelPattern& PatternOf(uint8_t style) {
  static const PixelPattern patterns[4] = {MakePattern(PenStyle::Solid), MakePattern(PenStyle::Dash),
                                           MakePattern(PenStyle::Dot), MakePattern(PenStyle::DashDotDot)};
  return patterns[style & 3];
}

// The code carried in Op::Pattern; SetLine treats any nonzero code as patterned.
uint8_t StyleCode(PenStyle s) {
  switch (s) {
    case PenStyle::Dash: return 1;
    case PenStyle::Dot: return 2;
    case PenStyle::DashDotDot: return 3;
    case PenStyle::Solid: break;
  }
  return 0;
}

// Clips the segment to the box in place; false when nothing of it is in
// the box.
bool ClipToBox(double& x1, double& y1, double& x2, double& y2, double l, double t, double r, double b) {
  // Liang–Barsky: the segment is (x1, y1) + t·(dx, dy) for t in [0, 1], and each edge narrows [t0,
  // t1]. p < 0 enters across the edge, p > 0 leaves it, and p == 0 is parallel and rejected only
  // when the start is outside. Example: (-10, 5) to (10, 5) in box 0..20 gives u = 0.5 at the left
  // edge, so x1 becomes 0.
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double u = q / p;
    if (p < 0) {
      if (u > t1) return false;
      if (u > t0) t0 = u;
    } else {
      if (u < t0) return false;
      if (u < t1) t1 = u;
    }
    return true;
  };
  if (!edge(-dx, x1 - l) || !edge(dx, r - x1) || !edge(-dy, y1 - t) || !edge(dy, b - y1)) return false;
  // Both ends are computed from the original start; moving x1 first would shift the base for x2.
  const double ox = x1, oy = y1;
  if (t1 < 1) {
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
  }
  if (t0 > 0) {
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
  }
  return true;
}

bool Finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Counter-clockwise span from a1 to a2, (0, 2 pi]; equal angles: 2 pi.
double Span(double a1, double a2) {
  // Example: a1 = 0, a2 = -π/2 gives fmod = -π/2, plus 2π = 3π/2, three quarters of a turn
  // counter-clockwise.
  double s = std::fmod(a2 - a1, TwoPi);
  if (s <= 0) s += TwoPi;
  return s;
}

int Whole(double v) { return static_cast<int>(WholePixel(v)); }

// Next code point of UTF-8 text (U+FFFD for a byte that starts none).
char32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // Advances i past one sequence; i must be below s.size() on entry. The mask 0x3F >> more keeps
  // 5, 4 or 3 payload bits. Example: 'é' as C3 A9 gives more = 1 and cp = 0x03, then (0x03 << 6) |
  // 0x29 = 0xE9. A broken sequence returns U+FFFD with i at the bad byte, which is read again next
  // time.
  const unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0 || c >= 0xF8) return 0xFFFD;
  char32_t cp = c & (0x3F >> more);
  for (; more > 0; --more) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// ---- Setting pixels, one band of rows at a time -------------------------------

struct Band {
  // Bits is the image's row 0, not row Y0, so rows are addressed by their index in the whole
  // image.
  QRgb* Bits;
  qsizetype Stride;  // in pixels
  int W;
  int Y0, Y1;  // rows Y0 .. Y1 - 1
};

template <bool Checked>
inline void Put(const Band& b, int x, int y, QRgb c) {
  // The unsigned cast folds x < 0 and x >= W into one test. Checked is false only where the caller
  // has shown that the whole figure lies within the band.
  if (Checked && (static_cast<unsigned>(x) >= static_cast<unsigned>(b.W) || y < b.Y0 || y >= b.Y1)) return;
  b.Bits[y * b.Stride + x] = c;
}

// Bresenham from (x, y), dx, dy >= 0 steps, `lo`..`hi` pixels across the
// main direction; a pattern skips the pixels whose entry is 0.
template <bool Checked, bool Patterned>
void Bresenham(const Band& b, QRgb c, int x, int y, int dx, int dy, int sx, int sy, int lo, int hi,
               const PixelPattern& pattern) {
  // There are n steps, so the start pixel is set and the end pixel is not. Example: dx = 4, dy = 2
  // sets (0,0), (1,0), (2,1) and (3,1). The thickness lo..hi runs across the minor axis, and the
  // pattern index advances on every step, skipped pixels included.
  const int n = std::max(dx, dy);
  int at = 0;
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0; i < n; ++i) {
      if (!Patterned || pattern.On[at])
        for (int k = lo; k <= hi; ++k) Put<Checked>(b, x, y + k, c);
      if (Patterned && ++at == pattern.Period) at = 0;
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < n; ++i) {
      if (!Patterned || pattern.On[at])
        for (int k = lo; k <= hi; ++k) Put<Checked>(b, x + k, y, c);
      if (Patterned && ++at == pattern.Period) at = 0;
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

// From (A, B) towards (C, D), the end pixel left out.
void SetLine(const Band& b, const Op& op) {
  // Consecutive segments meet, as each starts at the pixel the previous one left out.
  const int x0 = op.A, y0 = op.B, x1 = op.C, y1 = op.D;
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  const bool patterned = op.Pattern != 0;
  const int wide = std::max<int>(op.Width, 1);
  if (!patterned && wide == 1 && (dx == 0 || dy == 0)) {
    // A straight run: one row or one column.
    if (dy == 0) {
      if (y0 < b.Y0 || y0 >= b.Y1) return;
      // Rightwards the run is x0..x1-1, leftwards x1+1..x0 (x0 = 5, x1 = 2 sets 3..5), clamped to
      // the image's columns.
      const int from = std::max(sx > 0 ? x0 : x1 + 1, 0), to = std::min(sx > 0 ? x1 - 1 : x0, b.W - 1);
      QRgb* row = b.Bits + y0 * b.Stride;
      for (int x = from; x <= to; ++x) row[x] = op.Rgb;
    } else {
      if (static_cast<unsigned>(x0) >= static_cast<unsigned>(b.W)) return;
      // Columns follow the same rule, clamped to the band's rows.
      const int from = std::max(sy > 0 ? y0 : y1 + 1, b.Y0), to = std::min(sy > 0 ? y1 - 1 : y0, b.Y1 - 1);
      for (int y = from; y <= to; ++y) b.Bits[y * b.Stride + x0] = op.Rgb;
    }
    return;
  }
  // The width splits around the centre: width 1 gives 0..0, 2 gives 0..1, 3 gives -1..1, 4 gives
  // -1..2.
  const int lo = -((wide - 1) / 2), hi = wide / 2;
  const bool xMajor = dx >= dy;
  const int minX = std::min(x0, x1) + (xMajor ? 0 : lo), maxX = std::max(x0, x1) + (xMajor ? 0 : hi);
  const int minY = std::min(y0, y1) + (xMajor ? lo : 0), maxY = std::max(y0, y1) + (xMajor ? hi : 0);
  // When the thickened line's box lies within the image columns and the band's rows, the unchecked
  // Bresenham drops the per-pixel bounds test.
  const bool inside = minX >= 0 && maxX < b.W && minY >= b.Y0 && maxY < b.Y1;
  const PixelPattern& pattern = PatternOf(op.Pattern);
  if (inside) {
    if (patterned)
      Bresenham<false, true>(b, op.Rgb, x0, y0, dx, dy, sx, sy, lo, hi, pattern);
    else
      Bresenham<false, false>(b, op.Rgb, x0, y0, dx, dy, sx, sy, lo, hi, pattern);
  } else {
    if (patterned)
      Bresenham<true, true>(b, op.Rgb, x0, y0, dx, dy, sx, sy, lo, hi, pattern);
    else
      Bresenham<true, false>(b, op.Rgb, x0, y0, dx, dy, sx, sy, lo, hi, pattern);
  }
}

void SetText(const Band& b, const Op& op, const std::vector<SurfaceCache::PlacedGlyph>& glyphs) {
  // op.C and op.D are the first index and the count into placed_. Each glyph's runs are offset by
  // the text's origin (A, B) plus the glyph's pen position Dx, then clipped to the band's rows and
  // the image width.
  for (int32_t i = op.C; i < op.C + op.D; ++i) {
    const SurfaceCache::PlacedGlyph& pg = glyphs[static_cast<size_t>(i)];
    const int gx = op.A + pg.Dx;
    for (const SurfaceCache::Run& run : pg.G->Runs) {
      const int row = op.B + run.Dy;
      if (row < b.Y0 || row >= b.Y1) continue;
      const int from = std::max(gx + run.Dx, 0), to = std::min(gx + run.Dx + run.Len, b.W);
      QRgb* line = b.Bits + row * b.Stride;
      for (int x = from; x < to; ++x) line[x] = op.Rgb;
    }
  }
}

// The pixels of a circle of radius rho: per column over the top and bottom
// eighths, per row over the left and right ones; an arc keeps those whose
// direction lies in it.
void SetRing(const Band& b, const Op& op, const SurfaceCache::CircleShape& c, double rho) {
  // A wide pen around a tiny circle gives inner rings with negative radius; they draw nothing.
  if (rho < 0) return;
  // A span of at most half a turn keeps a pixel that lies counter-clockwise of start direction U
  // and clockwise of end direction V, with both cross products non-negative. Larger spans keep
  // everything not strictly inside the complementary arc from V to U. py is flipped so that the
  // cross products share the angles' upward sense.
  const bool full = c.Span >= TwoPi;
  const bool small = c.Span <= TwoPi / 2;
  const auto inArc = [&](int x, int y) {
    if (full) return true;
    const double px = x - c.Cx, py = c.Cy - y;  // upwards positive
    const double fromStart = c.Ux * py - c.Uy * px, toEnd = px * c.Vy - py * c.Vx;
    if (small) return fromStart >= 0 && toEnd >= 0;
    const double fromEnd = c.Vx * py - c.Vy * px, toStart = px * c.Uy - py * c.Ux;
    return !(fromEnd > 0 && toStart > 0);
  };
  const auto put = [&](int x, int y) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(b.W) || y < b.Y0 || y >= b.Y1) return;
    if (inArc(x, y)) b.Bits[y * b.Stride + x] = op.Rgb;
  };
  // rho/√2 is where the circle's slope passes 45 degrees; the extra half pixel makes the
  // per-column and per-row passes overlap there, so no gap opens at the eighths.
  const double reach = rho * 0.7071067811865476 + 0.5;
  // Top and bottom: one pixel per column.
  const int x0 = std::max(Whole(c.Cx - reach), 0), x1 = std::min(Whole(c.Cx + reach), b.W - 1);
  // The per-column pass is skipped when the circle lies wholly above or below the band.
  if (c.Cy - rho - 1 < b.Y1 && c.Cy + rho + 1 >= b.Y0) {
    for (int x = x0; x <= x1; ++x) {
      const double d = x - c.Cx, e = std::sqrt(std::max(rho * rho - d * d, 0.0));
      put(x, Whole(c.Cy - e));
      put(x, Whole(c.Cy + e));
    }
  }
  // Left and right: one pixel per row, only the band's rows.
  const int y0 = std::max(Whole(c.Cy - reach), b.Y0), y1 = std::min(Whole(c.Cy + reach), b.Y1 - 1);
  for (int y = y0; y <= y1; ++y) {
    const double d = y - c.Cy, e = std::sqrt(std::max(rho * rho - d * d, 0.0));
    put(Whole(c.Cx - e), y);
    put(Whole(c.Cx + e), y);
  }
}

void SetCircle(const Band& b, const Op& op, const SurfaceCache::CircleShape& c) {
  const int wide = std::max<int>(op.Width, 1);
  // A wide pen draws concentric rings one pixel apart, centred on R: width 3 on R = 10 draws radii
  // 9, 10 and 11.
  for (int k = 0; k < wide; ++k) SetRing(b, op, c, c.R + k - (wide - 1) / 2.0);
}

}  // namespace

// ---- Glyphs -------------------------------------------------------------------

QFont ScreenFont(const std::string& family, double points) {
  QFont f(QString::fromStdString(family));
  // Sizes below 1 point become 1, and antialiasing is off so that glyph edges stay hard before
  // MakeGlyph's alpha threshold.
  f.setPointSizeF(points >= 1 ? points : 1);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

SurfaceCache::Face& SurfaceCache::FaceFor(const std::string& family, double points) {
  // Faces are keyed by family and exact size. The lock covers both the lookup and the building of
  // all 128 ASCII glyphs, so band threads asking for the same face build it once. The reference
  // stays valid because each face is held by its own unique_ptr.
  std::lock_guard<std::mutex> hold(lock_);
  auto& slot = faces_[{family, points}];
  if (!slot) {
    // Kept only whole: a glyph that cannot be made for want of memory
    // leaves no face with a glyph missing.
    auto face = std::make_unique<Face>();
    face->Font = ScreenFont(family, points);
    for (char32_t ch = 0; ch < 128; ++ch) face->Ascii[ch] = MakeGlyph(face->Font, ch);
    slot = std::move(face);
  }
  return *slot;
}

const SurfaceCache::Glyph& SurfaceCache::GlyphFor(Face& face, char32_t ch) {
  // ASCII glyphs are read without the lock, since FaceFor made all 128 before handing out the
  // face. Other code points are made on demand under the lock by whichever thread first meets
  // them.
  if (ch < 128) return *face.Ascii[ch];
  std::lock_guard<std::mutex> hold(lock_);
  std::unique_ptr<Glyph>& slot = face.Others[ch];
  if (!slot) slot = MakeGlyph(face.Font, ch);
  return *slot;
}

void SurfaceCache::Prepare(const std::string& family, double points, const std::string& text) {
  Face& face = FaceFor(family, points);
  // Making the glyphs here, before the band threads start, leaves those threads only lookups for
  // this text.
  for (size_t i = 0; i < text.size();) GlyphFor(face, NextCodePoint(text, i));
}

std::unique_ptr<SurfaceCache::Glyph> SurfaceCache::MakeGlyph(const QFont& font, char32_t ch) {
  auto made = std::make_unique<Glyph>();
  Glyph& g = *made;
  // Metrics are taken against a 1x1 image, so they belong to the same kind of raster device the
  // glyph is drawn into.
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF fm(font, &probe);
  const QString s = QString::fromUcs4(&ch, 1);
  g.Advance = fm.horizontalAdvance(s);
  // Characters below 32 keep their advance but get no runs.
  if (ch < 32) return made;
  // The pad of two pixels plus half the line height on each side leaves room for ink beyond the
  // advance or the line box.
  const int pad = 2 + static_cast<int>(std::ceil(fm.height() / 2));
  const int w = static_cast<int>(std::ceil(std::max(g.Advance, 1.0))) + 2 * pad;
  const int h = static_cast<int>(std::ceil(fm.height())) + 2 * pad;
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter qp(&img);
    qp.setFont(font);
    qp.setPen(Qt::white);
    qp.drawText(QPointF(pad, pad + fm.ascent()), s);
  }
  // Each row's pixels with alpha of at least 128 become runs. Subtracting pad puts row 0 at the
  // top of the line box and column 0 at the pen, since the glyph was drawn at (pad, pad + ascent).
  // Top and Bottom keep the extreme rows that have runs.
  bool any = false;
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w;) {
      if (qAlpha(row[x]) < 128) {
        ++x;
        continue;
      }
      int e = x;
      while (e < w && qAlpha(row[e]) >= 128) ++e;
      const auto dy = static_cast<int16_t>(y - pad);
      g.Runs.push_back(Run{dy, static_cast<int16_t>(x - pad), static_cast<int16_t>(e - x)});
      if (!any || dy < g.Top) g.Top = dy;
      if (!any || dy > g.Bottom) g.Bottom = dy;
      any = true;
      x = e;
    }
  }
  return made;
}

PaintProblems PaintScene(Program& p, QImage& image, SurfaceCache& cache, int threads, int bands) {
  // threads ≤ 0 uses up to four processors; images under 64 rows paint on one thread.
  if (threads <= 0) threads = std::min(4, platform::ProcessorCount());
  const int h = image.height();
  if (h < 64) threads = 1;
  std::vector<std::unique_ptr<QPainterCanvas>> canvases;
  std::vector<CanvasBand> parts;
  try {
    // Glyphs are made on this thread.
    cache.Prepare(LabelFont, LabelFontSize, "");
    cache.Prepare(AxisLetterFont, AxisLetterFontSize, p.Axes.AxisName1 + p.Axes.AxisName2);
    // More bands than threads, so that a drawing in a few rows still keeps
    // every thread busy; a band's rows stay in the processor's cache. One
    // thread paints in one piece: each band pays for the whole drawing's
    // culling.
    if (bands <= 0) bands = threads == 1 || static_cast<qint64>(image.width()) * h < 256 * 256 ? 1 : 12;
    // count never exceeds the rows, so no band is empty. Band i gets rows h·i/count up to
    // h·(i+1)/count; for example, h = 600 in 12 bands gives 50 rows each.
    const int count = std::min(bands, std::max(h, 1));
    for (int i = 0; i < count; ++i) {
      const int from = h * i / count, to = h * (i + 1) / count;
      canvases.push_back(std::make_unique<QPainterCanvas>(image, cache, QPoint(), from, to));
      parts.push_back(CanvasBand{canvases.back().get(), static_cast<double>(from), static_cast<double>(to)});
    }
  } catch (const std::bad_alloc&) {
    // Without the memory for the glyphs or the bands: in one piece on this
    // thread, which makes a glyph it lacks when it needs it.
    QPainterCanvas whole(image, cache, QPoint(), 0, h);
    return RitYta_Paint(p, whole);
  }
  return RitYta_Paint(p, parts, threads);
}

// ---- Canvas -------------------------------------------------------------------

QPainterCanvas::QPainterCanvas(QImage& image, SurfaceCache& cache, QPoint origin, int rowFrom, int rowTo)
    : image_(&image),
      cache_(&cache),
      w_(image.width()),
      h_(image.height()),
      rowFrom_(std::clamp(rowFrom, 0, image.height())),
      rowTo_(std::clamp(rowTo, 0, image.height())),
      origin_(origin) {
  // A null image leaves bits_ null, and Add then sets nothing. The stride is in pixels because
  // bytesPerLine can exceed width × 4.
  if (!image.isNull()) {
    bits_ = reinterpret_cast<QRgb*>(image.bits());
    stride_ = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  }
}

// Printer canvas: there is no image, and every figure goes to the painter in page units.
QPainterCanvas::QPainterCanvas(QPainter& painter, const PrinterPage& page, double unitsPerInch)
    : printer_(true), page_(page), unitsPerInch_(unitsPerInch), painter_(&painter) {}

QPainterCanvas::~QPainterCanvas() = default;

// Sets the figure's pixels in rows top..bottom at once.
void QPainterCanvas::Add(const Op& op, int top, int bottom, const SurfaceCache::CircleShape* circle) {
  // top and bottom are the figure's rows, inclusive. A figure wholly outside this band sets
  // nothing, and each setter clips to the band itself.
  if (top >= rowTo_ || bottom < rowFrom_ || !bits_) return;
  const Band b{bits_, stride_, w_, rowFrom_, rowTo_};
  switch (op.What) {
    case Op::Fill:
      // Only this band's rows are filled, so a Clear on each band canvas fills its own part.
      for (int y = b.Y0; y < b.Y1; ++y) std::fill_n(b.Bits + y * b.Stride, b.W, op.Rgb);
      break;
    case Op::Line: SetLine(b, op); break;
    case Op::Text: SetText(b, op, placed_); break;
    case Op::Circle: SetCircle(b, op, *circle); break;
  }
}

QPen QPainterCanvas::Pen() const {
  QPen pen{QColor(rgb_)};
  // On paper the width is in PenUnit page units, and 0 stays a cosmetic pen. Qt's dash lengths are
  // in pen widths, so the pixel runs are divided by the width, never by less than 1: width 3 turns
  // dash {18, 6} into {6, 2}.
  if (printer_)
    pen.setWidthF(std::max(width_, 0) * page_.PenUnit);  // 0: a cosmetic pen, one device pixel
  else
    pen.setWidth(std::max(width_, 0));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  const std::vector<qreal>& runs = Runs(style_);
  if (runs.empty()) {
    pen.setStyle(Qt::SolidLine);
  } else {
    const qreal unit = std::max(pen.widthF(), qreal(1));
    QList<qreal> pattern;
    for (qreal r : runs) pattern.append(r / unit);
    pen.setDashPattern(pattern);
  }
  return pen;
}

void QPainterCanvas::Clear(int32_t colour) {
  if (printer_) {
    painter_->fillRect(QRectF(0, 0, page_.Width, page_.Height), QColor(ToRgb(colour)));
    return;
  }
  Op op;
  op.What = Op::Fill;
  op.Rgb = ToRgb(colour);
  // Rows 0..h_-1 are passed, and Add cuts them down to the band.
  Add(op, 0, h_ - 1);
}

void QPainterCanvas::SetColor(int32_t colour) { rgb_ = ToRgb(colour); }

void QPainterCanvas::SetStyle(PenStyle style) { style_ = style; }

void QPainterCanvas::SetPenWidth(int width) { width_ = width; }

void QPainterCanvas::SetFont(const std::string& family, double points) {
  // Only forgets the face; Text looks it up again when it next draws.
  if (points == points_ && family == family_) return;
  family_ = family;
  points_ = points;
  face_ = nullptr;
}

void QPainterCanvas::Line(double x1, double y1, double x2, double y2) {
  if (printer_) {
    if (!Finite(x1, y1, x2, y2)) return;
    painter_->setPen(Pen());
    painter_->drawLine(QLineF(x1, y1, x2, y2));
    return;
  }
  // The canvas origin shifts the coordinates into image pixels.
  x1 -= origin_.x();
  x2 -= origin_.x();
  y1 -= origin_.y();
  y2 -= origin_.y();
  const int wide = std::clamp(width_, 1, 255);
  // The margin m is four pixels plus the width. Segments with both ends within the image grown by
  // m are kept as they are, and others are clipped to that box, so Bresenham never walks huge
  // coordinates. NaN fails every comparison, so it always reaches the finiteness test.
  const double m = 4 + wide, right = w_ + m, bottom = h_ + m;
  const bool inside =
      x1 >= -m && x1 <= right && x2 >= -m && x2 <= right && y1 >= -m && y1 <= bottom && y2 >= -m && y2 <= bottom;
  if (!inside) {
    if (!Finite(x1, y1, x2, y2)) return;
    if (!ClipToBox(x1, y1, x2, y2, -m, -m, right, bottom)) return;
  }
  Op op;
  op.What = Op::Line;
  op.A = Whole(x1);
  op.B = Whole(y1);
  op.C = Whole(x2);
  op.D = Whole(y2);
  // A segment that rounds to a single pixel draws nothing, since its end pixel is left out.
  if (op.A == op.C && op.B == op.D) return;
  op.Pattern = StyleCode(style_);
  op.Width = static_cast<uint8_t>(wide);
  op.Rgb = rgb_;
  // The row range is widened by the width to cover the pen's thickness.
  Add(op, std::min(op.B, op.D) - wide, std::max(op.B, op.D) + wide);
}

void QPainterCanvas::Rectangle(double x1, double y1, double x2, double y2) {
  if (!Finite(x1, y1, x2, y2)) return;
  if (printer_) {
    painter_->setPen(Pen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    return;
  }
  // The corners are rounded first, so the four sides share exact pixel ends.
  const double l = WholePixel(std::min(x1, x2)), r = WholePixel(std::max(x1, x2));
  const double t = WholePixel(std::min(y1, y2)), b = WholePixel(std::max(y1, y2));
  Line(l, t, r, t);
  Line(r, t, r, b);
  Line(r, b, l, b);
  Line(l, b, l, t);
}

void QPainterCanvas::Ellipse(double left, double top, double right, double bottom) {
  if (!Finite(left, top, right, bottom)) return;
  const QRectF box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
  if (printer_) {
    painter_->setPen(Pen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(box);
    return;
  }
  const double cx = box.center().x(), cy = box.center().y();
  const double rx = box.width() / 2, ry = box.height() / 2;
  // Radii within half a pixel of each other, such as 10 and 10.3, draw as a circle with their mean
  // radius.
  if (std::fabs(rx - ry) < 0.5) {
    Circle(cx, cy, (rx + ry) / 2, 0, TwoPi);
    return;
  }
  // An ellipse proper: chords of at most about a pixel.
  const int n = static_cast<int>(std::clamp(std::ceil(TwoPi * std::max(rx, ry)), 8.0, 200000.0));
  double lx = cx + rx, ly = cy;
  for (int i = 1; i <= n; ++i) {
    const double a = TwoPi * i / n;
    const double x = cx + rx * std::cos(a), y = cy - ry * std::sin(a);
    Line(lx, ly, x, y);
    lx = x;
    ly = y;
  }
}

void QPainterCanvas::Arc(double cx, double cy, double r, double a1, double a2) {
  if (!Finite(cx, cy, r, a1) || !std::isfinite(a2)) return;
  r = std::fabs(r);
  const double span = Span(a1, a2);
  if (printer_) {
    painter_->setPen(Pen());
    painter_->setBrush(Qt::NoBrush);
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // A span of a full turn, which includes equal angles, draws the whole ellipse.
    const int start = static_cast<int>(std::lround(a1 * DegPerRad * 16));
    const int len = static_cast<int>(std::lround(span * DegPerRad * 16));
    if (len >= 360 * 16)
      painter_->drawEllipse(box);
    else
      painter_->drawArc(box, start, len);
    return;
  }
  // The span from Span makes equal angles a full circle on screen too.
  Circle(cx, cy, r, a1, span);
}

void QPainterCanvas::Circle(double cx, double cy, double r, double a1, double span) {
  const double x = cx - origin_.x(), y = cy - origin_.y();
  const int wide = std::clamp(width_, 1, 255);
  const double m = 2 + wide;
  // A circle wholly outside the image plus a margin of two pixels and the width is skipped.
  if (x + r < -m || x - r > w_ + m || y + r < -m || y - r > h_ + m) return;
  if (r > LargestRing) {
    ArcAsChords(cx, cy, r, a1, span);
    return;
  }
  SurfaceCache::CircleShape c;
  c.Cx = x;
  c.Cy = y;
  c.R = r;
  c.Span = span;
  c.Ux = std::cos(a1);
  c.Uy = std::sin(a1);
  c.Vx = std::cos(a1 + span);
  c.Vy = std::sin(a1 + span);
  Op op;
  op.What = Op::Circle;
  op.Width = static_cast<uint8_t>(wide);
  op.Rgb = rgb_;
  Add(op, static_cast<int>(std::floor(y - r - m)), static_cast<int>(std::ceil(y + r + m)), &c);
}

// A large circle as chords short enough to stay within half a pixel of it.
void QPainterCanvas::ArcAsChords(double cx, double cy, double r, double a1, double span) {
  // A step of 2/√r keeps each chord's sagitta r·step²/8 at half a pixel: r = 20000 gives a step of
  // about 0.0141 and about 445 chords for a full turn, never more than 2,000,000.
  const double step = std::max(2 / std::sqrt(r), 1e-6);
  const int n = static_cast<int>(std::min(std::ceil(span / step), 2e6));
  const PenStyle style = style_;
  // The chords are drawn solid, because each Line call would restart the dash pattern; the style
  // is restored afterwards.
  style_ = PenStyle::Solid;
  // Screen angles run counter-clockwise with y downwards.
  double lx = cx + r * std::cos(a1), ly = cy - r * std::sin(a1);
  for (int i = 1; i <= n; ++i) {
    const double a = a1 + span * i / n;
    const double x = cx + r * std::cos(a), y = cy - r * std::sin(a);
    Line(lx, ly, x, y);
    lx = x;
    ly = y;
  }
  style_ = style;
}

void QPainterCanvas::Text(double x, double y, const std::string& text) {
  if (text.empty() || !std::isfinite(x) || !std::isfinite(y)) return;
  if (printer_) {
    QFont f(QString::fromStdString(family_));
    // On paper the size is in page units, points × unitsPerInch / 72: 12 points at 1524 units per
    // inch gives 254. y is the top of the text, so the baseline lies one ascent lower.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points_ * unitsPerInch_ / 72))));
    painter_->setFont(f);
    painter_->setPen(QColor(rgb_));
    painter_->drawText(QPointF(x, y + painter_->fontMetrics().ascent()), QString::fromStdString(text));
    return;
  }
  // The position is clamped before rounding, so the conversion to int cannot overflow.
  const int X = Whole(std::clamp(x, -1e6, 1e6)) - origin_.x();
  const int Y = Whole(std::clamp(y, -1e6, 1e6)) - origin_.y();
  // Text starting beyond the right or lower edge shows nothing, nor text
  // far above or left of the image.
  if (X >= w_ + 8 || Y >= h_ + 8 || Y < -200 || X < -static_cast<int>(text.size()) * 64) return;
  if (!face_) face_ = &cache_->FaceFor(family_, points_);
  Op op;
  op.What = Op::Text;
  op.Rgb = rgb_;
  op.A = X;
  op.B = Y;
  // placed_ holds only this call's glyphs, and Add reads them before the next Text clears the
  // list.
  placed_.clear();
  op.C = 0;
  int top = 0, bottom = 0;
  double pen = 0;
  bool first = true;
  for (size_t i = 0; i < text.size();) {
    const SurfaceCache::Glyph& g = cache_->GlyphFor(*face_, NextCodePoint(text, i));
    // Pen positions add up as fractions and are rounded per glyph, so rounding errors do not build
    // up along the text.
    placed_.push_back({&g, Whole(pen)});
    if (first || g.Top < top) top = g.Top;
    if (first || g.Bottom > bottom) bottom = g.Bottom;
    first = false;
    pen += g.Advance;
  }
  op.D = static_cast<int32_t>(placed_.size());
  // Rows Y+top..Y+bottom cover every glyph's runs, so Add can skip bands that the text does not
  // reach.
  Add(op, Y + top, Y + bottom);
}
