#include "engine/run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <new>
#include <ostream>

#include "engine/machine.h"
#include "engine/messages.h"
#include "engine/output.h"
#include "platform/task_group.h"
#include "platform/textcodec.h"

namespace engine {
namespace {

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string p = folder;
  if (p.back() != '/') p += '/';
  p += name;
  return p;
}

// Pass 1 on a thread of its own.
struct Pass1 {
  explicit Pass1(const StreamSizes& sizes) : Job(sizes.ReadBuffer, sizes.MaxLine) {}
  Pass1(const Pass1&) = delete;
  Pass1& operator=(const Pass1&) = delete;
  JobFile Job;
  std::vector<std::string> Header;
  std::exception_ptr Error;  // what ScanJob threw
  std::atomic<bool> Done{false};
  platform::TaskGroup Thread;  // waited for before the rest goes
};

void RunPass1(Pass1& p, const std::string& path) {
  try {
    ScanJob(p.Job, path, p.Header);
  } catch (...) {
    p.Error = std::current_exception();
  }
  p.Done.store(true, std::memory_order_release);
}

// Pass 1 on its thread, or at once in line when that cannot be started.
// `path` outlives `p`, whose thread ends with it.
void StartPass1(Pass1& p, const std::string& path, RunSeams* seams) {
  if (!StartHelper(
          p.Thread, [&p, &path] { RunPass1(p, path); }, seams))
    RunPass1(p, path);
}

void WaitPass1(Pass1& p) { p.Thread.Wait(); }

// One line for standard error in a buffer of its own, so that it is made
// whole even with no memory to spare.
struct ErrorLine {
  char Text[4096];
  std::size_t Size = 0;
};

// `line` as the parts one after the other, then `quoted`, and a line end.
// What does not fit is cut from the end, at the start of a character, and
// the line ends in "...": the quotation is shortened, the parts (the
// reason) only when they alone are too long.
void SetLine(ErrorLine& line, std::initializer_list<std::string_view> parts, std::string_view quoted = {}) {
  constexpr std::string_view kCut = "...";
  const std::size_t room = sizeof line.Text - 1;  // the line end's byte kept
  std::size_t n = 0;
  bool cut = false;
  auto put = [&](std::string_view part) {
    const std::size_t take = std::min(part.size(), room - n);
    // An empty part (no quotation) may have no data at all.
    if (take != 0) std::memcpy(line.Text + n, part.data(), take);
    n += take;
    if (take < part.size()) cut = true;
  };
  for (std::string_view part : parts) put(part);
  put(quoted);
  if (cut) {
    n = room - kCut.size();
    while (n > 0 && (static_cast<unsigned char>(line.Text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(line.Text + n, kCut.data(), kCut.size());
    n += kCut.size();
  }
  line.Text[n++] = '\n';
  line.Size = n;
}

// What a run tells on standard error, kept without allocating until the
// outcome it belongs to is known.
struct RunReport {
  bool NewerEngine = false;       // the machine asks for a newer engine
  int FolderSyncError = 0;        // pp.nc is written, its folder not flushed
  std::size_t ReplacedChars = 0;  // characters pp.nc holds as '?'
  ErrorLine Failure;              // Size 0: none
};

constexpr std::string_view kNewerEngineNotice =
    "Postprocessorn kräver en högre version av motorn.\n"
    "Kontakta din leverantör för att få en uppdatering.\n";

// Writes `report` to `err`, each line with one write. A failed run tells
// its failure alone, in one line: the version notice belongs to a run that
// goes on to write its program.
void Tell(std::ostream& err, const RunReport& report) {
  if (report.Failure.Size > 0) {
    err.write(report.Failure.Text, std::streamsize(report.Failure.Size));
    return;
  }
  if (report.NewerEngine) err.write(kNewerEngineNotice.data(), std::streamsize(kNewerEngineNotice.size()));
  if (report.FolderSyncError != 0) {
    char reason[256];
    ErrorLine line;
    SetLine(line, {"qdengine: pp.nc är skriven, men mappen den ligger i kunde inte skrivas till disken: ",
                   ::strerror_r(report.FolderSyncError, reason, sizeof reason)});
    err.write(line.Text, std::streamsize(line.Size));
  }
  if (report.ReplacedChars != 0) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, report.ReplacedChars);
    ErrorLine line;
    SetLine(line, {kEngineLinePrefix, std::string_view(digits, std::size_t(end - digits)), kReplacedCharsText});
    err.write(line.Text, std::streamsize(line.Size));
  }
}

// CommitProgram, with what `report` tells of it.
void FinishProgram(EngineRun& r, ProgramFile& out, RunReport& report) {
  CommitProgram(r, out);
  report.FolderSyncError = out.Writer.FolderSyncError();
  report.ReplacedChars = r.ReplacedChars;
}

// The run's settings from the header and the machine file, and the
// program's way to pp.nc through `program` and `out`. Gives the exit code
// of a successful run.
int PrepareRun(EngineRun& r, const std::string& folder, RunReport& report, const StreamSizes& sizes,
               std::string& program, ProgramFile& out) {
  Engine& e = r.E;
  r.ProgramSink = &program;
  out.Path = JoinPath(folder, "pp.nc");
  out.ChunkBytes = sizes.ProgramChunk;
  r.Seams = sizes.Seams;
  ReadJobHeader(r);
  // A machine file named without a folder lies in the program folder.
  if (!e.Job.MachinePath.empty() && e.Job.MachinePath.front() != '/')
    e.Job.MachinePath = JoinPath(folder, e.Job.MachinePath);
  ReadMachineSettings(r.E);
  ReadFormats(r.E);
  ResetOutput(r);
  if (kEngineVersion < e.EngineCfg.REQVERSION) {
    report.NewerEngine = true;
    return kExitNewerEngine;
  }
  return kExitOk;
}

// The run as it always goes: pass 1 (done by `p`), then pass 2.
int RunInTwoPasses(const std::string& folder, Pass1& p, RunReport& report, const StreamSizes& sizes) {
  WaitPass1(p);
  if (p.Error) std::rethrow_exception(p.Error);
  EngineRun r;
  Engine& e = r.E;
  JobFile& job = p.Job;
  e.JobLines = std::move(p.Header);
  std::string program;
  ProgramFile out;
  const int code = PrepareRun(r, folder, report, sizes, program, out);
  // A job without cycles is expanded record by record as it is read; one
  // with cycle heads is read whole first, as a head collects its children
  // from anywhere in the list.
  if (e.ElemCount > 0) {
    RewindToRecords(job);
    if (HasCycleHead(job, e.ElemCount)) {
      ReadElements(r, job);
      GenerateProgram(r, &out);
    } else {
      GenerateStreaming(r, job, &out);
    }
    CheckJobUnchanged(job);
  }
  FinishProgram(r, out, report);
  return code;
}

// Thrown when pass 1 finds the job unlike what the overlapped run assumed.
struct Pass1Disagrees {};

// The program text an overlapped run keeps before pass 1 has ended; past
// it the run waits for pass 1.
inline constexpr std::size_t kMaxHeldBytes = 64u << 20;

// True when pass 1 (waited for) found what the overlapped run assumed: a
// readable UTF-8 file (decoding changes nothing) that is the one it reads,
// with the header it read, enough records and no cycle head among them.
bool Pass1Agrees(Pass1& p, const EngineRun& r, const JobFile& job) {
  WaitPass1(p);
  const Engine& e = r.E;
  return !p.Error && p.Job.Utf8 && p.Header == e.JobLines && p.Job.Reader.SameVersion(job.Reader) &&
         (e.ElemCount <= 0 ||
          (static_cast<long long>(p.Job.RecordLines) >= e.ElemCount && !HasCycleHead(p.Job, e.ElemCount)));
}

// The run of a job as nearly every job is, while pass 1 runs beside it:
// the header and records read in one pass of their own as UTF-8, the
// records expanded as they come. No program text leaves the sink before
// pass 1 agrees. `trusted` tells whether the outcome (the code returned or
// the error thrown) is the run's; else the run must go the usual way.
int RunOverlapped(const std::string& folder, const std::string& jobPath, Pass1& p, RunReport& report,
                  const StreamSizes& sizes, bool& trusted) {
  trusted = false;
  EngineRun r;
  Engine& e = r.E;
  JobFile job(sizes.ReadBuffer, sizes.MaxLine);
  bool agreed = false;
  try {
    if (job.Reader.Open(jobPath) != platform::ReadStatus::Ok) throw Pass1Disagrees{};
    std::string_view line;
    while (e.JobLines.size() < std::size_t(kJobHeaderLines) && NextRecord(job, line))
      e.JobLines.emplace_back(line);
    if (!e.JobLines.empty()) e.JobLines[0].erase(0, platform::Utf8BomLength(e.JobLines[0]));
    std::string program;
    ProgramFile out;
    const int code = PrepareRun(r, folder, report, sizes, program, out);
    auto agree = [&] {
      if (!Pass1Agrees(p, r, job)) throw Pass1Disagrees{};
      agreed = true;
    };
    out.Hold = [&](const std::string& text) {
      if (text.size() < kMaxHeldBytes && !p.Done.load(std::memory_order_acquire)) return true;
      agree();
      return false;
    };
    if (e.ElemCount > 0)
      GenerateUncounted(r, job, &out, [&](const TPathElem& el) {
        if (!agreed && IsCycleHead(el.Type)) throw Pass1Disagrees{};
      });
    if (!agreed) agree();
    CheckJobUnchanged(job);
    FinishProgram(r, out, report);
    trusted = true;
    return code;
  } catch (const Pass1Disagrees&) {
    return kExitFailed;
  } catch (...) {
    trusted = agreed || Pass1Agrees(p, r, job);
    throw;
  }
}

// Runs `run`, keeping the line of what it throws in `report`.
template <class Run>
int ReportFailure(RunReport& report, Run&& run) {
  try {
    return run();
  } catch (const EngineError& ex) {
    SetLine(report.Failure, {"qdengine: ", ex.Reason(), ex.Quoted().empty() ? "" : ": "}, ex.Quoted());
  } catch (const std::bad_alloc&) {
    SetLine(report.Failure, {kOutOfMemory});
  } catch (const std::exception& ex) {
    SetLine(report.Failure, {"qdengine: oväntat fel: "}, ex.what());
  } catch (...) {
    SetLine(report.Failure, {"qdengine: körningen misslyckades av okänd orsak"});
  }
  return kExitFailed;
}

}  // namespace

int EngineMain(const std::string& folder, std::ostream& err, const StreamSizes& sizes) {
  // From the first allocation on, every failure is reported.
  RunReport report;
  const int code = ReportFailure(report, [&] {
    const std::string jobPath = JoinPath(folder, "temp.pp");
    // Pass 1 runs beside a run that assumes its findings; when it finds
    // otherwise, the run starts again from pass 1's results.
    Pass1 p(sizes);
    StartPass1(p, jobPath, sizes.Seams);
    RunReport early;
    bool trusted = false;
    const int code =
        ReportFailure(early, [&] { return RunOverlapped(folder, jobPath, p, early, sizes, trusted); });
    if (sizes.Seams) sizes.Seams->OverlapTaken = trusted;
    if (trusted) {
      report = early;
      return code;
    }
    return RunInTwoPasses(folder, p, report, sizes);
  });
  Tell(err, report);
  return code;
}

int FdStreamBuf::overflow(int c) {
  if (c == traits_type::eof()) return 0;
  const char ch = char(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize FdStreamBuf::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd_, s + done, std::size_t(n - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += w;
  }
  return done;
}

}  // namespace engine
