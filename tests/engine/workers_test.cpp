// The helper threads of a run: the feed's memory bound, the work done in
// line when no thread can be made, and failures on a helper's thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sstream>
#include <stdexcept>

#include "engine/workers.h"
#include "platform/textcodec.h"

#include "engine_fixture.h"
#include "support/alloc_failure.h"

namespace engine {
namespace {

using test::ScratchDir;

const char* const kMachine = "[MACHINE]\nX=X\nY=Y\n[LF]\nR1=X,Y\n[FREEBLOCK]\nR1=TXT\n";

// A record of type `type` at (x, 2) with the text `text` (item 33).
std::string Record(int type, int x, const std::string& text = "") {
  std::string s = "-1,-1,0," + std::to_string(type) + "," + std::to_string(x) + ",2";
  for (int i = 6; i <= 32; ++i) s += ",0";
  return s + ",\"" + text + "\",\"\"";
}

// A job of `n` linear moves to (0, 2) ... (n - 1, 2), every record with
// `text`; with `cycle`, a cycle head and two of its children after them.
std::string Job(int n, const std::string& text = "", bool cycle = false) {
  std::string s = "1234\nm.qdp\n0\nFalse\nFalse\nFalse\nFalse\nFalse\nFalse\n";
  for (int i = 9; i <= 31; ++i) s += "\n";
  s += std::to_string(n + (cycle ? 3 : 0)) + "\n";
  for (int i = 0; i < n; ++i) s += Record(1, i, text) + "\n";
  if (cycle) {
    std::string head = "7,-1,0,80,0,0";
    for (int i = 6; i <= 32; ++i) head += ",0";
    s += head + ",\"\",\"\"\n";
    for (int x : {5, 6}) {
      std::string child = "-1,7,0,81," + std::to_string(x) + ",1";
      for (int i = 6; i <= 32; ++i) child += ",0";
      s += child + ",\"\",\"\"\n";
    }
  }
  return s;
}

struct Outcome {
  int Code = -1;
  std::string Err, Program;
  std::vector<std::string> Names;  // the folder's, sorted
};

std::vector<std::string> Names(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A run's folder: the machine, `job` and an old pp.nc.
void PrepareFolder(const ScratchDir& dir, const std::string& job) {
  dir.Write("m.qdp", kMachine);
  dir.Write("temp.pp", job);
  dir.Write("pp.nc", "OLD\r\n");
}

// One run over `job` in a fresh folder that holds an old pp.nc.
Outcome RunJob(const std::string& job, StreamSizes sizes = {}) {
  ScratchDir dir;
  PrepareFolder(dir, job);
  std::ostringstream err;
  Outcome o;
  o.Code = EngineMain(dir.Path.string(), err, sizes);
  o.Err = err.str();
  o.Program = dir.Read("pp.nc");
  o.Names = Names(dir);
  return o;
}

const std::vector<std::string> kFolder = {"m.qdp", "pp.nc", "temp.pp"};

// The program of Job(n): "X0Y2", then the X of each further move.
std::string ProgramOf(int n) {
  std::string s = "X0Y2\r\n";
  for (int i = 1; i < n; ++i) s += "X" + std::to_string(i) + "\r\n";
  return s;
}

TEST(HelperThreads, WithoutThreadsTheRunGivesTheSameBytes) {
  const struct {
    const char* name;
    std::string job;
  } cases[] = {
      {"records one by one", Job(5000)},
      {"cycles", Job(5000, "", true)},
      {"long texts", Job(300, std::string(20000, 'T'))},
  };
  for (const auto& c : cases)
    for (std::size_t chunk : {std::size_t(64), kProgramChunkBytes}) {
      const std::string where = std::string(c.name) + ", chunk " + std::to_string(chunk);
      RunSeams threads, none;
      none.NoThreads = true;
      StreamSizes sizes;
      sizes.ProgramChunk = chunk;
      sizes.Seams = &threads;
      const Outcome with = RunJob(c.job, sizes);
      sizes.Seams = &none;
      const Outcome without = RunJob(c.job, sizes);
      EXPECT_EQ(with.Code, kExitOk) << where << ": " << with.Err;
      EXPECT_EQ(without.Code, kExitOk) << where << ": " << without.Err;
      EXPECT_EQ(without.Program, with.Program) << where;
      EXPECT_NE(with.Program, "OLD\r\n") << where;
      EXPECT_EQ(without.Names, kFolder) << where;
      // Pass 1, the feed's reader and parser.
      EXPECT_GE(threads.ThreadsStarted, 3) << where;
      EXPECT_EQ(none.ThreadsStarted, 0) << where;
    }
}

// What the parser throws ends the run with one line, the old program kept
// and no temporary file, whether it parses on its thread or in line; it
// never leaves the run waiting.
TEST(HelperThreads, FailureOnTheParserEndsTheRunInOneLine) {
  struct Fault {
    const char* name;
    std::function<void()> raise;
    const char* message;
  };
  const Fault faults[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "qdengine: slut på minne\n"},
      {"an error of the engine", [] { throw EngineError("disken är borta"); }, "qdengine: disken är borta\n"},
      {"another exception", [] { throw std::runtime_error("odd"); }, "qdengine: oväntat fel: odd\n"},
  };
  for (const Fault& fault : faults)
    for (bool cycle : {false, true})
      for (bool inLine : {false, true}) {
        const std::string where =
            std::string(fault.name) + (cycle ? ", cycles" : "") + (inLine ? ", in line" : ", on threads");
        RunSeams seams;
        seams.NoThreads = inLine;
        // Far into the job: past the first batches and many chunks.
        seams.BeforeParse = [&](std::size_t record) {
          if (record == 3210) fault.raise();
        };
        StreamSizes sizes;
        sizes.ProgramChunk = 64;
        sizes.Seams = &seams;
        const Outcome o = RunJob(Job(5000, "", cycle), sizes);
        EXPECT_EQ(o.Code, kExitFailed) << where;
        EXPECT_EQ(o.Err, fault.message) << where;
        EXPECT_EQ(o.Program, "OLD\r\n") << where;
        EXPECT_EQ(o.Names, kFolder) << where;
      }
}

// A batch of the feed ends at its byte budget as well as at its count of
// records, and gives back what a line longer than the budget grew it to.
TEST(RecordFeed, BatchesKeepToTheirByteBudget) {
  const std::string text(20000, 'T');
  const std::size_t lineBytes = Record(1, 0, text).size();
  std::string job = Job(400, text);
  // Record 2 is as long as four budgets: its batch grows past the budget
  // and must shrink back when it is filled again.
  const std::string longText(4 * kFeedBatchBytes, 'L');
  const std::size_t from = job.find("-1,-1,0,1,2,");
  job.replace(from, job.find('\n', from) - from, Record(1, 2, longText));
  for (bool threads : {true, false}) {
    ScratchDir dir;
    dir.Write("temp.pp", job);
    JobFile file(platform::kLineBufferBytes, 8 * kFeedBatchBytes);
    std::vector<std::string> header;
    ScanJob(file, dir.File("temp.pp"), header);
    RewindToRecords(file);
    RunSeams seams;
    seams.NoThreads = !threads;
    RecordFeed feed;
    StartFeed(feed, file, 400, &seams);
    std::size_t mostText = 0, mostLines = 0;
    for (int i = 0; i < 400; ++i) {
      const TPathElem& el = NextElement(feed);
      EXPECT_EQ(el.C1, i) << i;
      // The batch being taken is the expansion's: no thread touches it.
      if (threads) {
        const ElementBatch& b = feed.Batches[feed.Current];
        if (b.First > 2) mostText = std::max(mostText, b.Text.capacity());
        mostLines = std::max(mostLines, b.Ends.size());
      }
    }
    StopFeed(feed);
    if (!threads) continue;
    EXPECT_LE(mostText, 2 * kFeedBatchBytes);
    EXPECT_EQ(mostLines, (kFeedBatchBytes + lineBytes - 1) / lineBytes);
    for (const ElementBatch& b : feed.Batches) EXPECT_LE(b.Text.capacity(), 2 * kFeedBatchBytes) << b.First;
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The bytes of address space the process holds.
std::size_t AddressSpaceBytes() {
  char buf[64] = {};
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  const ssize_t n = fd >= 0 ? ::read(fd, buf, sizeof buf - 1) : -1;
  if (fd >= 0) ::close(fd);
  return n > 0 ? std::size_t(std::strtoull(buf, nullptr, 10)) * std::size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

// The outcome of child `pid`, which writes its errors to pipeFds[1], in `dir`.
Outcome Collect(const ScratchDir& dir, pid_t pid, int pipeFds[2]) {
  ::close(pipeFds[1]);
  Outcome o;
  char chunk[256];
  for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) o.Err.append(chunk, std::size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  o.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.Program = dir.Read("pp.nc");
  o.Names = Names(dir);
  return o;
}

// EngineMain in a child process whose address space may grow by
// `headroom` bytes only, and in which a thread needs a stack of 64 MiB:
// with less headroom than that no thread can be made.
Outcome RunCapped(const std::string& job, std::size_t headroom, const StreamSizes& sizes) {
  ScratchDir dir;
  PrepareFolder(dir, job);
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const std::string folder = dir.Path.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, std::size_t(64) << 20);
    pthread_setattr_default_np(&attr);
    FdStreamBuf buf(pipeFds[1]);
    std::ostream err(&buf);
    const rlim_t cap = rlim_t(AddressSpaceBytes() + headroom);
    const rlimit limit{cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(99);
    const int code = EngineMain(folder, err, sizes);
    err.flush();
    ::_exit(code);
  }
  return Collect(dir, pid, pipeFds);
}

TEST(HelperThreads, UnderAnAddressSpaceCapTheWorkRunsInLine) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the cap";
  const std::string job = Job(5000);
  StreamSizes sizes;
  sizes.ReadBuffer = 4096;
  sizes.ProgramChunk = 4096;
  const Outcome o = RunCapped(job, std::size_t(16) << 20, sizes);
  EXPECT_EQ(o.Code, kExitOk) << o.Err;
  EXPECT_EQ(o.Err, "");
  EXPECT_EQ(o.Program, ProgramOf(5000));
  EXPECT_EQ(o.Names, kFolder);
}

// The built qdengine, copied into `dir`, run there with its address space
// capped at `cap` bytes (0: no cap) and, when given, LC_ALL set to
// `locale`. Code 127: it could not even start.
Outcome RunProgramIn(const ScratchDir& dir, std::size_t cap, const char* locale = nullptr) {
  std::filesystem::copy_file(std::string(QD_BIN_DIR) + "/qdengine", dir.Path / "qdengine");
  std::filesystem::permissions(dir.Path / "qdengine", std::filesystem::perms::owner_all);
  const std::string program = dir.File("qdengine");
  const std::string localeVar = std::string("LC_ALL=") + (locale ? locale : "");
  char* const env[] = {const_cast<char*>(localeVar.c_str()), nullptr};
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    const rlimit limit{rlim_t(cap), rlim_t(cap)};
    if (cap != 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(99);
    if (locale)
      ::execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), env);
    else
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Outcome o = Collect(dir, pid, pipeFds);
  std::erase(o.Names, std::string("qdengine"));
  return o;
}

// The built qdengine over `job` in a fresh folder, its address space
// capped at `cap` bytes.
Outcome RunProgramCapped(const std::string& job, std::size_t cap) {
  ScratchDir dir;
  PrepareFolder(dir, job);
  return RunProgramIn(dir, cap);
}

// The system's reason in a failure line is in the user's language, as the
// editor's are: a machine file that is a link to itself, under a Swedish
// and under the C locale.
TEST(EngineMain, TheSystemsReasonFollowsTheUsersLocale) {
  const locale_t swedish = ::newlocale(LC_ALL_MASK, "sv_SE.UTF-8", locale_t(0));
  if (swedish == locale_t(0)) GTEST_SKIP() << "no Swedish locale";
  const std::string swedishReason = ::strerror_l(ELOOP, swedish);
  ::freelocale(swedish);
  const std::string cReason = std::strerror(ELOOP);
  if (swedishReason == cReason) GTEST_SKIP() << "the C library's messages are not translated";
  for (const auto& [locale, reason] : {std::pair{"sv_SE.UTF-8", swedishReason}, std::pair{"C", cReason}}) {
    ScratchDir dir;
    PrepareFolder(dir, Job(3));
    std::filesystem::remove(dir.Path / "m.qdp");
    std::filesystem::create_symlink("m.qdp", dir.Path / "m.qdp");
    const Outcome o = RunProgramIn(dir, 0, locale);
    EXPECT_EQ(o.Code, kExitFailed) << locale;
    EXPECT_TRUE(o.Err.starts_with("qdengine: maskinfilen kan inte läsas: Kan inte öppna ")) << o.Err;
    EXPECT_TRUE(o.Err.ends_with(": " + reason + "\n")) << locale << ": " << o.Err;
    EXPECT_EQ(o.Program, "OLD\r\n") << locale;
  }
}

// Under ever tighter caps the engine either writes the program or ends
// with one line, `qdengine: slut på minne` where an allocation failed, the
// old program kept and no temporary file left; never an abort.
TEST(EngineMain, OutOfMemoryAnywhereIsOneLine) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the cap";
  const std::string job = Job(2000);
  int outOfMemory = 0, succeeded = 0;
  for (int mib = 3; mib <= 40; ++mib) {
    const std::string where = std::to_string(mib) + " MiB";
    const Outcome o = RunProgramCapped(job, std::size_t(mib) << 20);
    EXPECT_EQ(o.Names, kFolder) << where;
    if (o.Code == 127) continue;  // the loader found no room
    if (o.Code == kExitOk) {
      ++succeeded;
      EXPECT_EQ(o.Err, "") << where;
      EXPECT_EQ(o.Program, ProgramOf(2000)) << where;
      continue;
    }
    EXPECT_EQ(o.Code, kExitFailed) << where << ": " << o.Err;
    outOfMemory += o.Err == "qdengine: slut på minne\n";
    EXPECT_TRUE(o.Err.starts_with("qdengine: ")) << where << ": " << o.Err;
    EXPECT_EQ(o.Err.find('\n'), o.Err.size() - 1) << where << ": one line: " << o.Err;
    EXPECT_EQ(o.Program, "OLD\r\n") << where;
  }
  EXPECT_GT(outOfMemory, 0);
  EXPECT_GT(succeeded, 0);
}

// Every allocation of a small job's run made to fail in turn, once and
// from then on, each run in a child process with a time limit: the run
// ends, with exit 0, no message and the program, or with exit 1 and one
// whole line, the old program kept; never a hang or an abort, never a
// temporary file left. The job of cycle heads is read whole before it is
// expanded; without threads pass 1 and the feed run in line.
TEST(EngineMain, EveryAllocationFailingInTurnEndsTheRunCleanly) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  using namespace std::chrono_literals;
  const struct {
    const char* name;
    std::string job;
    bool noThreads;
  } cases[] = {
      {"plain", Job(30), false},
      {"cycle heads", Job(30, "", true), false},
      {"threads refused", Job(30), true},
  };
  for (const auto& c : cases) {
    RunSeams seams;
    seams.NoThreads = c.noThreads;
    StreamSizes sizes;
    sizes.Seams = &seams;
    const Outcome whole = RunJob(c.job, sizes);
    ASSERT_EQ(whole.Code, kExitOk) << c.name << ": " << whole.Err;
    int failed = 0, outOfMemory = 0;
    const std::size_t runs = testutil::SweepAllocations([&](const testutil::AllocPlan& plan) {
      const std::string where = std::string(c.name) + ", " + testutil::Describe(plan);
      ScratchDir dir;
      PrepareFolder(dir, c.job);
      const std::string folder = dir.Path.string();
      const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 30s, [&](int fd) {
        FdStreamBuf buf(fd);
        std::ostream err(&buf);
        return EngineMain(folder, err, sizes);
      });
      EXPECT_FALSE(run.TimedOut) << where;
      EXPECT_TRUE(run.Reported) << where << ": code " << run.Code << ", " << run.Output;
      EXPECT_EQ(Names(dir), kFolder) << where;
      const std::string program = dir.Read("pp.nc");
      if (run.Code == kExitOk) {
        EXPECT_EQ(run.Output, "") << where;
        EXPECT_EQ(program, whole.Program) << where;
      } else if (run.Code == kExitFailed) {
        ++failed;
        outOfMemory += run.Output == "qdengine: slut på minne\n";
        EXPECT_TRUE(run.Output.starts_with("qdengine: ")) << where << ": " << run.Output;
        EXPECT_EQ(run.Output.find('\n'), run.Output.size() - 1) << where << ": one line: " << run.Output;
        EXPECT_EQ(program, "OLD\r\n") << where;
      } else if (!run.TimedOut) {
        ADD_FAILURE() << where << ": code " << run.Code << ", " << run.Output;
      }
      return run;
    });
    // The sweep went past the run's allocations, and they failed it.
    EXPECT_GT(runs, 100u) << c.name;
    EXPECT_GT(failed, 0) << c.name;
    EXPECT_GT(outOfMemory, 0) << c.name;
  }
}

