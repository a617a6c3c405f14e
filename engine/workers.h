// The helper threads of the record feed: one reads the job's record lines
// ahead of the expansion and one parses them. The expansion's thread only
// takes the results; every error a helper meets is thrown on that thread,
// at the point where the same work done in line would have thrown it.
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

}  // namespace engine
