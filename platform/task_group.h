#pragma once
// Work on other threads: a group of tasks started together and waited for
// together, optionally on the threads of a pool that outlives the group.
//
// Every task starts at once, on a thread of its own: on an idle thread of
// the pool when it has one, else on a new thread (which a pool then keeps
// for later groups). No task ever waits for another to end before it
// starts, so tasks that wait on each other (a reader, its parsers and a
// writer handing work along) never deadlock, whatever the pool's size.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// The processors this process may run on (its CPU set, which can be fewer
// than the machine has), at least 1.
int ProcessorCount();

// Threads kept between groups, so that a caller that runs work often makes
// no thread per call. Destroying the pool waits for the tasks running on
// it; a group that uses a pool must be waited for before the pool goes.
class TaskPool {
 public:
  TaskPool() = default;
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  ~TaskPool();

 private:
  friend class TaskGroup;
  struct Job {
    std::function<void()> Work;
    std::function<void()> Done;  // after Work, once the thread is idle again
  };
  // Starts `job` on an idle thread, else on a new one. Throws
  // std::system_error when no thread can be made and std::bad_alloc when
  // memory runs out; the job is then not queued (a thread made on the way
  // stays, idle).
  void Start(Job job);
  void Serve();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;  // threads not running a task, queued jobs included
  bool quit_ = false;
};

// Tasks run on other threads and waited for. Without a pool each task runs
// on a thread the group makes (reused by a later task once it is idle),
// all of them ended by Wait. Run and Wait are the owner's, called from one
// thread.
class TaskGroup {
 public:
  explicit TaskGroup(TaskPool* pool = nullptr);
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  // Waits for the tasks; an exception one of them threw is dropped.
  ~TaskGroup();

  // Starts `task` (a callable taken as a std::function<void()>). False
  // when it cannot be started: no thread can be made (std::system_error)
  // or the memory to start it cannot be had (std::bad_alloc, the task's
  // copy into the group included). The task is then not run and the group
  // is as it was, so the caller does the work itself. Anything else the
  // task's copy throws passes on.
  template <class Task>
  [[nodiscard]] bool Run(Task&& task) {
    try {
      Start(std::function<void()>(std::forward<Task>(task)));
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    return false;
  }
  // Waits until every task started has ended, then throws the exception
  // of the earliest started task that threw, if any. The group can run
  // tasks again afterwards.
  void Wait();

 private:
  struct State {
    std::mutex Lock;
    std::condition_variable Ended;
    std::size_t Running = 0;
    std::size_t Started = 0;
    std::size_t FailedTask = 0;  // start number of Error's task
    std::exception_ptr Error;
  };
  // Run's work: throws, the group as it was, when the task cannot start.
  void Start(std::function<void()>&& task);
  void WaitAll();

  TaskPool* pool_;
  std::optional<TaskPool> own_;  // the group's threads without a pool
  std::shared_ptr<State> state_;
};

}  // namespace platform
