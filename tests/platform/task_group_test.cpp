#include "platform/task_group.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/alloc_failure.h"

namespace platform {
namespace {

// The threads tasks ran on.
struct ThreadsSeen {
  std::mutex Lock;
  std::set<std::thread::id> Ids;
};

// `count` tasks that each wait until all of them run: they end only when
// every one has a thread at the same time.
void RunMeetingTasks(TaskGroup& group, std::latch& meeting, std::atomic<int>& ended, int count,
                     ThreadsSeen* seen = nullptr) {
  for (int i = 0; i < count; ++i)
    EXPECT_TRUE(group.Run([&meeting, &ended, seen] {
      if (seen) {
        std::lock_guard<std::mutex> hold(seen->Lock);
        seen->Ids.insert(std::this_thread::get_id());
      }
      meeting.arrive_and_wait();
      ++ended;
    }));
}

TEST(TaskGroup, TasksThatWaitOnEachOtherAllRunWithOrWithoutAPool) {
  for (const bool withPool : {false, true}) {
    SCOPED_TRACE(withPool ? "pool" : "own threads");
    TaskPool pool;
    TaskGroup group(withPool ? &pool : nullptr);
    std::latch meeting(6);
    std::atomic<int> ended = 0;
    RunMeetingTasks(group, meeting, ended, 6);
    group.Wait();
    EXPECT_EQ(ended.load(), 6);
  }
}

TEST(TaskGroup, APoolReusesIdleThreadsAndGrowsOnlyForTasksThatRunTogether) {
  TaskPool pool;
  ThreadsSeen seen;
  for (int round = 0; round < 3; ++round) {
    TaskGroup group(&pool);
    std::latch meeting(4);
    std::atomic<int> ended = 0;
    RunMeetingTasks(group, meeting, ended, 4, &seen);
    group.Wait();
    EXPECT_EQ(ended.load(), 4);
    EXPECT_EQ(seen.Ids.size(), 4u) << "round " << round;
  }
  // Two groups at once on one pool, the tasks of one waiting for the
  // other's: the pool takes the four it has and makes two more.
  TaskGroup a(&pool), b(&pool);
  std::latch meeting(6);
  std::atomic<int> ended = 0;
  RunMeetingTasks(a, meeting, ended, 3, &seen);
  RunMeetingTasks(b, meeting, ended, 3, &seen);
  a.Wait();
  b.Wait();
  EXPECT_EQ(ended.load(), 6);
  EXPECT_EQ(seen.Ids.size(), 6u);
}

TEST(TaskGroup, WaitThrowsTheEarliestStartedTasksExceptionAfterAllHaveEnded) {
  for (const bool withPool : {false, true}) {
    SCOPED_TRACE(withPool ? "pool" : "own threads");
    TaskPool pool;
    TaskGroup group(withPool ? &pool : nullptr);
    std::latch laterThrew(1);
    std::atomic<int> ended = 0;
    EXPECT_TRUE(group.Run([&] { ++ended; }));
    // Task 1 throws only after task 3 has thrown.
    EXPECT_TRUE(group.Run([&] {
      laterThrew.wait();
      ++ended;
      throw std::runtime_error("task 1");
    }));
    EXPECT_TRUE(group.Run([&] { ++ended; }));
    EXPECT_TRUE(group.Run([&] {
      ++ended;
      laterThrew.count_down();
      throw std::runtime_error("task 3");
    }));
    try {
      group.Wait();
      ADD_FAILURE() << "Wait did not throw";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "task 1");
    }
    EXPECT_EQ(ended.load(), 4);
    // The error was given once; the group runs tasks again.
    EXPECT_TRUE(group.Run([&] { ++ended; }));
    EXPECT_NO_THROW(group.Wait());
    EXPECT_EQ(ended.load(), 5);
  }
}

TEST(TaskGroup, DestroyingAGroupWaitsForItsTasksAndDropsTheirErrors) {
  std::atomic<bool> done = false;
  std::latch go(1);
  {
    TaskGroup group;
    EXPECT_TRUE(group.Run([&] {
      go.wait();
      done = true;
    }));
    EXPECT_TRUE(group.Run([] { throw std::runtime_error("dropped"); }));
    go.count_down();
  }
  EXPECT_TRUE(done.load());
}

TEST(TaskGroup, WaitWithNoTasksReturnsAtOnce) {
  TaskGroup group;
  EXPECT_NO_THROW(group.Wait());
  TaskPool pool;
  TaskGroup pooled(&pool);
  EXPECT_NO_THROW(pooled.Wait());
}

// Whatever allocation of a start fails, Run says so and leaves the group
// as it was: the task never runs, Wait returns (a task counted but never
// started would keep it waiting for ever) and the next task runs. Each
// number in a child process, with a time limit.
TEST(TaskGroup, ATaskThatCannotBeStartedLeavesTheGroupAsItWas) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  using namespace std::chrono_literals;
  for (const bool withPool : {false, true}) {
    SCOPED_TRACE(withPool ? "pool" : "own threads");
    testutil::SweepAllocations([&](const testutil::AllocPlan& plan) {
      // Neither holds a thread yet, so the child has them whole.
      TaskPool pool;
      TaskGroup group(withPool ? &pool : nullptr);
      // Bit 0: the first task started, 1: it ran, 2: the next one ran.
      const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int) {
        std::atomic<int> ran = 0;
        const bool started = group.Run([&] { ran += 1; });
        testutil::DisarmAllocations();
        group.Wait();
        const bool next = group.Run([&] { ran += 2; });
        group.Wait();
        return int(started) | (ran & 1) << 1 | int(next && (ran & 2)) << 2;
      });
      const std::string where = testutil::Describe(plan);
      EXPECT_FALSE(run.TimedOut) << where;
      EXPECT_TRUE(run.Code == 0b111 || run.Code == 0b100) << where << ": " << run.Code;
      return run;
    });
  }
}

// The count follows the processor set, not the machine: a thread held to
// one processor sees one.
TEST(ProcessorCount, IsTheProcessorSetsSize) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(ProcessorCount(), CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int held = ProcessorCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(held, 1);
}

}  // namespace
}  // namespace platform
