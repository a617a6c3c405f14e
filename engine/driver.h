// The job driver: reads the job file temp.pp of the program folder, the
// machine definition it names and every toolpath record, generates the NC
// program and writes it as pp.nc beside the job file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expand.h"
#include "engine/workers.h"
#include "platform/files.h"

namespace engine {

inline constexpr std::int64_t kEngineVersion = 1000002115;

// Lines of the job header (0..32) and the number of items of a record line.
inline constexpr int kJobHeaderLines = 33;
inline constexpr int kRecordItems = 35;

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // no new pp.nc; the reason on stderr
inline constexpr int kExitNewerEngine = 2;  // pp.nc written after the version message

// "TRUE" or "1" after upper-casing and trimming.
bool StrToBool(std::string_view text);

// The items of a record line, as views into the line (or into Unquoted for
// a quoted item holding doubled quotes).
struct CommaItems {
  std::vector<std::string_view> Items;
  std::deque<std::string> Unquoted;
};

// Splits a line into at most `maxItems` items by the rules below.
void SplitCommaItems(std::string_view line, CommaItems& out, std::size_t maxItems = SIZE_MAX);

// Splits a record line into items: separated by commas; an item in double
// quotes may hold commas and blanks ("" inside it stands for one quote);
// outside quotes a blank separates items too.
std::vector<std::string> SplitCommaText(std::string_view line);

std::vector<std::string_view> SplitLineViews(std::string_view text);

// The job file, read in two passes over the open file and never held
// whole. ScanJob (pass 1) reads the header lines, counts the record lines,
// checks whether the whole file is valid UTF-8 (else it is read as
// Windows-1252, as every line then is) and finds the first record that names
// a cycle head. RewindToRecords and NextRecord (pass 2) give the record
// lines again, decoded.
struct JobFile {
  explicit JobFile(std::size_t bufferBytes = platform::kLineBufferBytes,
                   std::size_t maxLineBytes = platform::kMaxLineBytes)
      : Reader(bufferBytes, maxLineBytes), MaxLineBytes(maxLineBytes) {}
  platform::LineReader Reader;
  std::size_t MaxLineBytes;
  bool Utf8 = true;                       // the whole file is valid UTF-8
  std::size_t RecordLines = 0;            // lines after the header
  std::size_t FirstCycleHead = SIZE_MAX;  // record index (0-based); SIZE_MAX: none
  std::string Decoded;                    // the last record line given, when decoded
  CommaItems Items;
};

// Pass 1 over the job file at `path`; the header lines (at most 33, decoded,
// a leading byte-order mark dropped) go to `header`. Throws EngineError for
// a missing or unreadable file or a line longer than job.MaxLineBytes,
// naming the line.
void ScanJob(JobFile& job, const std::string& path, std::vector<std::string>& header);

// Pass 2: back to the first record line. Throws EngineError when the file
// can no longer be read or lost lines since pass 1.
void RewindToRecords(JobFile& job);

// The next record line of pass 2 (valid until the next call); false after
// the last line. Throws EngineError as ScanJob.
bool NextRecord(JobFile& job, std::string_view& line);

// Throws EngineError when the file changed since ScanJob opened it.
void CheckJobUnchanged(const JobFile& job);
// The error of a job file that lost lines since pass 1.
[[noreturn]] void ThrowJobChanged();

// Gives the record lines in file order: true with the next one in `line`
// (valid until the next call), false when there is none.
using RecordSource = std::function<bool(std::string_view& line)>;

// The NC program on its way to pp.nc: the lines that gather in
// *r.ProgramSink move to a temporary file beside Path whenever they pass
// ChunkBytes, and CommitProgram puts the whole file in place. A run that
// ends before CommitProgram leaves the old file as it was.
inline constexpr std::size_t kProgramChunkBytes = 1u << 20;
struct ProgramFile {
  std::string Path;
  std::size_t ChunkBytes = kProgramChunkBytes;
  platform::AtomicFileWriter Writer;  // opened by the first move
  // While set, asked with the text gathered before any of it moves: true
  // keeps it in the sink. Dropped once it answers false.
  std::function<bool(const std::string& text)> Hold;
  ProgramWriter Background;  // appends the moved text to Writer
};

// Moves the text of *r.ProgramSink to the temporary file when it holds at
// least out.ChunkBytes (any amount with `all`); the writing itself goes on
// behind. Throws EngineError when the file cannot be opened or a chunk
// moved before could not be written.
void MoveProgramText(EngineRun& r, ProgramFile& out, bool all = false);
// The rest of the text, then the file over out.Path (an empty program gives
// an empty file). Throws EngineError when that fails.
void CommitProgram(EngineRun& r, ProgramFile& out);

// Header lines 0..8 into r.E.Job, line 32 into r.E.ElemCount. Throws
// EngineError for a short header or a plane or count that is no integer.
void ReadJobHeader(EngineRun& r);

// One record line (line number `line` of the file, 0-based) into `elem`.
// Throws EngineError for a line with fewer than 35 items or an integer item
// that is no integer, naming the line. With `coords`, the texts of the
// coordinate items too (views into `text` or `items`).
void ParseRecord(std::string_view text, int line, CommaItems& items, TPathElem& elem,
                 CoordItems* coords = nullptr);

// The first r.E.ElemCount record lines from `next` into r.E.ElemList.
// `recordLines` is the number of record lines the file holds. Throws
// EngineError for too few record lines (before reading any), a bad record,
// or a source that ends early.
void ReadElements(EngineRun& r, std::size_t recordLines, const RecordSource& next);
// The same with the records of pass 2 read and parsed on a thread of their
// own (started here and stopped before returning).
void ReadElements(EngineRun& r, JobFile& job);

// Empties the NC program, moves the last point far away and starts the
// sequence numbers again at SEQNO.
void ResetOutput(EngineRun& r);

// Expands every element of r.E.ElemList (cycles through their heads)
// between the optional program start and end blocks. With `out`, the
// program text moves on to it between elements.
void GenerateProgram(EngineRun& r, ProgramFile* out = nullptr);

// True when a record names a cycle head or its type (item 3) cannot be read.
bool NamesCycleHead(std::string_view record, CommaItems& items);
// True when one of the first `count` records names a cycle head (or its
// type cannot be read).
bool HasCycleHead(const std::vector<std::string_view>& records, int count);
bool HasCycleHead(const JobFile& job, int count);

// GenerateProgram for a job without cycle heads, reading each record just
// before it is expanded, so the element list is never held whole. Throws
// as ReadElements, and never writes a line before the record count has
// been checked.
void GenerateStreaming(EngineRun& r, std::size_t recordLines, const RecordSource& next,
                       ProgramFile* out = nullptr);
// The same with the records of pass 2 read and parsed on a thread of their
// own (started here and stopped before returning, also when it throws).
void GenerateStreaming(EngineRun& r, JobFile& job, ProgramFile* out = nullptr);

// The text of the job file as lines (CR LF, LF or CR end a line).
std::vector<std::string> SplitLines(std::string_view text);

// The sizes of the job reading and program writing of a run.
struct StreamSizes {
  std::size_t ReadBuffer = platform::kLineBufferBytes;
  std::size_t MaxLine = platform::kMaxLineBytes;
  std::size_t ProgramChunk = kProgramChunkBytes;
  std::size_t Parsers = 0;  // threads parsing the records (FeedParsersFor); 0: FeedParsers()
};

// One run in `folder` (the program folder): temp.pp in, pp.nc out. Messages
// go to `err`, one line per failure. Returns one of the exit codes above.
// pp.nc is written through a temporary file and only when the run succeeds;
// a failed run leaves an old pp.nc untouched and no temporary file.
int EngineMain(const std::string& folder, std::ostream& err, const StreamSizes& sizes = {});

}  // namespace engine
