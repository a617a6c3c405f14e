// Snap-point rebuild on large drawings: short random lines and circles
// scattered over a square, dense enough for a fair number of crossings but
// with the table never full (intersection kinds only), and once with every
// snap kind on (the table fills from the object points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "geometry/command.h"
#include "geometry/kernel.h"
#include "geometry/snap.h"
#include "geometry/store.h"
#include "geometry/surface.h"

namespace {

// n objects over a 1000 x 1000 square: 60 % lines of length L, 40 % circles
// of radius L/4, with L = side * sqrt(pi / 2n), the length at which two
// random segments cross about once per segment. The table holds every
// point up to the largest drawing (each crossing is stored twice, once per
// pair order).
// With spread > 1 the same objects lie over a square spread times as wide,
// for sparse intersections when lines count as infinite.
void Scatter(Kernel& k, int n, double spread) {
  std::mt19937 rng(12345);
  const double L = 0.8 * 1000 * std::sqrt(3.14159265358979 / (2.0 * n));
  const double side = 1000 * spread;
  std::uniform_real_distribution<double> pos(0, side), ang(0, 6.283185307179586);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < n; ++i) {
    double x = pos(rng), y = pos(rng);
    if (u(rng) < 0.6) {
      double a = ang(rng);
      AddLine(k, x, y, x + L * std::cos(a), y + L * std::sin(a), false, true);
    } else {
      double r = L / 4;
      AddArc(k, x, y, 0, 0, r, false, true);
    }
  }
}

void Run(benchmark::State& state, bool all, bool more = false, double spread = 1) {
  CallTraceState ct;
  Kernel k(ct);
  SilentSurface s;
  k.cmd.Surface = &s;
  SnapSettings& sn = k.snap.OwnSettings;
  sn.LL = sn.CC = sn.LC = true;
  sn.EP = sn.MP = sn.CP = sn.QP = all;
  SizePoints(k, MaxSnapPoints);
  sn.MoreIntersectionPoints = more;
  Scatter(k, static_cast<int>(state.range(0)), spread);
  for (auto _ : state) {
    UpdatePoints(k);
    benchmark::DoNotOptimize(k.snap.PointCount);
  }
  state.counters["points"] = k.snap.PointCount;
  state.counters["objects"] = static_cast<double>(state.range(0));
}

void BM_UpdatePointsIntersections(benchmark::State& state) { Run(state, false); }
void BM_UpdatePointsAllKinds(benchmark::State& state) { Run(state, true); }
// Lines count as infinite. Over the usual square the table fills; spread
// over a square 100 times as wide the points are few.
void BM_UpdatePointsMorePoints(benchmark::State& state) { Run(state, false, true); }
void BM_UpdatePointsMorePointsSparse(benchmark::State& state) { Run(state, false, true, 100); }

}  // namespace

// A drawing holds at most 32,767 objects (16-bit counts): the largest size.
BENCHMARK(BM_UpdatePointsIntersections)->Arg(1000)->Arg(10000)->Arg(MaxStoreCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePointsMorePoints)->Arg(1000)->Arg(10000)->Arg(MaxStoreCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePointsMorePointsSparse)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(MaxStoreCount)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdatePointsAllKinds)->Arg(1000)->Arg(10000)->Arg(MaxStoreCount)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
