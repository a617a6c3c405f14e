// The job file temp.pp: its header, its record lines read in two passes
// over the open file, and each record parsed into a toolpath element.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_run.h"
#include "engine/job_layout.h"
#include "platform/files.h"
#include "platform/words.h"

namespace engine {

// Lines of the job header (0..32) and the number of items of a record line.
inline constexpr int kJobHeaderLines = jobfile::kHeaderLines;
inline constexpr int kRecordItems = jobfile::kRecordItems;

// "TRUE" or "1" after upper-casing and trimming.
bool StrToBool(std::string_view text);

// The items of a record line, as views into the line (or into Unquoted for
// a quoted item holding doubled quotes).
struct CommaItems {
  std::vector<std::string_view> Items;
  std::deque<std::string> Unquoted;
};

// Splits a record line into at most `maxItems` items: separated by commas;
// an item in double quotes may hold commas and blanks ("" inside it stands
// for one quote); outside quotes a blank separates items too.
void SplitCommaItems(std::string_view line, CommaItems& out, std::size_t maxItems = SIZE_MAX);

// The job file, read in two passes over the open file and never held
// whole. ScanJob (pass 1) reads the header lines, counts the record lines,
// checks whether the whole file is valid UTF-8 (else it is read as
// Windows-1252, as every line then is) and finds the first record that names
// a cycle head. RewindToRecords and NextRecord (pass 2) give the record
// lines again, decoded.
struct JobFile {
  explicit JobFile(std::size_t bufferBytes = platform::kLineBufferBytes,
                   std::size_t maxLineBytes = platform::kMaxLineBytes)
      : Reader(bufferBytes, maxLineBytes, platform::kSwedishFailureWords), MaxLineBytes(maxLineBytes) {}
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

// Header lines 0..8 into r.E.Job, line 32 into r.E.ElemCount. Throws
// EngineError for a short header or a plane or count that is no integer.
void ReadJobHeader(EngineRun& r);

// One record line (line number `line` of the file, 0-based) into `elem`.
// Throws EngineError for a line with fewer than 35 items or an integer item
// that is no integer, naming the line.
void ParseRecord(std::string_view text, int line, CommaItems& items, TPathElem& elem);

// Throws EngineError when the job holds fewer than r.E.ElemCount record
// lines (`recordLines`).
void CheckRecordCount(const Engine& e, std::size_t recordLines);

// True for the types of a cycle head (50, 55, 80, 83).
bool IsCycleHead(int type);
// True when a record names a cycle head or its type (item 3) cannot be read.
bool NamesCycleHead(std::string_view record, CommaItems& items);
// True when one of the first `count` records of the scanned job names a
// cycle head (or its type cannot be read).
bool HasCycleHead(const JobFile& job, int count);

}  // namespace engine
