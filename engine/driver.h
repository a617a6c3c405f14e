// The job driver: the toolpath elements of the job's records expanded into
// the NC program, which moves on to its file as it grows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/engine_run.h"
#include "engine/jobfile.h"
#include "engine/workers.h"
#include "platform/files.h"
#include "platform/words.h"

namespace engine {

// The NC program on its way to pp.nc: the lines that gather in
// *r.ProgramSink move to a temporary file beside Path whenever they pass
// ChunkBytes, and CommitProgram puts the whole file in place. A run that
// ends before CommitProgram leaves the old file as it was. The file is
// 8-bit text: the program's UTF-8 goes to it as Windows-1252 (a character
// that code page lacks as '?'), ASCII as it stands.
inline constexpr std::size_t kProgramChunkBytes = 1u << 20;
struct ProgramFile {
  std::string Path;
  std::size_t ChunkBytes = kProgramChunkBytes;
  platform::AtomicFileWriter Writer{platform::kSwedishFailureWords};  // opened by the first move
  // While set, asked with the text gathered before any of it moves: true
  // keeps it in the sink. Dropped once it answers false.
  std::function<bool(const std::string& text)> Hold;
};

// Moves the text of *r.ProgramSink to the temporary file when it holds at
// least out.ChunkBytes (any amount with `all`), and starts the disk on it.
// Throws EngineError when the file cannot be opened or written.
void MoveProgramText(EngineRun& r, ProgramFile& out, bool all = false);
// The rest of the text, then the file over out.Path (an empty program gives
// an empty file). Throws EngineError when that fails.
void CommitProgram(EngineRun& r, ProgramFile& out);

// The first r.E.ElemCount record lines of pass 2 into r.E.ElemList, read
// and parsed on threads of their own (started here and stopped before
// returning). Throws EngineError for too few record lines (before reading
// any), a bad record, or a job that ends early.
void ReadElements(EngineRun& r, JobFile& job);

// Empties the NC program, moves the last point far away and starts the
// sequence numbers again at SEQNO.
void ResetOutput(EngineRun& r);

// Expands every element of r.E.ElemList (cycles through their heads)
// between the optional program start and end blocks. With `out`, the
// program text moves on to it between elements.
void GenerateProgram(EngineRun& r, ProgramFile* out = nullptr);

// GenerateProgram for a job without cycle heads, each record of pass 2
// read and parsed ahead on threads of their own (started here and stopped
// before returning, also when it throws) and expanded as it comes, so the
// element list is never held whole. Throws as ReadElements, and never
// writes a line before the record count has been checked.
void GenerateStreaming(EngineRun& r, JobFile& job, ProgramFile* out = nullptr);

// Looks at an element before it is expanded; throws to end the expansion.
using ElementCheck = std::function<void(const TPathElem& elem)>;
// GenerateStreaming over the records after the header of a job whose
// record count is not known yet (pass 1 still runs), each element given to
// `check` first. Throws EngineError when the records end before
// r.E.ElemCount of them.
void GenerateUncounted(EngineRun& r, JobFile& job, ProgramFile* out, const ElementCheck& check);

}  // namespace engine
