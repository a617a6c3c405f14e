// The engine's two hot loops without file input and output: parsing record
// lines into elements, and expanding elements into NC lines. The job and the
// machine are those of the whole-engine benchmark (mixed linear and arc
// moves, sequence numbers, a 3-decimal format with trimmed zeros).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/machine.h"
#include "engine/output.h"

namespace {

constexpr int kElements = 100'000;

void AppendNum(std::string& s, double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  s.append(buf, r.ptr);
}

std::vector<std::string> MakeRecords(int n) {
  std::vector<std::string> lines;
  lines.reserve(std::size_t(n));
  double x = 0, y = 0;
  for (int k = 0; k < n; ++k) {
    int type = 1;
    double ex = x, ey = y, cx = 0, cy = 0;
    switch (k % 4) {
      case 0:
      case 2:
        ex = x + 3.25;
        ey = y + ((k % 8 < 4) ? 1.5 : -1.5);
        break;
      case 1:
      case 3:
        type = k % 4 == 1 ? 2 : 3;
        ex = x + 10;
        cx = x + 5;
        cy = y;
        break;
    }
    x = ex;
    y = ey;
    std::string s = "-1,-1,0," + std::to_string(type) + ",";
    AppendNum(s, ex);
    s += ',';
    AppendNum(s, ey);
    s += ",0,0,0,0,";
    AppendNum(s, cx);
    s += ',';
    AppendNum(s, cy);
    s += ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,250,1200,0,1,10,50,0,\"\",\"P\"";
    lines.push_back(std::move(s));
  }
  return lines;
}

const char* const kMachine =
    "[MACHINE]\r\nN=N\r\nG=G\r\nX=X\r\nY=Y\r\nI=I\r\nJ=J\r\nFEED=F\r\nLF=1\r\nCFCW=2\r\nCFCCW=3\r\n"
    "SPACES=1\r\n[FORMATDEFS]\r\n1=3,1,0,0,0,0,0,0\r\n[FORMATS]\r\nI=1\r\nJ=1\r\n"
    "[LF]\r\nR1=n,LF,X,Y,F\r\n[CW]\r\nR1=n,CFCW,X,Y,I,J\r\n[CCW]\r\nR1=n,CFCCW,X,Y,I,J\r\n";

struct MachineFile {
  std::filesystem::path Dir;
  MachineFile() {
    std::string t = (std::filesystem::temp_directory_path() / "qdengine_bench_XXXXXX").string();
    Dir = mkdtemp(t.data());
    std::ofstream(Dir / "machine.qdp", std::ios::binary) << kMachine;
  }
  ~MachineFile() { std::filesystem::remove_all(Dir); }
  void Prepare(engine::EngineRun& r) const {
    r.E.Job.MachinePath = (Dir / "machine.qdp").string();
    r.E.Job.SeqNoOn = true;
    engine::ReadMachineSettings(r.E);
    engine::ReadFormats(r.E);
    engine::ResetOutput(r);
  }
};

void BM_ParseRecords(benchmark::State& state) {
  const std::vector<std::string> lines = MakeRecords(kElements);
  engine::CommaItems items;
  engine::TPathElem el;
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      engine::ParseRecord(lines[i], int(i), items, el);
      benchmark::DoNotOptimize(el.C1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

void BM_ExpandElements(benchmark::State& state) {
  const std::vector<std::string> lines = MakeRecords(kElements);
  std::vector<engine::TPathElem> elems(lines.size());
  engine::CommaItems items;
  for (std::size_t i = 0; i < lines.size(); ++i) engine::ParseRecord(lines[i], int(i), items, elems[i]);
  MachineFile machine;
  std::size_t bytes = 0;
  for (auto _ : state) {
    engine::EngineRun r;
    machine.Prepare(r);
    std::string program;
    r.ProgramSink = &program;
    for (engine::TPathElem& el : elems) {
      engine::OutputElement(r, el.Type, el);
      if (program.size() > (1u << 20)) {
        bytes += program.size();
        program.clear();
      }
    }
    bytes += program.size();
    benchmark::DoNotOptimize(program.data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
  state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_ExpandElements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
