// The whole engine over a generated job of 1,000,000 mixed linear and arc
// moves: read temp.pp and the machine file, expand every element, write
// pp.nc. Reports elements per second, the output size and the process's
// peak resident memory. A second run gives every record a long text, which
// the machine never writes, so the job outgrows any whole-file read; a
// third gives 12,000 records a comment of 20,000 characters each, read by
// the feed's threads and once all in line; a fourth only reads the job's
// lines, both passes.
//
// Beside its time the whole run gives its ratio to the raw I/O of the same
// bytes, timed in the same iteration: the job read once from start to end
// through the reader's buffer, and the program's bytes written through a
// temporary file, flush and rename. It also gives the processor time of
// the run's own thread, which expands the elements.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/engine_job.h"
#include "bench/file_bench.h"
#include "engine/run.h"
#include "engine/workers.h"
#include "platform/files.h"

namespace {

constexpr int kElements = 1'000'000;

// Writes the job in pieces, so that making it does not raise the process's
// peak memory before the run is measured. Returns the file size.
std::size_t WriteJob(const std::filesystem::path& path, int n, const std::string& text = "") {
  std::ofstream out(path, std::ios::binary);
  std::string s = "1234\r\nmachine.qdp\r\n0\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\nTrue\r\n";
  for (int i = 9; i <= 31; ++i) s += "\r\n";
  s += std::to_string(n) + "\r\n";
  std::size_t size = 0;
  benchjob::Moves moves;
  for (int k = 0; k < n; ++k) {
    moves.Append(s, k, text);
    s += "\r\n";
    if (s.size() > (1u << 16)) {
      out << s;
      size += s.size();
      s.clear();
    }
  }
  out << s;
  return size + s.size();
}

// The calling thread's processor time: the run's own thread expands the
// elements, and its time tells the expansion's share of the run.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Starts the peak over at the present size, so each benchmark measures its
// own peak; where the system does not allow it, an earlier benchmark's
// higher peak hides a lower one (growth 0).
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A scratch program folder with the job and the machine file.
struct BenchFolder {
  std::filesystem::path Dir;
  double JobBytes = 0;
  explicit BenchFolder(const std::string& text, int elements = kElements) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "qdengine_bench_XXXXXX").string();
    Dir = mkdtemp(tmpl.data());
    JobBytes = double(WriteJob(Dir / "temp.pp", elements, text));
    std::ofstream(Dir / "machine.qdp", std::ios::binary) << benchjob::kMachine;
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
};

void RunEngine(benchmark::State& state, const std::string& text, int elements = kElements, bool inLine = false) {
  BenchFolder f(text, elements);
  engine::RunSeams seams;
  seams.NoThreads = inLine;
  engine::StreamSizes sizes;
  sizes.Seams = &seams;
  const std::string job = (f.Dir / "temp.pp").string();
  const std::string program = (f.Dir / "pp.nc").string();
  const std::string rawCopy = (f.Dir / "raw.nc").string();
  std::string programBytes;
  std::vector<char> buf(platform::kLineBufferBytes);
  ResetPeakRss();
  const long rssBefore = PeakRssKb();
  long peakGrowthKb = 0;
  double seconds = 0, rawSeconds = 0, expansionSeconds = 0;
  for (auto _ : state) {
    std::ostringstream err;
    int rc = engine::kExitOk;
    const double cpu = ThreadSeconds();
    const double t = filebench::Seconds([&] { rc = engine::EngineMain(f.Dir.string(), err, sizes); });
    expansionSeconds += ThreadSeconds() - cpu;
    if (rc != engine::kExitOk) {
      state.SkipWithError(err.str().c_str());
      return;
    }
    seconds += t;
    state.SetIterationTime(t);
    // The engine's own peak is that of the first run, before the copy of
    // its output for the raw write.
    if (programBytes.empty()) {
      peakGrowthKb = PeakRssKb() - rssBefore;
      programBytes = platform::ReadFileBytes(program, SIZE_MAX).bytes;
    }
    rawSeconds += filebench::Seconds([&] {
      benchmark::DoNotOptimize(filebench::StreamRead(job, buf));
      if (!platform::WriteFileAtomic(rawCopy, programBytes)) state.SkipWithError("raw write failed");
    });
  }
  const double outBytes = double(std::filesystem::file_size(program));
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["job_MB"] = f.JobBytes / 1e6;
  state.counters["output_MB"] = outBytes / 1e6;
  state.counters["raw_io_ms"] = rawSeconds * 1e3 / double(state.iterations());
  state.counters["x_raw_io"] = seconds / rawSeconds;
  state.counters["expansion_cpu_ms"] = expansionSeconds * 1e3 / double(state.iterations());
  state.counters["peak_rss_growth_MB"] = double(peakGrowthKb) / 1e3;
  state.counters["growth_per_output_byte"] = double(peakGrowthKb) * 1e3 / outBytes;
}

void BM_EngineRun(benchmark::State& state) { RunEngine(state, ""); }
BENCHMARK(BM_EngineRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000,000 records of about 330 bytes: a job of over 300 MB.
void BM_EngineRunLongRecords(benchmark::State& state) { RunEngine(state, std::string(200, 'T')); }
BENCHMARK(BM_EngineRunLongRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// 12,000 records with a comment of 20,000 characters (a 241 MB job): the
// feed's batches end at their byte budget. Argument 1 runs every part of
// the run on the calling thread, as when no thread can be made.
void BM_EngineRunLongTexts(benchmark::State& state) {
  RunEngine(state, std::string(20'000, 'C'), 12'000, state.range(0) != 0);
}
BENCHMARK(BM_EngineRunLongTexts)
    ->ArgName("in_line")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Pass 1 (header, count, encoding, cycle heads) and pass 2 (every record
// line again) without expanding anything.
void BM_JobRead(benchmark::State& state) {
  BenchFolder f("");
  const std::string path = (f.Dir / "temp.pp").string();
  std::size_t bytes = 0;
  for (auto _ : state) {
    engine::JobFile job;
    std::vector<std::string> header;
    engine::ScanJob(job, path, header);
    engine::RewindToRecords(job);
    std::string_view line;
    bytes = 0;
    while (engine::NextRecord(job, line)) bytes += line.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
  state.counters["record_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_JobRead)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
