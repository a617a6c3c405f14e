// Pieces of the file benchmarks: the raw I/O that a reader or writer of
// the same bytes cannot do without, timing, and the process's memory.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace filebench {

// Seconds that f takes.
template <class F>
double Seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reads the file from start to end through one buffer, touching nothing
// else: the least a streaming reader of it does. The bytes read.
inline std::size_t StreamRead(const std::string& path, std::vector<char>& buf) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return total;
}

// A value of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 when the
// system does not give it.
inline long long StatusBytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::stoll(line.substr(key.size())) * 1024;
  return 0;
}

// Starts the peak resident size over at the present size, so the next
// peak is the next step's own.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The peak resident memory that f adds to the present size, in bytes.
template <class F>
long long PeakGrowth(F&& f) {
  ResetPeak();
  const long long before = StatusBytes("VmRSS:");
  f();
  return StatusBytes("VmHWM:") - before;
}

// A job done once in a fresh process of this program, so it meets memory
// as the first load after a program start does: its time and the peak
// memory it added. seconds < 0 when the child failed.
struct FreshRun {
  double seconds = -1;
  long long peakGrowth = 0;
  long long keptBytes = 0;  // what the job says it keeps (the records read)
};

// The jobs a fresh process can be asked for: the bytes the job's result
// keeps, or -1 when the job is unknown or failed.
using FreshJob = std::function<long long(const std::string& job, const std::string& path)>;

// The child's side: when the program was started as a fresh run
// ("--fresh JOB PATH"), does the job, prints "seconds peak kept" and gives
// the exit code in *rc. False for an ordinary start.
inline bool FreshChild(int argc, char** argv, const FreshJob& run, int* rc) {
  if (argc != 4 || std::strcmp(argv[1], "--fresh") != 0) return false;
  long long kept = -1;
  double t = 0;
  const long long peak = PeakGrowth([&] { t = Seconds([&] { kept = run(argv[2], argv[3]); }); });
  std::printf("%.9f %lld %lld\n", t, peak, kept);
  *rc = kept >= 0 ? 0 : 1;
  return true;
}

// The parent's side: starts this program again with the job and reads
// what it printed.
inline FreshRun RunFresh(const std::string& job, const std::string& path) {
  FreshRun out;
  int fds[2];
  if (::pipe(fds) != 0) return out;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return out;
  }
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    const char* args[] = {"fresh", "--fresh", job.c_str(), path.c_str(), nullptr};
    ::execv("/proc/self/exe", const_cast<char* const*>(args));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
  std::istringstream in(text);
  double t = -1;
  long long peak = 0, kept = 0;
  if (in >> t >> peak >> kept) {
    out.seconds = t;
    out.peakGrowth = peak;
    out.keptBytes = kept;
  }
  return out;
}

// The main of a benchmark program with fresh runs.
inline int Main(int argc, char** argv, const FreshJob& job) {
  int rc = 0;
  if (FreshChild(argc, argv, job, &rc)) return rc;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace filebench
