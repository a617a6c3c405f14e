#include "platform/task_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// `count` tasks that each wait until all of them run: they end only when
// every one has a thread at the same time.
void RunMeetingTasks(TaskGroup& group, std::latch& meeting, std::atomic<int>& ended, int count) {
  for (int i = 0; i < count; ++i)
    group.Run([&] {
      meeting.arrive_and_wait();
      ++ended;
    });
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
  for (int round = 0; round < 3; ++round) {
    TaskGroup group(&pool);
    std::latch meeting(4);
    std::atomic<int> ended = 0;
    RunMeetingTasks(group, meeting, ended, 4);
    group.Wait();
    EXPECT_EQ(ended.load(), 4);
    EXPECT_EQ(pool.Threads(), 4u) << "round " << round;
  }
  // Two groups at once on one pool, the tasks of one waiting for the
  // other's: the pool takes the four it has and makes two more.
  TaskGroup a(&pool), b(&pool);
  std::latch meeting(6);
  std::atomic<int> ended = 0;
  RunMeetingTasks(a, meeting, ended, 3);
  RunMeetingTasks(b, meeting, ended, 3);
  a.Wait();
  b.Wait();
  EXPECT_EQ(ended.load(), 6);
  EXPECT_EQ(pool.Threads(), 6u);
}

TEST(TaskGroup, WaitThrowsTheEarliestStartedTasksExceptionAfterAllHaveEnded) {
  for (const bool withPool : {false, true}) {
    SCOPED_TRACE(withPool ? "pool" : "own threads");
    TaskPool pool;
    TaskGroup group(withPool ? &pool : nullptr);
    std::latch laterThrew(1);
    std::atomic<int> ended = 0;
    group.Run([&] { ++ended; });
    // Task 1 throws only after task 3 has thrown.
    group.Run([&] {
      laterThrew.wait();
      ++ended;
      throw std::runtime_error("task 1");
    });
    group.Run([&] { ++ended; });
    group.Run([&] {
      ++ended;
      laterThrew.count_down();
      throw std::runtime_error("task 3");
    });
    try {
      group.Wait();
      ADD_FAILURE() << "Wait did not throw";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "task 1");
    }
    EXPECT_EQ(ended.load(), 4);
    // The error was given once; the group runs tasks again.
    group.Run([&] { ++ended; });
    EXPECT_NO_THROW(group.Wait());
    EXPECT_EQ(ended.load(), 5);
  }
}

TEST(TaskGroup, DestroyingAGroupWaitsForItsTasksAndDropsTheirErrors) {
  std::atomic<bool> done = false;
  std::latch go(1);
  {
    TaskGroup group;
    group.Run([&] {
      go.wait();
      done = true;
    });
    group.Run([] { throw std::runtime_error("dropped"); });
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
  EXPECT_EQ(pool.Threads(), 0u);
}

}  // namespace
}  // namespace platform
