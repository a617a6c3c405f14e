#include "engine/workers.h"

#include "engine/driver.h"

namespace engine {
namespace {

// The feed's thread: fills the batches in turn, each as soon as the
// expansion gave it back, and stops after the last record or the first
// error, which travels in the batch of the record that caused it.
void FeedRecords(RecordFeed& f) {
  JobFile& job = *f.Job;
  CommaItems items;
  std::string_view text;
  std::size_t record = 0;
  for (std::size_t b = 0; record < f.Total; b = (b + 1) % kFeedBatches) {
    ElementBatch& batch = f.Batches[b];
    {
      std::unique_lock<std::mutex> lock(f.Lock);
      f.Emptied.wait(lock, [&] { return f.Quit || !batch.Ready; });
      if (f.Quit) return;
    }
    if (batch.Elems.empty()) batch.Elems.resize(kFeedBatchElements);
    batch.Count = 0;
    batch.Error = nullptr;
    try {
      while (batch.Count < kFeedBatchElements && record < f.Total) {
        if (!NextRecord(job, text)) ThrowJobChanged();
        ParseRecord(text, kJobHeaderLines + int(record), items, batch.Elems[batch.Count]);
        ++batch.Count;
        ++record;
      }
    } catch (...) {
      batch.Error = std::current_exception();
    }
    const bool failed = batch.Error != nullptr;
    {
      std::lock_guard<std::mutex> lock(f.Lock);
      batch.Ready = true;
    }
    f.Filled.notify_one();
    if (failed) return;
  }
}

void WriteChunks(ProgramWriter& w) {
  std::unique_lock<std::mutex> lock(w.Lock);
  for (;;) {
    w.Wake.wait(lock, [&] { return w.Busy || w.Quit; });
    if (!w.Busy) return;
    lock.unlock();
    std::string error;
    const bool ok = w.File->Append(w.Chunk, &error);
    w.Chunk.clear();
    lock.lock();
    if (!ok && w.Error.empty()) w.Error = error.empty() ? "cannot write the program" : error;
    w.Busy = false;
    w.Wake.notify_all();
  }
}

// Waits for the chunk in writing; the lock is held on return.
void WaitIdle(ProgramWriter& w, std::unique_lock<std::mutex>& lock) {
  w.Wake.wait(lock, [&] { return !w.Busy; });
}

}  // namespace

RecordFeed::~RecordFeed() { StopFeed(*this); }

void StartFeed(RecordFeed& f, JobFile& job, std::size_t count) {
  StopFeed(f);
  f.Job = &job;
  f.Total = count;
  f.Quit = false;
  for (ElementBatch& b : f.Batches) b.Ready = false;
  f.Current = f.Pos = f.Given = 0;
  f.Holding = false;
  if (count > 0) f.Thread = std::thread(FeedRecords, std::ref(f));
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
        b.Ready = false;
      }
      f.Emptied.notify_one();
      f.Current = (f.Current + 1) % kFeedBatches;
      f.Pos = 0;
      f.Holding = false;
    }
    // Past the last record the thread fills nothing more.
    if (f.Given >= f.Total) ThrowJobChanged();
    std::unique_lock<std::mutex> lock(f.Lock);
    f.Filled.wait(lock, [&] { return f.Batches[f.Current].Ready; });
    f.Holding = true;
  }
}

void StopFeed(RecordFeed& f) {
  {
    std::lock_guard<std::mutex> lock(f.Lock);
    f.Quit = true;
  }
  f.Emptied.notify_all();
  if (f.Thread.joinable()) f.Thread.join();
  f.Total = f.Given;
}

ProgramWriter::~ProgramWriter() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    Quit = true;
  }
  Wake.notify_all();
  if (Thread.joinable()) Thread.join();
}

void HandOver(ProgramWriter& w, platform::AtomicFileWriter& file, std::string& text) {
  if (!WriterStarted(w)) {
    w.File = &file;
    w.Quit = false;
    w.Thread = std::thread(WriteChunks, std::ref(w));
  }
  {
    std::unique_lock<std::mutex> lock(w.Lock);
    WaitIdle(w, lock);
    if (!w.Error.empty()) throw EngineError(w.Error);
    // The written chunk's buffer, emptied, gathers the next one.
    w.Chunk.swap(text);
    w.Busy = true;
  }
  w.Wake.notify_all();
}

void FinishWriting(ProgramWriter& w) {
  if (!WriterStarted(w)) return;
  std::string error;
  {
    std::unique_lock<std::mutex> lock(w.Lock);
    WaitIdle(w, lock);
    w.Quit = true;
    error = w.Error;
  }
  w.Wake.notify_all();
  w.Thread.join();
  if (!error.empty()) throw EngineError(error);
}

}  // namespace engine
