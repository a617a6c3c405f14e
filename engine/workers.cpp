#include "engine/workers.h"

namespace engine {
namespace {

// The feed's reading thread: fills the batches in turn with record lines,
// each as soon as the expansion gave it back, and stops after the last
// record or the first error, which travels in the batch of the line that
// caused it.
void ReadRecords(RecordFeed& f) {
  JobFile& job = *f.Job;
  std::string_view text;
  std::size_t record = 0;
  for (std::size_t b = 0; record < f.Total; b = (b + 1) % kFeedBatches) {
    ElementBatch& batch = f.Batches[b];
    {
      std::unique_lock<std::mutex> lock(f.Lock);
      f.Freed.wait(lock, [&] { return f.Quit || batch.State == BatchState::Free; });
      if (f.Quit) return;
    }
    batch.First = record;
    batch.Text.clear();
    batch.Ends.clear();
    batch.ReadError = nullptr;
    try {
      while (batch.Ends.size() < kFeedBatchElements && record < f.Total) {
        if (!NextRecord(job, text)) ThrowJobChanged();
        batch.Text.append(text);
        batch.Ends.push_back(batch.Text.size());
        ++record;
      }
    } catch (...) {
      batch.ReadError = std::current_exception();
    }
    const bool failed = batch.ReadError != nullptr;
    {
      std::lock_guard<std::mutex> lock(f.Lock);
      batch.State = BatchState::Read;
    }
    f.LinesRead.notify_all();
    if (failed) return;
  }
}

// The feed's parser: parses the batches in turn as the reader fills them.
// A batch's error is its first bad record's, else what stopped the reading
// after its lines. Stops after the reader's last batch or when the feed is
// stopped.
void ParseRecords(RecordFeed& f) {
  CommaItems items;
  for (std::size_t b = 0;; b = (b + 1) % kFeedBatches) {
    ElementBatch& batch = f.Batches[b];
    {
      std::unique_lock<std::mutex> lock(f.Lock);
      f.LinesRead.wait(lock, [&] { return f.Quit || batch.State == BatchState::Read; });
      if (f.Quit) return;
    }
    batch.Count = 0;
    batch.Error = nullptr;
    try {
      if (batch.Elems.empty()) batch.Elems.resize(kFeedBatchElements);
      std::size_t start = 0;
      for (const std::size_t end : batch.Ends) {
        const std::string_view text(batch.Text.data() + start, end - start);
        ParseRecord(text, kJobHeaderLines + int(batch.First + batch.Count), items, batch.Elems[batch.Count]);
        ++batch.Count;
        start = end;
      }
      batch.Error = batch.ReadError;
    } catch (...) {
      batch.Error = std::current_exception();
    }
    const bool last = batch.ReadError != nullptr || batch.First + batch.Ends.size() >= f.Total;
    {
      std::lock_guard<std::mutex> lock(f.Lock);
      batch.State = BatchState::Parsed;
    }
    f.Parsed.notify_one();
    if (last) return;
  }
}

}  // namespace

RecordFeed::~RecordFeed() {
  // A thread's failure past its batches is no longer anyone's to hear.
  try {
    StopFeed(*this);
  } catch (...) {
  }
}

void StartFeed(RecordFeed& f, JobFile& job, std::size_t count) {
  StopFeed(f);
  f.Job = &job;
  f.Total = count;
  f.Quit = false;
  for (ElementBatch& b : f.Batches) b.State = BatchState::Free;
  f.Current = f.Pos = f.Given = 0;
  f.Holding = false;
  if (count == 0) return;
  try {
    f.Threads.Run([&f] { ParseRecords(f); });
    f.Threads.Run([&f] { ReadRecords(f); });
  } catch (...) {
    StopFeed(f);
    throw;
  }
}

TPathElem& NextElement(RecordFeed& f) {
  for (;;) {
    if (f.Holding) {
      ElementBatch& b = f.Batches[f.Current];
      if (f.Pos < b.Count) {
        ++f.Given;
        return b.Elems[f.Pos++];
      }
      if (b.Error) std::rethrow_exception(b.Error);
      {
        std::lock_guard<std::mutex> lock(f.Lock);
        b.State = BatchState::Free;
      }
      f.Freed.notify_one();
      f.Current = (f.Current + 1) % kFeedBatches;
      f.Pos = 0;
      f.Holding = false;
    }
    // Past the last record the threads fill nothing more.
    if (f.Given >= f.Total) ThrowJobChanged();
    std::unique_lock<std::mutex> lock(f.Lock);
    f.Parsed.wait(lock, [&] { return f.Batches[f.Current].State == BatchState::Parsed; });
    f.Holding = true;
  }
}

void StopFeed(RecordFeed& f) {
  {
    std::lock_guard<std::mutex> lock(f.Lock);
    f.Quit = true;
  }
  f.Freed.notify_all();
  f.LinesRead.notify_all();
  f.Threads.Wait();
  f.Total = f.Given;
}

}  // namespace engine
