// The tests' allocation failures on demand (support/alloc_failure.h): the
// sweeps of other tests trust what it counts and fails, and that a child
// that hangs or aborts is told apart from one that ends.
#include "support/alloc_failure.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace testutil {
namespace {

using namespace std::chrono_literals;

// Where an allocation is kept seen, so the compiler cannot leave it out.
void* volatile seen = nullptr;

// Four allocations in turn, the third on a thread of its own (whose start
// allocates too); the exit code tells which of the four failed (bit i for
// the i-th, from 0).
int FourAllocations(int fd) {
  int failedBits = 0;
  auto one = [&](int bit) {
    try {
      const auto p = std::make_unique<int>(bit);
      seen = p.get();
    } catch (const std::bad_alloc&) {
      failedBits |= 1 << bit;
    }
  };
  one(0);
  one(1);
  std::thread([&] {
    // The nothrow form gives nullptr instead of throwing.
    const std::unique_ptr<char[]> p(new (std::nothrow) char[100]);
    seen = p.get();
    if (!p) failedBits |= 4;
  }).join();
  one(3);
  const char done[] = "done";
  if (::write(fd, done, 4) != 4) return 99;
  return failedBits;
}

TEST(AllocFailure, FailsTheAllocationsAPlanNamesOnEveryThread) {
  if (!AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  // The thread's own start allocates too: count first.
  const ChildRun counting = RunFailingAllocations({}, 20s, FourAllocations);
  ASSERT_TRUE(counting.Reported);
  EXPECT_EQ(counting.Code, 0);
  EXPECT_EQ(counting.Output, "done");
  EXPECT_EQ(counting.Counts.Failed, 0u);
  const std::uint64_t total = counting.Counts.Made;
  ASSERT_GE(total, 4u);
  const ChildRun first = RunFailingAllocations({1, FailMode::Once}, 20s, FourAllocations);
  EXPECT_EQ(first.Code, 1);
  EXPECT_EQ(first.Counts.Made, total);
  EXPECT_EQ(first.Counts.Failed, 1u);
  const ChildRun last = RunFailingAllocations({total, FailMode::Once}, 20s, FourAllocations);
  EXPECT_EQ(last.Code, 8);
  // From the second on the thread cannot start either: the work throws.
  const ChildRun second = RunFailingAllocations({2, FailMode::FromThenOn}, 20s, FourAllocations);
  EXPECT_EQ(second.Code, kWorkThrew);
  EXPECT_TRUE(second.Reported);
  EXPECT_EQ(second.Counts.Failed, second.Counts.Made - 1);
  const ChildRun past = RunFailingAllocations({total + 1, FailMode::FromThenOn}, 20s, FourAllocations);
  EXPECT_EQ(past.Code, 0);
  EXPECT_EQ(past.Counts.Failed, 0u);
}

TEST(AllocFailure, AChildThatHangsOrAbortsIsToldApart) {
  const ChildRun hung = RunFailingAllocations({}, 200ms, [](int) {
    for (;;) ::pause();
    return 0;
  });
  EXPECT_TRUE(hung.TimedOut);
  EXPECT_FALSE(hung.Reported);
  const ChildRun aborted = RunFailingAllocations({}, 20s, [](int) -> int { std::abort(); });
  EXPECT_FALSE(aborted.TimedOut);
  EXPECT_FALSE(aborted.Reported);
  EXPECT_EQ(aborted.Code, 128 + SIGABRT);
  const ChildRun threw = RunFailingAllocations({}, 20s, [](int) -> int { throw std::bad_alloc(); });
  EXPECT_EQ(threw.Code, kWorkThrew);
  EXPECT_TRUE(threw.Reported);
}

// A sweep runs every number both ways until a number is past the work's.
TEST(AllocFailure, ASweepRunsEveryNumberBothWays) {
  if (!AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  std::vector<std::string> plans;
  const std::size_t runs = SweepAllocations([&](const AllocPlan& plan) {
    plans.push_back(Describe(plan));
    return RunFailingAllocations(plan, 20s, [](int) {
      std::vector<std::unique_ptr<int>> three;
      for (int i = 0; i < 3; ++i) three.push_back(std::make_unique<int>(i));
      seen = three.data();
      return 0;
    });
  });
  EXPECT_EQ(runs, plans.size());
  ASSERT_GE(plans.size(), 9u);
  EXPECT_EQ(plans[0], "no allocation failing");
  EXPECT_EQ(plans[1], "allocation 1 failing once");
  EXPECT_EQ(plans[2], "allocations 1 on failing");
  // The last pair is the first past the work's allocations.
  EXPECT_EQ(plans.size() % 2, 1u);
}

}  // namespace
}  // namespace testutil
