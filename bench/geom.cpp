// The intersections run for every ordered pair of drawing objects when the
// snap points are rebuilt.
#include <benchmark/benchmark.h>

#include "geometry/geom.h"

// x steps by 1e-3 and wraps to 0 once it passes 1, so each call gets slightly different input and
// the result cannot be computed once and reused.
static void BM_Arc2ArcIntersect(benchmark::State& state) {
  CallTraceState ct;
  Kernel k(ct);
  double x = 0;
  for (auto _ : state) {
    IntersectResult r = Arc2ArcIntersect(k, 0, 0, 3, 4 + x, 0, 5);
    benchmark::DoNotOptimize(r);
    x = x > 1 ? 0 : x + 1e-3;
  }
}
BENCHMARK(BM_Arc2ArcIntersect);

static void BM_Lin2ArcIntersec(benchmark::State& state) {
  CallTraceState ct;
  Kernel k(ct);
  double x = 0;
  for (auto _ : state) {
    // The same sweep of x feeds two arguments here, one of them at twice the value.
    IntersectResult r = Lin2ArcIntersec(k, 0, 0, 5, -1, x, 1, 2 * x);
    benchmark::DoNotOptimize(r);
    x = x > 1 ? 0 : x + 1e-3;
  }
}
BENCHMARK(BM_Lin2ArcIntersec);

static void BM_Lin2LinIntersec(benchmark::State& state) {
  CallTraceState ct;
  Kernel k(ct);
  double x = 0;
  for (auto _ : state) {
    // Only one argument moves with x; the other seven stay fixed.
    GeoPoint p = Lin2LinIntersec(k, 0, 0, 2, 2 + x, 0, 2, 2, 0);
    benchmark::DoNotOptimize(p);
    x = x > 1 ? 0 : x + 1e-3;
  }
}
BENCHMARK(BM_Lin2LinIntersec);

BENCHMARK_MAIN();
