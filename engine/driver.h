// The job driver: reads the job file temp.pp of the program folder, the
// machine definition it names and every toolpath record, generates the NC
// program and writes it as pp.nc beside the job file.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expand.h"

namespace engine {

inline constexpr std::int64_t kEngineVersion = 1000002115;

// Lines of the job header (0..32) and the number of items of a record line.
inline constexpr int kJobHeaderLines = 33;
inline constexpr int kRecordItems = 35;

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // no new pp.nc; the reason on stderr
inline constexpr int kExitNewerEngine = 2; // pp.nc written after the version message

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

// Header lines 0..8 into r.E.Job, line 32 into r.E.ElemCount. Throws
// EngineError for a short header or a plane or count that is no integer.
void ReadJobHeader(EngineRun& r);

// One record line (line number `line` of the file, 0-based) into `elem`.
// Throws EngineError for a line with fewer than 35 items or an integer item
// that is no integer, naming the line.
void ParseRecord(std::string_view text, int line, CommaItems& items, TPathElem& elem);

// The first r.E.ElemCount record lines into r.E.ElemList. Throws
// EngineError for a missing record line or a bad record.
void ReadElements(EngineRun& r, const std::vector<std::string_view>& records);
// The same from the record lines of r.E.JobLines (lines 33 on).
void ReadElements(EngineRun& r);

// Empties the NC program, moves the last point far away and starts the
// sequence numbers again at SEQNO.
void ResetOutput(EngineRun& r);

// Expands every element of r.E.ElemList (cycles through their heads)
// between the optional program start and end blocks.
void GenerateProgram(EngineRun& r);

// True when a record names a cycle head (or its type cannot be read).
bool HasCycleHead(const std::vector<std::string_view>& records, int count);

// GenerateProgram for a job without cycle heads, reading each record just
// before it is expanded, so the element list is never held whole.
void GenerateStreaming(EngineRun& r, const std::vector<std::string_view>& records);

// The text of the job file as lines (CR LF, LF or CR end a line).
std::vector<std::string> SplitLines(std::string_view text);

// One run in `folder` (the program folder): temp.pp in, pp.nc out. Messages
// go to `err`, one line per failure. Returns one of the exit codes above.
// pp.nc is written through a temporary file and only when the run succeeds;
// a failed run leaves an old pp.nc untouched.
int EngineMain(const std::string& folder, std::ostream& err);

}  // namespace engine
