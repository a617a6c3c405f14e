// The helper threads of a run: pass 1 beside the run, and the record
// feed's two, one reading the job's record lines ahead of the expansion and
// one parsing them. The expansion's thread only takes the results; every
// error a helper meets is thrown on that thread, at the point where the
// same work done in line would have thrown it. Work whose thread cannot be
// started runs on the calling thread, in line, with the same outcome.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/jobfile.h"
#include "engine/records.h"
#include "platform/task_group.h"

namespace engine {

// What a test sets off in the helpers of a run, and learns of the run.
struct RunSeams {
  // No helper thread can be started, as when the system has none to give.
  bool NoThreads = false;
  // Called before record `record` (0-based) is parsed, on the thread that
  // parses it; what it throws is a failure of that work.
  std::function<void(std::size_t record)> BeforeParse;
  // Filled by the run: the helper threads started, and whether its outcome
  // was that of the run beside pass 1.
  int ThreadsStarted = 0;
  bool OverlapTaken = false;
};

// Starts `task` in `group` on a thread of its own; false when it cannot
// be started, for want of a thread or of memory (the task is then not run).
template <class Task>
bool StartHelper(platform::TaskGroup& group, Task&& task, RunSeams* seams) {
  if ((seams && seams->NoThreads) || !group.Run(std::forward<Task>(task))) return false;
  if (seams) ++seams->ThreadsStarted;
  return true;
}

// Records per batch, the bytes of record lines after which a batch ends
// before that, and batches in flight between the threads. A batch's text
// that grew past twice the budget (a line longer than the budget) is given
// back before the batch is filled again.
inline constexpr std::size_t kFeedBatchElements = 1024;
inline constexpr std::size_t kFeedBatchBytes = 256u << 10;
inline constexpr std::size_t kFeedBatches = 12;

// A batch goes Free -> Read (by the reader) -> Parsed (by the parser) and,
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
// their own, or in line when those cannot be started. Destroying the feed
// stops and joins its threads.
struct RecordFeed {
  RecordFeed() = default;
  RecordFeed(const RecordFeed&) = delete;
  RecordFeed& operator=(const RecordFeed&) = delete;
  ~RecordFeed();

  JobFile* Job = nullptr;
  RunSeams* Seams = nullptr;
  std::size_t Total = 0;  // records to give
  std::array<ElementBatch, kFeedBatches> Batches;
  std::mutex Lock;
  std::condition_variable Freed, LinesRead, Parsed;
  bool Quit = false;
  std::exception_ptr Failure;   // a helper failed outside its batches
  platform::TaskGroup Threads;  // the reader and the parser
  // The expansion's side.
  std::size_t Current = 0, Pos = 0, Given = 0;
  bool Holding = false;
  // Reading and parsing in line, without the threads.
  bool InLine = false;
  CommaItems Items;
  TPathElem Elem;
};

// Starts reading the next `count` record lines of `job` (after
// RewindToRecords) as file lines kJobHeaderLines onwards. The feed reads
// `job` alone until it is stopped.
void StartFeed(RecordFeed& feed, JobFile& job, std::size_t count, RunSeams* seams = nullptr);
// The next element, the feed's until the next call. Throws what NextRecord
// and ParseRecord throw for that record, or EngineError when the file ends
// before it.
TPathElem& NextElement(RecordFeed& feed);
// Stops the threads and waits for them; the feed gives nothing more.
void StopFeed(RecordFeed& feed);

}  // namespace engine
