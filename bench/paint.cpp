// Painting of the drawing surface: the whole scene of a full drawing
// (32,767 objects, 32,767 toolpath elements and a full snap-point table)
// fitted into a 1920 x 1080 surface, and the repaint of the surface when an
// overlay mark (a hover box) moves, for a full and for an empty drawing.
//
// The drawing is a sheet of small parts on a grid: each part a rounded
// square (four lines, four quarter arcs), a hole and a centre point; the
// toolpath goes round the parts, a rapid move to each, then feed moves and
// counter-clockwise arcs, with the drilling point of the hole.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"
#include "mainwindow/ui/qpaintercanvas.h"
#include "mainwindow/ui/rityta.h"
#include "support/fake_main_window.h"

namespace {

constexpr int Full = 32767;
constexpr double HalfPi = 1.570796326794895;

// The shared window fake, not recording, whose refreshes and overlay
// updates go to the surface widget.
struct BenchWindow final : FakeMainWindow {
  RitYta* w = nullptr;
  BenchWindow() { Recording = false; }
  void RefreshSurface() override {
    if (w) w->Refresh();
  }
  void UpdateOverlay() override {
    if (w) w->UpdateOverlay();
  }
};

void AddObj(Kernel& k, const RitObjekt& o) {
  if (k.RitObjCount >= Full) return;
  k.RitObj.push_back(o);
  ++k.RitObjCount;
}

void AddVV(Kernel& k, int typ, double x, double y, double cx = 0, double cy = 0, double r = 0) {
  if (k.VVCount >= Full) return;
  VVElement e;
  e.Typ = typ;
  e.X1 = x;
  e.Y1 = y;
  e.CX = cx;
  e.CY = cy;
  e.R = r;
  k.VVList.push_back(e);
  ++k.VVCount;
}

// A full drawing: parts of 20 x 20 with corner radius 4 and a hole of
// radius 3, 26 apart.
void FillDrawing(Program& p) {
  Kernel& k = p.k;
  const int cols = 100;
  for (int n = 0; k.RitObjCount < Full || k.VVCount < Full; ++n) {
    const double x0 = (n % cols) * 26.0, y0 = (n / cols) * 26.0;
    const double s = 20, r = 4;
    auto line = [&](double x1, double y1, double x2, double y2) {
      RitObjekt o;
      o.Typ = 1;
      o.X1 = x1, o.Y1 = y1, o.X2 = x2, o.Y2 = y2;
      AddObj(k, o);
    };
    auto arc = [&](double cx, double cy, double rad, double v1, double v2) {
      RitObjekt o;
      o.Typ = 2;
      o.CX = cx, o.CY = cy, o.R = rad, o.V1 = v1, o.V2 = v2;
      AddObj(k, o);
    };
    line(x0 + r, y0, x0 + s - r, y0);
    arc(x0 + s - r, y0 + r, r, -HalfPi, 0);
    line(x0 + s, y0 + r, x0 + s, y0 + s - r);
    arc(x0 + s - r, y0 + s - r, r, 0, HalfPi);
    line(x0 + s - r, y0 + s, x0 + r, y0 + s);
    arc(x0 + r, y0 + s - r, r, HalfPi, 2 * HalfPi);
    line(x0, y0 + s - r, x0, y0 + r);
    arc(x0 + r, y0 + r, r, 2 * HalfPi, 3 * HalfPi);
    arc(x0 + s / 2, y0 + s / 2, 3, 0, 0);
    RitObjekt c;
    c.Typ = 3;
    c.X1 = x0 + s / 2, c.Y1 = y0 + s / 2;
    AddObj(k, c);

    AddVV(k, VVRapid, x0 + s / 2, y0 + s / 2);
    AddVV(k, VVPoint, x0 + s / 2, y0 + s / 2);
    AddVV(k, VVRapid, x0 + r, y0 - 1);
    AddVV(k, VVFeed, x0 + s - r, y0 - 1);
    AddVV(k, VVArcCCW, x0 + s + 1, y0 + r, x0 + s - r, y0 + r, r + 1);
    AddVV(k, VVFeed, x0 + s + 1, y0 + s - r);
    AddVV(k, VVArcCCW, x0 + s - r, y0 + s + 1, x0 + s - r, y0 + s - r, r + 1);
    AddVV(k, VVFeed, x0 + r, y0 + s + 1);
    AddVV(k, VVArcCCW, x0 - 1, y0 + s - r, x0 + r, y0 + s - r, r + 1);
    AddVV(k, VVFeed, x0 - 1, y0 + r);
    AddVV(k, VVArcCCW, x0 + r, y0 - 1, x0 + r, y0 + r, r + 1);
  }
  // A full snap-point table: the parts' end points.
  SnapState& snap = k.snap;
  snap.PointCount = 0;
  for (int i = 1; i <= k.RitObjCount && snap.PointCount < snap.MaxPoints; ++i) {
    const RitObjekt& o = k.RitObj[i];
    if (o.Typ != 1) continue;
    ++snap.PointCount;
    snap.Points[snap.PointCount] = GeoPoint{o.X1, o.Y1, p.Settings.EndpointColor, i, 0};
  }
}

struct Scene {
  Program p{"/tmp/qd-bench-paint"};
  BenchWindow port;
  Scene(bool full, int arcMode) {
    AttachServices(p, {.Window = &port});
    p.k.view.Width = 1920;
    p.k.view.Height = 1080;
    p.Settings.ArcMode = static_cast<int16_t>(arcMode);
    if (full) FillDrawing(p);
    ZoomScreen(p, false);
  }
};

// arg 0: arc mode (1 is the setting's default: circles as chords); arg 1:
// threads (0: as the machine has, up to 4); arg 2: bands (0: the default).
// CPU time is that of every thread.
void BM_PaintWholeScene(benchmark::State& state) {
  Scene sc(true, static_cast<int>(state.range(0)));
  QImage image(1920, 1080, QImage::Format_RGB32);
  SurfaceCache cache;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        PaintScene(sc.p, image, cache, static_cast<int>(state.range(1)), static_cast<int>(state.range(2))));
  state.counters["objects"] = sc.p.k.RitObjCount;
  state.counters["toolpath"] = sc.p.k.VVCount;
  state.counters["snap"] = sc.p.k.snap.PointCount;
}
BENCHMARK(BM_PaintWholeScene)
    ->Args({1, 0, 0})
    ->Args({1, 1, 1})
    ->Args({1, 1, 0})
    ->Args({0, 0, 0})
    ->Args({2, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same drawing zoomed in 20 times about its middle: most of it culled.
void BM_PaintZoomedIn(benchmark::State& state) {
  Scene sc(true, 1);
  for (int i = 0; i < 28; ++i) ZoomIn(sc.p, false);
  QImage image(1920, 1080, QImage::Format_RGB32);
  SurfaceCache cache;
  for (auto _ : state) benchmark::DoNotOptimize(PaintScene(sc.p, image, cache));
}
BENCHMARK(BM_PaintZoomedIn)->Unit(benchmark::kMillisecond);

// A hover box moving between two points on the shown surface: the overlay
// changes and the surface repaints the part it covers. arg 0: empty (0) or
// full (1) drawing.
void BM_HoverBoxRepaint(benchmark::State& state) {
  Scene sc(state.range(0) != 0, 1);
  RitYta w(sc.p);
  sc.port.w = &w;
  w.resize(1920, 1080);
  w.show();
  w.Refresh();
  QApplication::processEvents();
  int n = 0;
  for (auto _ : state) {
    const double x = ViewWorldX(sc.p.k.view, 400 + (n & 1) * 300, 1920);
    const double y = ViewWorldY(sc.p.k.view, 500, 1080);
    ++n;
    sc.p.Scene.Marks.clear();
    AddMark(sc.p, BoxMark(x, y, sc.p.Settings.HighLightColor));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_HoverBoxRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
