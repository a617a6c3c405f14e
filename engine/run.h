// One run of the engine: temp.pp of the program folder in, pp.nc out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/driver.h"

namespace engine {

inline constexpr std::int64_t kEngineVersion = 1000002115;

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // no new pp.nc; the reason on stderr
inline constexpr int kExitNewerEngine = 2;  // pp.nc written after the version message

// The sizes of the job reading and program writing of a run, and the
// seams a test sets.
struct StreamSizes {
  std::size_t ReadBuffer = platform::kLineBufferBytes;
  std::size_t MaxLine = platform::kMaxLineBytes;
  std::size_t ProgramChunk = kProgramChunkBytes;
  RunSeams* Seams = nullptr;
};

// One run in `folder` (the program folder): temp.pp in, pp.nc out. Messages
// go to `err`, one line per failure (`qdengine: out of memory` when an
// allocation fails). Returns one of the exit codes above. pp.nc is written
// through a temporary file and only when the run succeeds; a failed run
// leaves an old pp.nc untouched and no temporary file.
int EngineMain(const std::string& folder, std::ostream& err, const StreamSizes& sizes = {});

}  // namespace engine
