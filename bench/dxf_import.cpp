// DXF import speed: a generated R12 DXF file of LINE, CIRCLE and ARC
// entities, as a CAD program writes one, read from the disk and parsed
// into working records each iteration. Beside its time each run gives its
// MB/s and its ratio to the raw I/O of the same bytes (the file read start
// to end through a buffer of the reader's block size); the first-in-process
// run also gives the peak memory the import adds against the file's size
// and the items it keeps.
#include "app/files/dxf_parse.h"
#include "bench/file_bench.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Group(std::string& s, int code, std::string_view value) {
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, code);
  s.append(3 - (r.ptr - buf), ' ');
  s.append(buf, r.ptr);
  s += "\r\n";
  s += value;
  s += "\r\n";
}

void Num(std::string& s, int code, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  Group(s, code, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Writes the file in pieces, so making it does not raise the process's
// peak memory. Half the entities are lines, a quarter circles, a quarter
// arcs, each on a layer with a colour and a Z. Returns the file's size.
std::size_t WriteDxf(const std::string& path, int entities) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string s =
      "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"
      "  9\r\n$INSBASE\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n  0\r\nENDSEC\r\n"
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  std::size_t size = 0;
  for (int i = 0; i < entities; ++i) {
    const double x = 1000.0 + (i % 1000) * 1.234567, y = -500.0 + (i / 1000) * 0.987654;
    switch (i % 4) {
      case 0:
      case 1:
        Group(s, 0, "LINE");
        Group(s, 8, "KONTUR");
        Group(s, 62, "1");
        Num(s, 10, x);
        Num(s, 20, y);
        Num(s, 30, 0);
        Num(s, 11, x + 10.5);
        Num(s, 21, y - 3.25);
        Num(s, 31, 0);
        break;
      case 2:
        Group(s, 0, "CIRCLE");
        Group(s, 8, "HAL");
        Group(s, 62, "3");
        Num(s, 10, x);
        Num(s, 20, y);
        Num(s, 30, 0);
        Num(s, 40, 2.5 + (i % 7) * 0.125);
        break;
      default:
        Group(s, 0, "ARC");
        Group(s, 8, "KONTUR");
        Group(s, 62, "1");
        Num(s, 10, x);
        Num(s, 20, y);
        Num(s, 30, 0);
        Num(s, 40, 12.125);
        Num(s, 50, (i % 360) * 1.0);
        Num(s, 51, 270.5);
        break;
    }
    if (s.size() > (1u << 16)) {
      out << s;
      size += s.size();
      s.clear();
    }
  }
  s += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  out << s;
  return size + s.size();
}

struct DxfFile {
  std::string Path;
  std::size_t Bytes = 0;
  explicit DxfFile(int entities)
      : Path((std::filesystem::temp_directory_path() /
              ("qd_bench_" + std::to_string(::getpid()) + "_" + std::to_string(entities) + ".dxf"))
                 .string()),
        Bytes(WriteDxf(Path, entities)) {}
  ~DxfFile() { std::remove(Path.c_str()); }
};

// ReadDXF from the disk, timed alone; the raw streaming read of the same
// file is timed in the same iteration, so both see the same machine.
void BM_ReadDXFFromDisk(benchmark::State& state) {
  const DxfFile file(static_cast<int>(state.range(0)));
  std::vector<char> block(DxfBlockBytes);
  double dxfSeconds = 0, rawSeconds = 0;
  std::size_t itemBytes = 0, items = 0;
  for (auto _ : state) {
    rawSeconds += filebench::Seconds([&] {
      if (filebench::StreamRead(file.Path, block) != file.Bytes) state.SkipWithError("raw read failed");
    });
    DxfParseResult r;
    const double t = filebench::Seconds([&] { r = ReadDXF(file.Path, INT_MAX); });
    dxfSeconds += t;
    state.SetIterationTime(t);
    if (r.status != DxfStatus::Ok) state.SkipWithError("the file was not read");
    items = r.batch.items.size();
    itemBytes = r.batch.items.capacity() * sizeof(ImportItem);
    benchmark::DoNotOptimize(r.batch.items.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes));
  state.counters["file_MB"] = static_cast<double>(file.Bytes) / 1e6;
  state.counters["MB_per_s"] = static_cast<double>(file.Bytes) * n / dxfSeconds / 1e6;
  state.counters["raw_io_MB_per_s"] = static_cast<double>(file.Bytes) * n / rawSeconds / 1e6;
  state.counters["x_raw_io"] = dxfSeconds / rawSeconds;
  state.counters["items"] = static_cast<double>(items);
  state.counters["items_MB"] = static_cast<double>(itemBytes) / 1e6;
}

// 500,000 entities (about 62 MB); and 32767, the most the store holds, as
// an import meets it.
BENCHMARK(BM_ReadDXFFromDisk)
    ->ArgName("entities")
    ->Arg(500000)
    ->Arg(32767)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same file read once in a fresh process each iteration, the way the
// first import after a program start meets it: every page of the items and
// the block is new memory. The raw read runs in a fresh process too. The
// peak memory it adds is set against the file's size and the items kept.
void BM_ReadDXFFromDiskFirstInProcess(benchmark::State& state) {
  const DxfFile file(static_cast<int>(state.range(0)));
  double dxfSeconds = 0, rawSeconds = 0;
  long long peak = 0, kept = 0;
  for (auto _ : state) {
    const filebench::FreshRun raw = filebench::RunFresh("raw", file.Path);
    const filebench::FreshRun dxf = filebench::RunFresh("dxf", file.Path);
    if (raw.seconds < 0 || dxf.seconds < 0) {
      state.SkipWithError("the fresh run failed");
      return;
    }
    rawSeconds += raw.seconds;
    dxfSeconds += dxf.seconds;
    state.SetIterationTime(dxf.seconds);
    peak = std::max(peak, dxf.peakGrowth);
    kept = dxf.keptBytes;
  }
  const double n = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes));
  state.counters["file_MB"] = static_cast<double>(file.Bytes) / 1e6;
  state.counters["MB_per_s"] = static_cast<double>(file.Bytes) * n / dxfSeconds / 1e6;
  state.counters["x_raw_io"] = dxfSeconds / rawSeconds;
  state.counters["items_MB"] = static_cast<double>(kept) / 1e6;
  state.counters["peak_growth_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["peak_per_file_and_items"] =
      static_cast<double>(peak) / static_cast<double>(file.Bytes + static_cast<std::size_t>(kept));
}
BENCHMARK(BM_ReadDXFFromDiskFirstInProcess)
    ->ArgName("entities")
    ->Arg(500000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

long long FreshJob(const std::string& job, const std::string& path) {
  if (job == "raw") {
    std::vector<char> block(DxfBlockBytes);
    return filebench::StreamRead(path, block) > 0 ? 0 : -1;
  }
  if (job == "dxf") {
    DxfParseResult r = ReadDXF(path, INT_MAX);
    if (r.status != DxfStatus::Ok) return -1;
    return static_cast<long long>(r.batch.items.capacity() * sizeof(ImportItem));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) { return filebench::Main(argc, argv, FreshJob); }
