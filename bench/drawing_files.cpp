// Saving and loading a drawing of 100,000 objects and 100,000 toolpath
// elements in the own format, through the file system. The store holds at
// most 32767 of each, so the format's text writer and reader run on plain
// record arrays here; LoadGEO and SaveGEO add only the store swap.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/files/drawingfile.h"
#include "platform/files.h"

namespace {

constexpr int kCount = 100000;

struct Drawing {
  std::vector<RitObjekt> RitObj = std::vector<RitObjekt>(1);
  std::vector<VVElement> VVList = std::vector<VVElement>(1);
};

// Lines, circles and points with fractional coordinates, and a toolpath of
// feed moves and arcs with a text now and then.
Drawing MakeDrawing() {
  Drawing d;
  d.RitObj.reserve(kCount + 1);
  d.VVList.reserve(kCount + 1);
  for (int i = 1; i <= kCount; ++i) {
    RitObjekt o;
    const double t = i * 0.731;
    switch (i % 3) {
      case 0:
        o.Typ = 1;
        o.X1 = t;
        o.Y1 = -t / 3;
        o.X2 = t + 12.5;
        o.Y2 = t * 1.0001;
        break;
      case 1:
        o.Typ = 2;
        o.CX = t / 7;
        o.CY = 250 - t;
        o.R = 1 + (i % 50) * 0.125;
        break;
      default:
        o.Typ = 3;
        o.X1 = i;
        o.Y1 = t / 9;
        break;
    }
    d.RitObj.push_back(o);
    VVElement e;
    e.Typ = i % 4 == 0 ? 2 : 1;
    e.X1 = t / 3;
    e.Y1 = -t / 11;
    if (e.Typ == 2) {
      e.CX = t / 3 - 5;
      e.CY = -t / 11;
      e.R = 5;
    }
    e.Name = "P" + std::to_string(i);
    if (i % 100 == 0) e.Text = "M08 (\"kylning\")";
    d.VVList.push_back(std::move(e));
  }
  return d;
}

std::string BenchFile() {
  return (std::filesystem::temp_directory_path() / ("qd_bench_" + std::to_string(::getpid()) + ".wge")).string();
}

void BM_SaveDrawing(benchmark::State& state) {
  const Drawing d = MakeDrawing();
  const std::string path = BenchFile();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = WriteGeoText(d.RitObj, kCount, d.VVList, kCount, kGeoHeader);
    if (!platform::WriteFileAtomic(path, text)) state.SkipWithError("write failed");
    bytes = text.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond);

void BM_LoadDrawing(benchmark::State& state) {
  const Drawing d = MakeDrawing();
  const std::string path = BenchFile();
  platform::WriteFileAtomic(path, WriteGeoText(d.RitObj, kCount, d.VVList, kCount, kGeoHeader));
  GeoLimits limits;
  limits.MaxCount = INT_MAX;
  for (auto _ : state) {
    platform::ReadResult file = platform::ReadFileBytes(path);
    GeoReadResult r = ReadGeoText(DecodeDrawingBytes(std::move(file.bytes)), kGeoHeader, kGeoHeaderOld, limits);
    if (r.Status != GeoReadStatus::Loaded || r.RitObj.size() != kCount + 1u || r.VVList.size() != kCount + 1u)
      state.SkipWithError("load incomplete");
    benchmark::DoNotOptimize(r);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
