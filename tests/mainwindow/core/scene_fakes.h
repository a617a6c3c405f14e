/*
 * Turns the scene's draw calls into data tests can compare. RecordingCanvas implements Canvas: its
 * setters only change the current pen, font and size. Each drawing call appends one CanvasOp
 * stamped with that state, then runs the AfterOp hook. SceneFixture wires one Program to a
 * FakeMainWindow that serves as both window and command surface. Its Add, AddVV and the Obj
 * builders append drawing and toolpath records, and FillMixedDrawing appends a fixed mix of both.
 * A test reads the Ops vector, or filters it with Of and Strokes, once the paint has returned.
 */
#pragma once
// Fakes for the view and the scene: a canvas that records what is drawn,
// and a program whose window (the shared fake) records what the view and
// the paint ask of it.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/core/program.h"
#include "mainwindow/core/scene.h"
#include "support/fake_main_window.h"

// One recorded call. A to E hold the arguments in call order: x1, y1, x2, y2 for Line; cx, cy, r,
// a1, a2 for Arc; x, y for Text. Any unused slot stays 0. The pen fields are copied from the
// canvas at the moment of the call.
struct CanvasOp {
  enum Kind { Clear, Line, Rectangle, Ellipse, Arc, Text };
  Kind What = Line;
  double A = 0, B = 0, C = 0, D = 0, E = 0;  // coordinates as passed
  int32_t Colour = 0;
  PenStyle Style = PenStyle::Solid;
  int Width = 1;
  std::string Font;
  double Points = 0;
  std::string Str;
};

struct RecordingCanvas : Canvas {
  std::vector<CanvasOp> Ops;
  // When set, Page() returns its address, and a paint takes whatever path it uses for paper; when
  // empty, Page() returns nullptr.
  std::optional<PrinterPage> Printer;
  int32_t Colour = 0;
  PenStyle Style = PenStyle::Solid;
  int Width = 1;
  std::string Font = LabelFont;
  double Points = LabelFontSize;
  // Runs after every recorded figure (a test can interfere with a paint).
  std::function<void(const CanvasOp&)> AfterOp;

  const PrinterPage* Page() const override { return Printer ? &*Printer : nullptr; }
  // Add leaves Colour at 0 for a Clear, so the background colour recorded is the argument and
  // never the pen colour.
  void Clear(int32_t c) override { Add(CanvasOp::Clear).Colour = c; }
  void SetColor(int32_t c) override { Colour = c; }
  void SetStyle(PenStyle s) override { Style = s; }
  void SetPenWidth(int w) override { Width = w; }
  int PenWidth() const override { return Width; }
  void SetFont(const std::string& f, double pt) override {
    Font = f;
    Points = pt;
  }
  void Line(double x1, double y1, double x2, double y2) override { Add(CanvasOp::Line, x1, y1, x2, y2); }
  void Rectangle(double x1, double y1, double x2, double y2) override { Add(CanvasOp::Rectangle, x1, y1, x2, y2); }
  void Ellipse(double l, double t, double r, double b) override { Add(CanvasOp::Ellipse, l, t, r, b); }
  void Arc(double cx, double cy, double r, double a1, double a2) override {
    Add(CanvasOp::Arc, cx, cy, r, a1, a2);
  }
  // Str is set after Add returns, so an AfterOp hook sees a Text op whose Str is still empty.
  void Text(double x, double y, const std::string& s) override { Add(CanvasOp::Text, x, y).Str = s; }

  // Copies the matching ops in the order they were recorded.
  std::vector<CanvasOp> Of(CanvasOp::Kind k) const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : Ops)
      if (op.What == k) out.push_back(op);
    return out;
  }
  // Lines of non-zero length.
  std::vector<CanvasOp> Strokes() const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : Of(CanvasOp::Line))
      if (op.A != op.C || op.B != op.D) out.push_back(op);
    return out;
  }

 private:
  // Snapshots the whole pen state into the op. The returned reference is to Ops.back() and stays
  // valid only until the next push_back, which may reallocate the vector.
  CanvasOp& Add(CanvasOp::Kind what, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0) {
    CanvasOp op;
    op.What = what;
    op.A = a;
    op.B = b;
    op.C = c;
    op.D = d;
    op.E = e;
    if (what != CanvasOp::Clear) op.Colour = Colour;
    op.Style = Style;
    op.Width = Width;
    op.Font = Font;
    op.Points = Points;
    Ops.push_back(op);
    // The hook runs after the op is stored, so a hook that sets a flag such as PaintAbort takes
    // effect before the paint's next canvas call.
    if (AfterOp) AfterOp(Ops.back());
    return Ops.back();
  }
};

