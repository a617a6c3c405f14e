#include "platform/process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/alloc_failure.h"
#include "support/tempdir.h"

using namespace platform;

namespace {

// The process id a child wrote to a file, or 0.
int PidIn(const std::string& file) {
  int pid = 0;
  std::ifstream(file) >> pid;
  return pid;
}

// Whether the process has ended (gone, or a zombie that nobody reaped yet),
// given a busy machine some seconds to get there.
bool Ends(int pid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    const auto paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST(Process, ReportsExitStatusAndCapturesStreams) {
  ProcessOptions opt;
  opt.captureStderr = true;
  opt.captureStdout = true;
  opt.timeoutMs = 5000;
  // Arguments reach the program as they are: no shell interprets them.
  const auto r = RunProcess("sh", {"-c", "echo \"$1\"; echo oops >&2; exit 3", "sh", "a b;$(x)"}, opt);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.stdoutText, "a b;$(x)\n");
  EXPECT_EQ(r.stderrText, "oops\n");
  EXPECT_FALSE(r.Succeeded());
  EXPECT_TRUE(RunProcess("true", {}, opt).Succeeded());
}

TEST(Process, MissingProgramIsNotStarted) {
  const auto r = RunProcess("/nonexistent/qd-no-such-program", {});
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.error.empty());
  testutil::TempDir dir;
  const std::string notExec = dir.Write("plain.txt", "x");
  EXPECT_FALSE(RunProcess(notExec, {}).started);
}

TEST(Process, TimeoutEndsTheChild) {
  testutil::TempDir dir;
  const std::string pidFile = dir.Path("sleep.pid");
  ProcessOptions opt;
  opt.timeoutMs = 1000;
  const auto t0 = std::chrono::steady_clock::now();
  const auto r = RunProcess("sh", {"-c", "sleep 60 & echo $! > \"$1\"; wait", "sh", pidFile}, opt);
  const auto took = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.Succeeded());
  // Ended at the limit, not waited for (with room for a busy machine).
  EXPECT_LT(took, std::chrono::seconds(30));
  // The whole group was ended: the shell's own child too.
  const int sleeper = PidIn(pidFile);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(Ends(sleeper));
}

TEST(Process, WhatTheChildLeftRunningEndsWithIt) {
  testutil::TempDir dir;
  const std::string pidFile = dir.Path("sleep.pid");
  ProcessOptions opt;
  opt.timeoutMs = 30000;
  opt.captureStderr = true;
  // The background job keeps the shell's group (and its standard error).
  const auto r = RunProcess("sh", {"-c", "sleep 60 & echo $! > \"$1\"; exit 0", "sh", pidFile}, opt);
  EXPECT_TRUE(r.Succeeded()) << r.error;
  const int sleeper = PidIn(pidFile);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(Ends(sleeper));
}

TEST(Process, TimeoutCanLeaveTheChildRunning) {
  testutil::TempDir dir;
  const std::string marker = dir.Path("done");
  ProcessOptions opt;
  opt.timeoutMs = 100;
  opt.killOnTimeout = false;
  const auto r = RunProcess("sh", {"-c", "sleep 0.4; touch \"$1\"", "sh", marker}, opt);
  EXPECT_TRUE(r.timedOut);
  for (int i = 0; i < 400 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::exists(marker));
}

// Whatever allocation fails while the child runs (its output taken in),
// the call gives up or throws only with the child ended and reaped: none
// is left running, none left a zombie.
TEST(Process, AFailedAllocationLeavesNoChildBehind) {
  if (!testutil::AllocFailuresWork()) GTEST_SKIP() << "the counting operator new is not in effect";
  using namespace std::chrono_literals;
  testutil::TempDir dir;
  const std::string pidFile = dir.Path("child.pid");
  std::size_t threw = 0;
  testutil::SweepAllocations([&](const testutil::AllocPlan& plan) -> testutil::ChildRun {
    std::filesystem::remove(pidFile);
    const testutil::ChildRun run = testutil::RunFailingAllocations(plan, 20s, [&](int out) {
      ProcessOptions opt;
      opt.timeoutMs = 150;
      opt.captureStderr = true;
      bool thrown = false;
      try {
        RunProcess("/bin/sh",
                   {"-c", "echo $$ > \"$1\"; echo 'more than a short text on standard error' >&2; exec sleep 20",
                    "sh", pidFile},
                   opt);
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
      testutil::DisarmAllocations();
      const int pid = PidIn(pidFile);
      int status = 0;
      // The child of this process: reaped already when waitpid knows it no more.
      const bool left = pid > 0 && !(::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD);
      const char answer[2] = {left ? 'L' : '-', thrown ? 'T' : '-'};
      return ::write(out, answer, 2) == 2 ? 0 : 1;
    });
    EXPECT_FALSE(run.TimedOut) << testutil::Describe(plan);
    EXPECT_EQ(run.Code, 0) << testutil::Describe(plan);
    EXPECT_EQ(run.Output.size(), 2u) << testutil::Describe(plan);
    if (run.Output.size() != 2) return run;
    EXPECT_EQ(run.Output[0], '-') << testutil::Describe(plan) << ": the child was left behind";
    if (run.Output[1] == 'T' && PidIn(pidFile) > 0) ++threw;
    return run;
  });
  // Some failures came while the child ran.
  EXPECT_GT(threw, 0u);
}

// The wait calls its tick now and then while the child runs, and nothing
// at its start: here the child waits for a file that the third tick
// writes, with and without its output captured. A tick that fails ends
// the child.
TEST(Process, TheWaitTicksWhileTheChildRuns) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  testutil::TempDir dir;
  const std::string go = dir.Path("go");
  for (const bool capture : {false, true}) {
    SCOPED_TRACE(capture ? "captured" : "inherited");
    std::filesystem::remove(go);
    std::vector<Clock::time_point> ticks;
    ProcessOptions opt;
    opt.timeoutMs = 20000;
    opt.captureStdout = opt.captureStderr = capture;
    opt.whileWaiting.EveryMs = 20;
    opt.whileWaiting.Call = [&] {
      ticks.push_back(Clock::now());
      if (ticks.size() == 3) testutil::WriteFile(go, "");
    };
    const auto t0 = Clock::now();
    const auto r = RunProcess("sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done", "sh", go}, opt);
    EXPECT_TRUE(r.Succeeded()) << r.error;
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_GE(ticks[0] - t0, 20ms);
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 20ms);
  }

  const std::string pidFile = dir.Path("child.pid");
  ProcessOptions opt;
  opt.timeoutMs = 20000;
  opt.whileWaiting.EveryMs = 10;
  opt.whileWaiting.Call = [&] {
    if (PidIn(pidFile) != 0) throw std::runtime_error("the paint failed");
  };
  EXPECT_THROW(RunProcess("sh", {"-c", "echo $$ > \"$1\"; exec sleep 60", "sh", pidFile}, opt),
               std::runtime_error);
  EXPECT_TRUE(Ends(PidIn(pidFile)));
}
