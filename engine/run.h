// One run of the engine: temp.pp of the program folder in, pp.nc out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <string_view>

#include "engine/driver.h"

namespace engine {

inline constexpr std::int64_t kEngineVersion = 1000002115;

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // no new pp.nc; the reason on stderr
inline constexpr int kExitNewerEngine = 2;  // pp.nc written after the version message

// The line of a run that ran out of memory, without its line end.
inline constexpr std::string_view kOutOfMemory = "qdengine: slut på minne";

// The sizes of the job reading and program writing of a run, and the
// seams a test sets.
struct StreamSizes {
  std::size_t ReadBuffer = platform::kLineBufferBytes;
  std::size_t MaxLine = platform::kMaxLineBytes;
  std::size_t ProgramChunk = kProgramChunkBytes;
  RunSeams* Seams = nullptr;
};

// One run in `folder` (the program folder): temp.pp in, pp.nc out. Messages
// go to `err`: a failed run gives one line, its reason first
// (kOutOfMemory when an allocation fails), made without allocating and
// given to `err` in one write, so it is whole even when memory is
// exhausted (a line longer than 4 KiB is cut to that, ending in "...",
// from the end of what it quotes). The version notice (exit code
// kExitNewerEngine) comes only with a run that writes pp.nc. Returns one of
// the exit codes above. pp.nc is written through a temporary file and only
// when the run succeeds; a failed run leaves an old pp.nc untouched and no
// temporary file. A run that wrote pp.nc never fails after that: a folder
// that could not be flushed to the disk afterwards is told in a line of
// its own, with exit code 0, and so is a program that holds characters
// Windows-1252 lacks, written as '?': the line names their count (the
// editor reads it, ReplacedCharsLine in services/texts.h).
int EngineMain(const std::string& folder, std::ostream& err, const StreamSizes& sizes = {});

// Output to a file descriptor that keeps nothing and allocates nothing:
// each piece given is written at once, in one write(2) unless the system
// takes it in parts. `main` gives EngineMain standard error through it.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) {}

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  int fd_;
};

}  // namespace engine
