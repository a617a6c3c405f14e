#include "engine/workers.h"

namespace engine {
namespace {

// Ends the feed after a helper failed outside the work of a batch: the
// expansion hears of it when it next waits.
void FailFeed(RecordFeed& f) {
  {
    std::lock_guard<std::mutex> lock(f.Lock);
    if (!f.Failure) f.Failure = std::current_exception();
    f.Quit = true;
  }
  f.Freed.notify_all();
  f.LinesRead.notify_all();
  f.Parsed.notify_all();
}

// Line `record` of the feed (0-based after the header) into `elem`.
void ParseFed(RecordFeed& f, std::string_view text, std::size_t record, CommaItems& items, TPathElem& elem) {
  if (f.Seams && f.Seams->BeforeParse) f.Seams->BeforeParse(record);
  ParseRecord(text, kJobHeaderLines + int(record), items, elem);
}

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
    if (batch.Text.capacity() > 2 * kFeedBatchBytes) batch.Text.shrink_to_fit();
    batch.Ends.clear();
    batch.ReadError = nullptr;
    try {
      while (batch.Ends.size() < kFeedBatchElements && batch.Text.size() < kFeedBatchBytes && record < f.Total) {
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
        ParseFed(f, text, batch.First + batch.Count, items, batch.Elems[batch.Count]);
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

// Runs the helper `work` of the feed, which fails the feed when it throws.
void Guarded(RecordFeed& f, void (*work)(RecordFeed&)) {
  try {
    work(f);
  } catch (...) {
    FailFeed(f);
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

void StartFeed(RecordFeed& f, JobFile& job, std::size_t count, RunSeams* seams) {
  StopFeed(f);
  f.Job = &job;
  f.Seams = seams;
  f.Total = count;
  f.Quit = false;
  f.Failure = nullptr;
  for (ElementBatch& b : f.Batches) b.State = BatchState::Free;
  f.Current = f.Pos = f.Given = 0;
  f.Holding = false;
  f.InLine = false;
  if (count == 0) return;
  // The parser first: the reader fills nothing that no one parses. When
  // either cannot start, the records are read and parsed in line.
  f.InLine = !StartHelper(
                 f.Threads, [&f] { Guarded(f, ParseRecords); }, seams) ||
             !StartHelper(
                 f.Threads, [&f] { Guarded(f, ReadRecords); }, seams);
  if (f.InLine) {
    StopFeed(f);
    f.Total = count;
    f.InLine = true;
  }
}

TPathElem& NextElement(RecordFeed& f) {
  if (f.InLine) {
    // Past the last record nothing more is read.
    std::string_view text;
    if (f.Given >= f.Total || !NextRecord(*f.Job, text)) ThrowJobChanged();
    ParseFed(f, text, f.Given, f.Items, f.Elem);
    ++f.Given;
    return f.Elem;
  }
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
    f.Parsed.wait(lock, [&] { return f.Failure || f.Batches[f.Current].State == BatchState::Parsed; });
    if (f.Batches[f.Current].State != BatchState::Parsed) std::rethrow_exception(f.Failure);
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
  f.InLine = false;
}

}  // namespace engine