// A program on a 200 x 100 surface at scale 1 (world (0, 0) at pixel
// (100, 50)), its window recorded.
struct SceneFixture {
  Program p{"/tmp/qd-scene-test"};
  FakeMainWindow win;
  // The window and the command surface point at the same fake, so whatever either path asks for
  // lands in one record.
  SceneFixture() {
    p.Window = &win;
    p.k.cmd.Surface = &win;
    p.k.view.Width = 200;
    p.k.view.Height = 100;
  }
  // Sets RitObjCount to the index of the last record rather than to the size, so a slot already at
  // index 0 is never counted. For example, resize(1) followed by one Add gives a count of 1.
  RitObjekt& Add(const RitObjekt& o) {
    p.k.RitObj.push_back(o);
    p.k.RitObjCount = static_cast<int>(p.k.RitObj.size()) - 1;
    return p.k.RitObj.back();
  }
  // Follows the same count rule as Add, for the toolpath list. CX, CY and R are read only by arc
  // moves.
  VVElement& AddVV(int typ, double x, double y, double cx = 0, double cy = 0, double r = 0) {
    VVElement e;
    e.Typ = typ;
    e.X1 = x;
    e.Y1 = y;
    e.CX = cx;
    e.CY = cy;
    e.R = r;
    p.k.VVList.push_back(e);
    p.k.VVCount = static_cast<int>(p.k.VVList.size()) - 1;
    return p.k.VVList.back();
  }
};

// A record of Typ 1 with both ends set. ArcObj and PointObj below set Typ 2 and Typ 3.
inline RitObjekt LineObj(double x1, double y1, double x2, double y2) {
  RitObjekt o;
  o.Typ = 1;
  o.X1 = x1;
  o.Y1 = y1;
  o.X2 = x2;
  o.Y2 = y2;
  return o;
}
inline RitObjekt ArcObj(double cx, double cy, double r, double v1 = 0, double v2 = 0) {
  RitObjekt o;
  o.Typ = 2;
  o.CX = cx;
  o.CY = cy;
  o.R = r;
  o.V1 = v1;
  o.V2 = v2;
  return o;
}
inline RitObjekt PointObj(double x, double y) {
  RitObjekt o;
  o.Typ = 3;
  o.X1 = x;
  o.Y1 = y;
  return o;
}

// A drawing with something of every kind, over more rows than one band.
inline void FillMixedDrawing(Program& p) {
  // Counts are bumped by one per push rather than taken from the size, so the list and its count
  // must agree before the call. Each of the 40 rounds adds a line, an arc and a point, giving 121
  // records with the last line. It also adds four moves per round, 160 in all. Row y runs from
  // -220 at round 0 to 209 at round 39.
  Kernel& k = p.k;
  auto add = [&](const RitObjekt& o) {
    k.RitObj.push_back(o);
    ++k.RitObjCount;
  };
  auto move = [&](int typ, double x, double y, double cx = 0, double cy = 0, double r = 0) {
    VVElement e;
    e.Typ = typ;
    e.X1 = x, e.Y1 = y, e.CX = cx, e.CY = cy, e.R = r;
    k.VVList.push_back(e);
    ++k.VVCount;
  };
  for (int i = 0; i < 40; ++i) {
    const double x = -300 + 15 * i, y = -220 + 11 * i;
    add(LineObj(x, y, x + 40, y - 25));
    RitObjekt a = ArcObj(x + 5, -y, 3 + i % 7, 0.3 * i, 0.3 * i + 2);
    a.Selected = i % 5 == 0;
    add(a);
    add(PointObj(-x, y / 2));
    move(i % 3 == 0 ? VVRapid : VVFeed, x, y);
    // The radius sqrt(50) is the distance from the end (x + 10, y + 10) to the centre (x + 5, y +
    // 5). Odd rounds run clockwise and even rounds counter-clockwise.
    move(i % 2 ? VVArcCW : VVArcCCW, x + 10, y + 10, x + 5, y + 5, std::sqrt(50.0));
    move(VVText, 0, 0);
    move(VVPoint + VVIncrement, x - 5, y + 30);
  }
  RitObjekt hovered = LineObj(-100, 150, 120, 90);
  hovered.Highlight = true;  // dotted extensions across every band
  add(hovered);
  // Points are filled from index 1 up to PointCount, so slot 0 is left as it was.
  k.snap.PointCount = 30;
  for (int i = 1; i <= 30; ++i) k.snap.Points[i] = GeoPoint{-280.0 + 19 * i, 200.0 - 13 * i, 255, 0, 0};
}