// A failure line too long for its buffer is cut at the start of a
// character and still ends the line: one whole line of valid text.
TEST(EngineMain, AFailureLineTooLongIsCutWhole) {
  for (const std::string lead : {"", "x"}) {
    std::string job = Job(3);
    std::string text = lead;
    for (int i = 0; i < 5000; ++i) text += "\xC3\xA4";  // ä
    const std::size_t from = job.find("-1,-1,0,1,1,2");
    job.replace(from + 10, 1, text);  // the second record's X
    const Outcome o = RunJob(job);
    EXPECT_EQ(o.Code, kExitFailed);
    EXPECT_TRUE(o.Err.starts_with("qdengine: inget tal i temp.pp rad 35, fält 4: \"" + lead))
        << o.Err.substr(0, 80);
    EXPECT_TRUE(o.Err.ends_with("\xC3\xA4...\n")) << lead;
    EXPECT_LE(o.Err.size(), 4096u);
    EXPECT_GT(o.Err.size(), 4090u);
    EXPECT_EQ(o.Err.find('\n'), o.Err.size() - 1);
    EXPECT_TRUE(platform::IsValidUtf8(o.Err)) << lead;
    EXPECT_EQ(o.Program, "OLD\r\n");
  }
}

// A program written into a folder that cannot be flushed to the disk
// afterwards (one that may be written but not read, so it cannot be
// opened) is a run that succeeded: exit 0, the new program, and a line
// that tells of the folder. Run by a user without rights to read any
// folder: as root, a child that becomes nobody.
TEST(EngineMain, AFolderNotFlushedAfterTheProgramIsWrittenIsToldNotFailed) {
  using namespace std::chrono_literals;
  ScratchDir dir;
  PrepareFolder(dir, Job(3));
  const std::string folder = dir.Path.string();
  ::chmod(folder.c_str(), 0333);
  const testutil::ChildRun run = testutil::RunFailingAllocations({}, 30s, [&](int fd) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 99;
    FdStreamBuf buf(fd);
    std::ostream err(&buf);
    return EngineMain(folder, err);
  });
  ::chmod(folder.c_str(), 0755);
  if (run.Code == 99) GTEST_SKIP() << "cannot run as another user";
  EXPECT_EQ(run.Code, kExitOk);
  EXPECT_EQ(run.Output, "qdengine: pp.nc är skriven, men mappen den ligger i kunde inte skrivas till disken: " +
                            std::string(std::strerror(EACCES)) + "\n");
  EXPECT_EQ(dir.Read("pp.nc"), ProgramOf(3));
  EXPECT_EQ(Names(dir), kFolder);
}

}  // namespace
}  // namespace engine
