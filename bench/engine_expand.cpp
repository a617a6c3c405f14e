// The engine's two hot loops without file input and output: parsing record
// lines into elements, and expanding elements into NC lines. The job and the
// machine are those of the whole-engine benchmark (mixed linear and arc
// moves, sequence numbers, a 3-decimal format with trimmed zeros).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine_job.h"
#include "engine/driver.h"
#include "engine/machine.h"
#include "engine/output.h"

namespace {

// Elements per pass; both benchmarks multiply it by the iteration count for items processed, so
// the reported rate is per element.
constexpr int kElements = 100'000;

// One Moves object writes all n records, so each record's position follows on from the one before.
// The vector is sized first so that each Append writes into its own empty slot. The lines carry no
// line end.
std::vector<std::string> MakeRecords(int n) {
  std::vector<std::string> lines(static_cast<std::size_t>(n));
  benchjob::Moves moves;
  for (int k = 0; k < n; ++k) moves.Append(lines[std::size_t(k)], k);
  return lines;
}

// mkdtemp replaces the XXXXXX in place, which is why it gets the string's own buffer. The folder
// and the machine file in it last for the whole benchmark, and the destructor removes both.
struct MachineFile {
  std::filesystem::path Dir;
  MachineFile() {
    std::string t = (std::filesystem::temp_directory_path() / "qdengine_bench_XXXXXX").string();
    Dir = mkdtemp(t.data());
    std::ofstream(Dir / "machine.qdp", std::ios::binary) << benchjob::kMachine;
  }
  ~MachineFile() { std::filesystem::remove_all(Dir); }
  // Sets up each new run the same way: the machine path and sequence numbers first, then the
  // settings and formats read from that file, then the output reset.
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
  // The same items and el are reused for every record, and DoNotOptimize on el.C1 keeps the parse
  // from being dropped as unused.
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      engine::ParseRecord(lines[i], int(i), items, el);
      benchmark::DoNotOptimize(el.C1);
    }
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

// Parsing happens once, before timing starts, so only expansion is measured. Each iteration makes
// a new EngineRun and prepares it, so every pass starts from the same state.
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
      // Once the program text passes 1u << 20 (1,048,576 bytes), its size is added to bytes and
      // the text is cleared. Memory stays bounded, and bytes still counts all of the output.
      if (program.size() > (1u << 20)) {
        bytes += program.size();
        program.clear();
      }
    }
    // Counts what is left after the last clear.
    bytes += program.size();
    benchmark::DoNotOptimize(program.data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
  state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_ExpandElements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
