// The whole engine over a generated job of 1,000,000 mixed linear and arc
// moves: read temp.pp and the machine file, expand every element, write
// pp.nc. Reports elements per second, the output size and the process's
// peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/driver.h"

namespace {

constexpr int kElements = 1'000'000;

void AppendNum(std::string& s, double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  s.append(buf, r.ptr);
}

// One record line: id, parent, 0, type, end point, ..., centre, ..., F, S,
// tool, texts.
void AppendRecord(std::string& s, int type, double x, double y, double cx, double cy) {
  s += "-1,-1,0,";
  s += std::to_string(type);
  s += ',';
  AppendNum(s, x);
  s += ',';
  AppendNum(s, y);
  s += ",0,0,0,0,";
  AppendNum(s, cx);
  s += ',';
  AppendNum(s, cy);
  s += ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,250,1200,0,1,10,50,0,\"\",\"P\"\r\n";
}

// Writes the job in pieces, so that making it does not raise the process's
// peak memory before the run is measured. Returns the file size.
std::size_t WriteJob(const std::filesystem::path& path, int n) {
  std::ofstream out(path, std::ios::binary);
  std::string s = "1234\r\nmachine.qdp\r\n0\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\nTrue\r\n";
  for (int i = 9; i <= 31; ++i) s += "\r\n";
  s += std::to_string(n) + "\r\n";
  std::size_t size = 0;
  double x = 0, y = 0;
  for (int k = 0; k < n; ++k) {
    switch (k % 4) {
      case 0:
      case 2:  // a linear move
        x += 3.25;
        y += (k % 8 < 4) ? 1.5 : -1.5;
        AppendRecord(s, 1, x, y, 0, 0);
        break;
      case 1:  // a clockwise half circle of radius 5 along +X
        AppendRecord(s, 2, x + 10, y, x + 5, y);
        x += 10;
        break;
      case 3:  // a counter-clockwise one
        AppendRecord(s, 3, x + 10, y, x + 5, y);
        x += 10;
        break;
    }
    if (s.size() > (1u << 16)) {
      out << s;
      size += s.size();
      s.clear();
    }
  }
  out << s;
  return size + s.size();
}

const char* const kMachine =
    "[MACHINE]\r\nN=N\r\nG=G\r\nX=X\r\nY=Y\r\nI=I\r\nJ=J\r\nFEED=F\r\nLF=1\r\nCFCW=2\r\nCFCCW=3\r\n"
    "SPACES=1\r\n[FORMATDEFS]\r\n1=3,1,0,0,0,0,0,0\r\n[FORMATS]\r\nI=1\r\nJ=1\r\n"
    "[LF]\r\nR1=n,LF,X,Y,F\r\n[CW]\r\nR1=n,CFCW,X,Y,I,J\r\n[CCW]\r\nR1=n,CFCCW,X,Y,I,J\r\n";

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_EngineRun(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "qdengine_bench_XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  const double jobBytes = double(WriteJob(dir / "temp.pp", kElements));
  std::ofstream(dir / "machine.qdp", std::ios::binary) << kMachine;
  const long rssBefore = PeakRssKb();
  for (auto _ : state) {
    std::ostringstream err;
    int rc = engine::EngineMain(dir.string(), err);
    if (rc != engine::kExitOk) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  const double outBytes = double(fs::file_size(dir / "pp.nc"));
  state.SetItemsProcessed(state.iterations() * kElements);
  state.counters["job_MB"] = jobBytes / 1e6;
  state.counters["output_MB"] = outBytes / 1e6;
  state.counters["peak_rss_growth_MB"] = double(PeakRssKb() - rssBefore) / 1e3;
  state.counters["growth_per_output_byte"] = double(PeakRssKb() - rssBefore) * 1e3 / outBytes;
  fs::remove_all(dir);
}
BENCHMARK(BM_EngineRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
