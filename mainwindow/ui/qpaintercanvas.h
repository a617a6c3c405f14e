#pragma once
// The Canvas of the scene (mainwindow/core/scene.h) on Qt.
//
// On the screen it sets the pixels of a QImage (the drawing surface's
// cached picture) as a device draws: aliased, in whole pixels, a line
// without its end pixel, text without smoothing, from glyph shapes that Qt
// draws once per face. On a printer everything goes through the page's
// QPainter in page units.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRgb>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mainwindow/core/scene.h"

// What the screen canvas keeps from one paint to the next: the glyph
// shapes of the faces text was drawn in. Canvases on several threads may
// share it.
class SurfaceCache {
 public:
  SurfaceCache() = default;
  SurfaceCache(const SurfaceCache&) = delete;
  SurfaceCache& operator=(const SurfaceCache&) = delete;

  // A glyph: its pixels as runs along rows from the top-left corner of its
  // text cell, and the advance to the next glyph.
  struct Run {
    int16_t Dy = 0, Dx = 0, Len = 0;
  };
  struct Glyph {
    std::vector<Run> Runs;
    double Advance = 0;
    int16_t Top = 0, Bottom = 0;  // rows Dy covered
  };
  struct Face {
    QFont Font;
    std::unique_ptr<Glyph> Ascii[128];
    std::map<char32_t, std::unique_ptr<Glyph>> Others;
  };

  // The face for a family and size in points, made on first use with its
  // ASCII glyphs, and a glyph of it (any other glyph made on first use).
  Face& FaceFor(const std::string& family, double points);
  const Glyph& GlyphFor(Face& face, char32_t ch);
  // Makes the face and the glyphs of text beforehand.
  void Prepare(const std::string& family, double points, const std::string& text);

  // One figure, in image pixels.
  struct Op {
    enum Kind : uint8_t { Fill, Line, Text, Circle };
    Kind What = Fill;
    uint8_t Pattern = 0;  // PenStyle
    uint8_t Width = 1;
    QRgb Rgb = 0;
    int32_t A = 0, B = 0, C = 0, D = 0;  // Line: ends; Text: position
  };
  struct PlacedGlyph {
    const Glyph* G = nullptr;
    int32_t Dx = 0;
  };
  struct CircleShape {
    double Cx = 0, Cy = 0, R = 0;
    double Ux = 1, Uy = 0, Vx = 1, Vy = 0;  // directions of the arc's start and end
    double Span = 0;                        // radians; 2 pi or more: the full circle
  };

 private:
  static std::unique_ptr<Glyph> MakeGlyph(const QFont& font, char32_t ch);
  std::mutex lock_;
  std::map<std::pair<std::string, double>, std::unique_ptr<Face>> faces_;
};

// A face by family and size in points, as the screen canvas draws it.
QFont ScreenFont(const std::string& family, double points);

// The 0x00BBGGRR colour as an opaque QRgb.
inline QRgb ToRgb(int32_t c) {
  const uint32_t u = static_cast<uint32_t>(c);
  return qRgb(u & 0xff, (u >> 8) & 0xff, (u >> 16) & 0xff);
}

// The whole drawing (RitYta_Paint) into `image`, the size of the surface,
// in `bands` bands of rows (0: twelve, one piece for a small image or one
// thread) on up to `threads` threads (0: as many as the process's
// processors, at most 4).
PaintProblems PaintScene(Program& p, QImage& image, SurfaceCache& cache, int threads = 0, int bands = 0);

class QPainterCanvas final : public Canvas {
 public:
  // The drawing surface in `image` (32-bit RGB), whose pixel (0, 0) is
  // surface pixel `origin`; only the image rows rowFrom .. rowTo - 1 are
  // touched.
  QPainterCanvas(QImage& image, SurfaceCache& cache, QPoint origin = QPoint(), int rowFrom = 0,
                 int rowTo = 1 << 30);
  // A printer page drawn through `painter`, whose coordinates are the
  // page's units; font points become units at `unitsPerInch`.
  QPainterCanvas(QPainter& painter, const PrinterPage& page, double unitsPerInch);
  ~QPainterCanvas() override;
  QPainterCanvas(const QPainterCanvas&) = delete;
  QPainterCanvas& operator=(const QPainterCanvas&) = delete;

  const PrinterPage* Page() const override { return printer_ ? &page_ : nullptr; }
  void Clear(int32_t colour) override;
  void SetColor(int32_t colour) override;
  void SetStyle(PenStyle style) override;
  void SetPenWidth(int width) override;
  int PenWidth() const override { return width_; }
  void SetFont(const std::string& family, double points) override;
  void Line(double x1, double y1, double x2, double y2) override;
  void Rectangle(double x1, double y1, double x2, double y2) override;
  void Ellipse(double left, double top, double right, double bottom) override;
  void Arc(double cx, double cy, double r, double a1, double a2) override;
  void Text(double x, double y, const std::string& text) override;

 private:
  QPen Pen() const;
  void Add(const SurfaceCache::Op& op, int top, int bottom, const SurfaceCache::CircleShape* circle = nullptr);
  void Circle(double cx, double cy, double r, double a1, double span);
  void ArcAsChords(double cx, double cy, double r, double a1, double span);

  // Screen.
  QImage* image_ = nullptr;
  SurfaceCache* cache_ = nullptr;
  QRgb* bits_ = nullptr;
  qsizetype stride_ = 0;  // in pixels
  int w_ = 0, h_ = 0;
  int rowFrom_ = 0, rowTo_ = 0;
  QPoint origin_;
  std::vector<SurfaceCache::PlacedGlyph> placed_;
  SurfaceCache::Face* face_ = nullptr;

  // Printer.
  bool printer_ = false;
  PrinterPage page_;
  double unitsPerInch_ = 72;
  QPainter* painter_ = nullptr;

  // Drawing state.
  QRgb rgb_ = qRgb(0, 0, 0);
  PenStyle style_ = PenStyle::Solid;
  int width_ = 1;
  std::string family_ = LabelFont;
  double points_ = LabelFontSize;
};
