// One pointer move over a full drawing (32,767 objects: lines, circles and
// points scattered over a square, their end, centre and quadrant points as
// snap points, the table full at its largest size) on a 1920 x 1080
// surface: the hover search, the overlay marks and bands and the status
// panel texts, on the program's silent window. Each move starts on a
// cleared overlay, as after a paint; painting is timed in bench_paint.
//
// The pointer walks a fixed path of positions, some on objects and most
// between them, so a move pays for full scans of every kind it looks for.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "geometry/commands.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "mainwindow/core/mouse.h"
#include "mainwindow/core/program.h"
#include "mainwindow/core/view_ops.h"

namespace {

constexpr int Full = 32767;
constexpr int SurfaceW = 1920, SurfaceH = 1080;

struct Rig {
  Program p{"/tmp"};
  std::vector<std::pair<double, double>> path;  // surface pixels

  // A snap point at (x, y) from object i.
  void Snap(double x, double y, int i) {
    SnapState& s = p.k.snap;
    if (s.PointCount >= s.MaxPoints) return;
    s.Points[++s.PointCount] = GeoPoint{x, y, s.Settings->EndpointColor, i, 0};
  }

  // The lines' ends and the circles' centres, made here rather than by a
  // rebuild.
  void FillSnapPoints() {
    p.k.snap.PointCount = 0;
    for (int i = 1; i <= p.k.RitObjCount; ++i) {
      const RitObjekt& o = p.k.RitObj[i];
      if (o.Typ == 1) {
        Snap(o.X1, o.Y1, i);
        Snap(o.X2, o.Y2, i);
      } else if (o.Typ == 2) {
        Snap(o.CX, o.CY, i);
      }
    }
  }

  Rig() {
    AttachServices(p, {});
    SizePoints(p.k, Full);
    Kernel& k = p.k;
    std::mt19937 rnd(17);
    std::uniform_real_distribution<double> at(0, 1000), len(-8, 8), rad(1, 4);
    for (int i = 0; i < Full; ++i) {
      RitObjekt o;
      const double x = at(rnd), y = at(rnd);
      switch (i % 4) {
        case 0:
        case 1:
          o.Typ = 1;
          o.X1 = x;
          o.Y1 = y;
          o.X2 = x + len(rnd);
          o.Y2 = y + len(rnd);
          break;
        case 2:
          o.Typ = 2;
          o.CX = x;
          o.CY = y;
          o.R = rad(rnd);
          break;
        default:
          o.Typ = 3;
          o.X1 = x;
          o.Y1 = y;
      }
      k.RitObj.push_back(o);
      ++k.RitObjCount;
    }
    FillSnapPoints();
    k.view.Width = SurfaceW;
    k.view.Height = SurfaceH;
    CalcSkalaWindow(p, 0, 0, 1000, 1000, false);
    // Every 16th position on an object, the others wherever they fall.
    std::uniform_real_distribution<double> px(0, SurfaceW), py(0, SurfaceH);
    for (int i = 0; i < 256; ++i) {
      if (i % 16 == 0) {
        const RitObjekt& o = k.RitObj[1 + (i * 97) % Full];
        const double x = o.Typ == 2 ? o.CX + o.R : o.X1, y = o.Typ == 2 ? o.CY : o.Y1;
        path.emplace_back(ViewPixelX(k.view, x, SurfaceW), ViewPixelY(k.view, y, SurfaceH));
      } else {
        path.emplace_back(px(rnd), py(rnd));
      }
    }
  }

  void Walk(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
      const auto& [x, y] = path[i++ % path.size()];
      ClearOverlay(p);
      RitYta_MouseMove(p, 0, 0, x, y);
      benchmark::DoNotOptimize(p.Scene.Marks.data());
    }
    state.counters["snap points"] = p.k.snap.PointCount;
  }
};

// Info mode while idle: drawing point, snap point, line and arc tests, the
// object's data or the coordinates.
void BM_MoveInfoHover(benchmark::State& state) {
  Rig r;
  r.p.InfoMode = true;
  r.Walk(state);
}
BENCHMARK(BM_MoveInfoHover)->Unit(benchmark::kMillisecond);

// Step 2 of a line by two points from (500, 500), looking for `look`.
void LineStep2(benchmark::State& state, int look) {
  Rig r;
  StartCommand(r.p.k, Cmd::LineTwoPoints);
  r.FillSnapPoints();
  ApplyLookFor(r.p.k, look);
  r.p.k.cmd.ActionStep = 2;
  r.p.k.cmd.InputPoints[1] = {500, 500};
  r.Walk(state);
}

// Every kind looked for: all four tests, the candidates' marks and the
// line band.
void BM_MovePickAllWithBand(benchmark::State& state) { LineStep2(state, LookAll); }
BENCHMARK(BM_MovePickAllWithBand)->Unit(benchmark::kMillisecond);

// Nothing looked for: only the band and the coordinates (the floor of a
// move).
void BM_MoveBandOnly(benchmark::State& state) { LineStep2(state, LookNothing); }
BENCHMARK(BM_MoveBandOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
