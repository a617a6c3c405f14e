// Saving and loading a drawing of 100,000 objects and 100,000 toolpath
// elements in the own format, through the file system. The store holds at
// most 32767 of each, so the format's file writer and reader run on plain
// record arrays here; LoadGEO and SaveGEO add only the store swap.
//
// Beside its time each run gives its ratio to the raw I/O of the same
// bytes, timed in the same iteration: for a save, the same text written
// through the same temporary file, flush and rename; for a load, a plain
// read of the whole file into memory. The first-in-process load runs in a
// fresh process each iteration, as the first load after a program start.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/files/drawingfile.h"
#include "bench/file_bench.h"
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

std::string BenchFile(const char* what) {
  return (std::filesystem::temp_directory_path() /
          ("qd_bench_" + std::to_string(::getpid()) + "_" + what + ".wge"))
      .string();
}

// Beside the time: the file's size, the raw I/O time and the ratio.
void SetRatio(benchmark::State& state, double seconds, double rawSeconds, std::size_t bytes) {
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["raw_io_ms"] = rawSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["x_raw_io"] = seconds / rawSeconds;
}

void BM_SaveDrawingToDisk(benchmark::State& state) {
  const Drawing d = MakeDrawing();
  const std::string path = BenchFile("save");
  const std::string same = WriteGeoText(d.RitObj, kCount, d.VVList, kCount, kGeoHeader);
  double seconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    rawSeconds += filebench::Seconds([&] {
      if (!platform::WriteFileAtomic(path, same)) state.SkipWithError("raw write failed");
    });
    const double t = filebench::Seconds([&] {
      if (!WriteGeoFile(path, d.RitObj, kCount, d.VVList, kCount, kGeoHeader)) state.SkipWithError("write failed");
    });
    seconds += t;
    state.SetIterationTime(t);
  }
  SetRatio(state, seconds, rawSeconds, same.size());
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveDrawingToDisk)->UseManualTime()->Unit(benchmark::kMillisecond);

// What LoadGEO does before the store swap: the file read and parsed into
// records.
bool LoadFile(const std::string& path, GeoReadResult& r) {
  GeoLimits limits;
  limits.MaxCount = INT_MAX;
  GeoFileRead file = ReadGeoFile(path, kGeoHeader, kGeoHeaderOld, limits);
  r = std::move(file.Geo);
  return file.Status == platform::ReadStatus::Ok && r.Status == GeoReadStatus::Loaded &&
         r.RitObj.size() == kCount + 1u && r.VVList.size() == kCount + 1u;
}

struct SavedDrawing {
  std::string Path = BenchFile("load");
  std::size_t Bytes = 0;
  SavedDrawing() {
    const Drawing d = MakeDrawing();
    const std::string text = WriteGeoText(d.RitObj, kCount, d.VVList, kCount, kGeoHeader);
    platform::WriteFileAtomic(Path, text);
    Bytes = text.size();
  }
  ~SavedDrawing() { std::filesystem::remove(Path); }
};

void BM_LoadDrawingFromDisk(benchmark::State& state) {
  const SavedDrawing file;
  double seconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    rawSeconds += filebench::Seconds([&] {
      platform::ReadResult raw = platform::ReadFileBytes(file.Path);
      benchmark::DoNotOptimize(raw.bytes.data());
    });
    GeoReadResult r;
    bool ok = false;
    const double t = filebench::Seconds([&] { ok = LoadFile(file.Path, r); });
    if (!ok) state.SkipWithError("load incomplete");
    seconds += t;
    state.SetIterationTime(t);
  }
  SetRatio(state, seconds, rawSeconds, file.Bytes);
}
BENCHMARK(BM_LoadDrawingFromDisk)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadDrawingFirstInProcess(benchmark::State& state) {
  const SavedDrawing file;
  double seconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    const filebench::FreshRun raw = filebench::RunFresh("raw", file.Path);
    const filebench::FreshRun load = filebench::RunFresh("load", file.Path);
    if (raw.seconds < 0 || load.seconds < 0) {
      state.SkipWithError("the fresh run failed");
      return;
    }
    rawSeconds += raw.seconds;
    seconds += load.seconds;
    state.SetIterationTime(load.seconds);
  }
  SetRatio(state, seconds, rawSeconds, file.Bytes);
}
BENCHMARK(BM_LoadDrawingFirstInProcess)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

long long FreshJob(const std::string& job, const std::string& path) {
  if (job == "raw") {
    platform::ReadResult raw = platform::ReadFileBytes(path);
    return raw.status == platform::ReadStatus::Ok ? static_cast<long long>(raw.bytes.size()) : -1;
  }
  if (job == "load") {
    GeoReadResult r;
    return LoadFile(path, r) ? static_cast<long long>(r.RitObj.capacity() * sizeof(RitObjekt) +
                                                      r.VVList.capacity() * sizeof(VVElement))
                             : -1;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) { return filebench::Main(argc, argv, FreshJob); }
