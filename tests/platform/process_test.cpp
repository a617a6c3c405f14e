#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/tempdir.h"

using namespace platform;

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
  const std::string marker = dir.Path("late");
  ProcessOptions opt;
  opt.timeoutMs = 200;
  const auto t0 = std::chrono::steady_clock::now();
  const auto r = RunProcess("sh", {"-c", "sleep 1; touch \"$1\"", "sh", marker}, opt);
  const auto took = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.Succeeded());
  EXPECT_LT(took, std::chrono::milliseconds(900));
  // The whole group was ended: the shell's sleep never reaches the touch.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Process, WhatTheChildLeftRunningEndsWithIt) {
  testutil::TempDir dir;
  const std::string marker = dir.Path("late");
  ProcessOptions opt;
  opt.timeoutMs = 5000;
  opt.captureStderr = true;
  // The background job keeps the shell's group (and its standard error).
  const auto r = RunProcess("sh", {"-c", "(sleep 0.5; touch \"$1\") & exit 0", "sh", marker}, opt);
  EXPECT_TRUE(r.Succeeded()) << r.error;
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Process, TimeoutCanLeaveTheChildRunning) {
  testutil::TempDir dir;
  const std::string marker = dir.Path("done");
  ProcessOptions opt;
  opt.timeoutMs = 100;
  opt.killOnTimeout = false;
  const auto r = RunProcess("sh", {"-c", "sleep 0.4; touch \"$1\"", "sh", marker}, opt);
  EXPECT_TRUE(r.timedOut);
  for (int i = 0; i < 50 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::exists(marker));
}
