// The helper threads of a run: one reads the job's record lines ahead of
// the expansion and one parses them; one more writes the program text
// behind it. The expansion's thread only hands work over and takes
// results; every error a helper meets is thrown on that thread, at the
// point where the same work done in line would have thrown it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/jobfile.h"
#include "engine/records.h"
#include "platform/files.h"
#include "platform/task_group.h"

namespace engine {

// Records per batch and batches in flight between the threads.
inline constexpr std::size_t kFeedBatchElements = 1024;
inline constexpr std::size_t kFeedBatches = 12;

// A batch goes Free -> Read (by the reader) -> Parsed (by its parser) and,
// once the expansion has taken its elements, Free again.
enum class BatchState { Free, Read, Parsed };

struct ElementBatch {
  // The reader's part.
  std::size_t First = 0;          // record index of the first line
  std::string Text;               // the lines back to back, reused
  std::vector<std::size_t> Ends;  // each line's end in Text
  std::exception_ptr ReadError;   // the reading stopped after the lines
  // The parser's part.
  std::vector<TPathElem> Elems;  // kFeedBatchElements, reused
  std::size_t Count = 0;         // elements filled
  std::exception_ptr Error;      // thrown after the Count elements
  BatchState State = BatchState::Free;
};

// The record lines of pass 2 as elements, read and parsed on threads of
// their own. Destroying the feed stops and joins its threads.
struct RecordFeed {
  RecordFeed() = default;
  RecordFeed(const RecordFeed&) = delete;
  RecordFeed& operator=(const RecordFeed&) = delete;
  ~RecordFeed();

  JobFile* Job = nullptr;
  std::size_t Total = 0;  // records to give
  std::array<ElementBatch, kFeedBatches> Batches;
  std::mutex Lock;
  std::condition_variable Freed, LinesRead, Parsed;
  bool Quit = false;
  platform::TaskGroup Threads;  // the reader and the parser
  // The expansion's side.
  std::size_t Current = 0, Pos = 0, Given = 0;
  bool Holding = false;
};

// Starts reading the next `count` record lines of `job` (after
// RewindToRecords) as file lines kJobHeaderLines onwards. The feed reads
// `job` alone until it is stopped.
void StartFeed(RecordFeed& feed, JobFile& job, std::size_t count);
// The next element, the feed's until the next call. Throws what NextRecord
// and ParseRecord throw for that record, or EngineError when the file ends
// before it.
TPathElem& NextElement(RecordFeed& feed);
// Stops the threads and waits for them; the feed gives nothing more.
void StopFeed(RecordFeed& feed);

// The chunks of program text on their way to a file, written on a thread of
// its own while the next chunk gathers. Destroying it stops and joins its
// thread (declare it after the file it writes to).
struct ProgramWriter {
  ProgramWriter() = default;
  ProgramWriter(const ProgramWriter&) = delete;
  ProgramWriter& operator=(const ProgramWriter&) = delete;
  ~ProgramWriter();

  platform::AtomicFileWriter* File = nullptr;
  std::string Chunk;  // being written while Busy
  bool Busy = false;
  bool Quit = false;
  std::string Error;  // the first write that failed; nothing is written after it
  std::mutex Lock;
  std::condition_variable Wake;
  bool Started = false;  // its thread runs
  platform::TaskGroup Thread;
};

// True once the writer has taken a chunk: the file is then its own until
// FinishWriting.
inline bool WriterStarted(const ProgramWriter& w) { return w.Started; }
// Hands `text` over to be appended to the open `file` and gives it back
// empty. Waits while the chunk before is still being written; throws
// EngineError when a chunk handed over earlier could not be written.
void HandOver(ProgramWriter& w, platform::AtomicFileWriter& file, std::string& text);
// Waits until every chunk is written and stops the thread; throws
// EngineError when one could not be written.
void FinishWriting(ProgramWriter& w);

}  // namespace engine
