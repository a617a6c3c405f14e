#include "platform/task_group.h"

#include <sched.h>

#include <utility>

namespace platform {

int ProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

TaskPool::~TaskPool() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void TaskPool::Start(Job job) {
  {
    std::lock_guard<std::mutex> lock(lock_);
    // Every queued job has an idle thread of its own on the way to it.
    if (idle_ <= queue_.size()) {
      threads_.emplace_back([this] { Serve(); });
      ++idle_;
    }
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void TaskPool::Serve() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    --idle_;
    lock.unlock();
    job.Work();
    job.Work = nullptr;  // what the task holds goes before its end is told
    lock.lock();
    // Idle before the group hears of the end, so that the group's next
    // task can have this thread.
    ++idle_;
    lock.unlock();
    job.Done();
    job.Done = nullptr;
    lock.lock();
  }
}

TaskGroup::TaskGroup(TaskPool* pool) : pool_(pool), state_(std::make_shared<State>()) {}

TaskGroup::~TaskGroup() {
  WaitAll();
  own_.reset();
}

void TaskGroup::Start(std::function<void()>&& task) {
  TaskPool* pool = pool_;
  if (!pool) {
    if (!own_) own_.emplace();
    pool = &*own_;
  }
  // Only the group's owner starts tasks and ends the count of starts, so
  // the number is the one counted below.
  std::size_t number = 0;
  {
    std::lock_guard<std::mutex> lock(state_->Lock);
    number = state_->Started;
  }
  // Everything the job needs is made before the task is counted.
  TaskPool::Job job;
  job.Work = [state = state_, number, task = std::move(task)] {
    try {
      task();
    } catch (...) {
      std::lock_guard<std::mutex> lock(state->Lock);
      if (!state->Error || number < state->FailedTask) {
        state->Error = std::current_exception();
        state->FailedTask = number;
      }
    }
  };
  // Told under the lock: the group may be gone as soon as Wait sees the
  // count reach zero, its state only kept alive by this job.
  job.Done = [state = state_] {
    std::lock_guard<std::mutex> lock(state->Lock);
    --state->Running;
    state->Ended.notify_all();
  };
  // Counted before the pool has it, as it may end at once; taken back when
  // the pool could not take it, which then runs nothing of it.
  {
    std::lock_guard<std::mutex> lock(state_->Lock);
    ++state_->Started;
    ++state_->Running;
  }
  try {
    pool->Start(std::move(job));
  } catch (...) {
    std::lock_guard<std::mutex> lock(state_->Lock);
    --state_->Running;
    --state_->Started;
    throw;
  }
}

void TaskGroup::WaitAll() {
  std::unique_lock<std::mutex> lock(state_->Lock);
  state_->Ended.wait(lock, [&] { return state_->Running == 0; });
}

void TaskGroup::Wait() {
  WaitAll();
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> lock(state_->Lock);
    error = std::exchange(state_->Error, nullptr);
    state_->Started = 0;
  }
  // The group's own threads end with the tasks.
  own_.reset();
  if (error) std::rethrow_exception(error);
}

}  // namespace platform
