#pragma once
// Allocation failures on demand, for tests of what code does when memory
// runs out.
//
// A test executable linked with the object library test_alloc_failure
// (tests/CMakeLists.txt) has every form of the global operator new and
// delete replaced by ones over malloc and free (see below for the address
// sanitizer). While a plan is armed they
// count the allocations of every thread of the process (one atomic counter)
// and fail those the plan names: std::bad_alloc is thrown, or the nothrow
// forms give nullptr. Disarmed they cost one atomic load. Only operator new
// fails; malloc itself (the C library's own uses, a thrown exception's
// memory) never does.
//
// A fault can hang or abort the code under test, so a plan is best run in
// a child process with a time limit (RunFailingAllocations) and every
// allocation number swept in turn (SweepAllocations). fork() copies only
// the calling thread: whatever the work runs on threads (a task pool, a
// program object holding one) must be made inside the work, in the child.
//
// Under AddressSanitizer the replacement counts and then calls the
// sanitizer's own operator of the same form, so its check of new[] released
// by delete (and the like) stays in place; under ThreadSanitizer it runs
// over malloc and free, which the runtime watches. AllocFailuresWork()
// tells a test whether it is in effect, for a GTEST_SKIP where it is not.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace testutil {

enum class FailMode {
  Once,        // allocation N fails, the ones after it succeed
  FromThenOn,  // allocation N and every one after it fail
};

// Allocation N (1-based, counted from arming) fails as Mode says; N 0
// fails none and only counts.
struct AllocPlan {
  std::uint64_t N = 0;
  FailMode Mode = FailMode::Once;
};

// "allocation 12 failing once", "allocations 12 on failing", for messages.
std::string Describe(const AllocPlan& plan);

// What an armed stretch did: the allocations asked for (failed ones
// included) and those made to fail.
struct AllocCounts {
  std::uint64_t Made = 0;
  std::uint64_t Failed = 0;
};

// Starts counting from zero under `plan`.
void ArmAllocations(const AllocPlan& plan);
// Stops counting; gives what the stretch since arming did. The counts
// stay until the next arming, so work run under RunFailingAllocations may
// disarm early (to check its outcome with memory to spare) and the child
// still reports them.
AllocCounts DisarmAllocations();

// Whether this executable's operator new is the counting one (false when
// test_alloc_failure is not linked in or another definition won).
bool AllocFailuresWork();

// How a child process run ended.
struct ChildRun {
  bool TimedOut = false;  // killed at the time limit
  int Code = -1;          // the exit code, 128 + the signal that ended it, or -1 when timed out
  std::string Output;     // what the work wrote to its descriptor
  bool Reported = false;  // the work returned and the child told its counts
  AllocCounts Counts;     // of the armed work, when Reported
};

// The code a child ends with when an exception leaves the work.
inline constexpr int kWorkThrew = 250;

// Forks; the child arms `plan`, runs `work` with the write end of a pipe
// (its output: whatever it writes there is ChildRun::Output), disarms and
// _exits with what the work gave, without running destructors or atexit
// handlers. The parent reads the output as it comes and kills the child
// if it has not ended within `limit`.
ChildRun RunFailingAllocations(const AllocPlan& plan, std::chrono::milliseconds limit,
                               const std::function<int(int outFd)>& work);

// Every plan of a sweep over `attempt`, which runs the work under the plan
// it is given (usually in RunFailingAllocations) and gives how it ended:
// first {0} to count the work's allocations, then for N = 1, 1 + stride,
// 1 + 2 * stride, ... both {N, Once} and {N, FromThenOn}, until a run
// under {N, Once} failed nothing (the work asked for fewer than N; the
// count can differ a little from run to run where threads take part). A
// stride above 1 samples the numbers, for work too long to sweep whole.
// Stops early when the counting run did not report. Gives the runs made.
std::size_t SweepAllocations(const std::function<ChildRun(const AllocPlan&)>& attempt, std::uint64_t stride = 1);

}  // namespace testutil
