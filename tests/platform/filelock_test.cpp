// The exclusive lock of a shared file: one holder at a time, in this
// program or another, a wait within its time, and a clear reason when the
// file cannot be had.
#include "platform/filelock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/alloc_failure.h"
#include "support/tempdir.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(FileLock, OneHolderAtATimeAndAWaitWithinItsTime) {
  testutil::TempDir dir;
  const std::string file = dir.Path("ncjob.lock");
  FileLock first, second;
  ASSERT_EQ(LockFileExclusive(file, 0, first), LockStatus::Locked);
  EXPECT_TRUE(first.Held());
  // Held by another open file, also of this program: no second holder.
  EXPECT_EQ(LockFileExclusive(file, 0, second), LockStatus::TimedOut);
  const auto t0 = Clock::now();
  EXPECT_EQ(LockFileExclusive(file, 150, second), LockStatus::TimedOut);
  const auto waited = Clock::now() - t0;
  EXPECT_GE(waited, 140ms);
  EXPECT_LT(waited, 10s);
  EXPECT_FALSE(second.Held());

  // Another program waits while it is held and takes it when it is let go.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    first.Unlock();  // its copy of this program's open file: the lock stays with this program
    FileLock theirs;
    const auto start = Clock::now();
    const LockStatus s = LockFileExclusive(file, 20000, theirs);
    const bool waited = Clock::now() - start >= 80ms;
    ::_exit(s == LockStatus::Locked && waited ? 0 : 1);
  }
  std::this_thread::sleep_for(100ms);
  first.Unlock();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The other program ended, and its lock with it.
  EXPECT_EQ(LockFileExclusive(file, 0, second), LockStatus::Locked);
}

TEST(FileLock, AFileThatCannotBeOpenedIsAFailureWithItsReason) {
  testutil::TempDir dir;
  const std::string file = dir.Path("saknas/ncjob.lock");
  FileLock lock;
  std::string error;
  EXPECT_EQ(LockFileExclusive(file, 1000, lock, &error), LockStatus::Failed);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(error, FailureText(kEnglishFailureWords.CannotOpen, file, ENOENT));
}

// Something else than a regular file at the lock file's place is a
// failure that names it; a link is never followed, so nothing is created
// or opened where it points.
TEST(FileLock, OnlyARegularFileAtItsPlaceLocks) {
  testutil::TempDir dir;
  const std::string file = dir.Path("ncjob.lock");
  const std::string target = dir.Path("elsewhere");
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"a link to nothing", [&] { std::filesystem::create_symlink(target, file); },
       std::string(kEnglishFailureWords.IsALink) + ": " + file},
      {"a link to a file",
       [&] {
         testutil::WriteFile(target, "kept");
         std::filesystem::create_symlink(target, file);
       },
       std::string(kEnglishFailureWords.IsALink) + ": " + file},
      {"a folder", [&] { std::filesystem::create_directory(file); },
       std::string(kEnglishFailureWords.IsAFolder) + ": " + file},
      {"a link to a folder",
       [&] {
         std::filesystem::create_directory(target);
         std::filesystem::create_symlink(target, file);
       },
       std::string(kEnglishFailureWords.IsALink) + ": " + file},
      // Opened without waiting for a writer.
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       std::string(kEnglishFailureWords.NotARegularFile) + ": " + file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(file);
    std::filesystem::remove_all(target);
    c.make();
    const bool targetWasThere = std::filesystem::exists(target);
    FileLock lock;
    std::string error;
    EXPECT_EQ(LockFileExclusive(file, 0, lock, &error), LockStatus::Failed);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(std::filesystem::exists(target), targetWasThere);
    if (std::filesystem::is_regular_file(target)) {
      EXPECT_EQ(testutil::TempDir::Read(target), "kept");
    }
  }
}

// The lock needs only a right to read the file: a lock file left by
// another user (a folder copied or restored), readable and not writable,
// locks as well. Run by a user who may not write it: as root, a child that
// becomes nobody, with root's file.
TEST(FileLock, ALockFileThatMayOnlyBeReadLocks) {
  using namespace std::chrono_literals;
  testutil::TempDir dir;
  const std::string file = dir.Path("ncjob.lock");
  testutil::WriteFile(file, "");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.Folder().c_str(), 0755), 0);
  const testutil::ChildRun run = testutil::RunFailingAllocations({}, 20s, [&](int) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 2;
    FileLock lock;
    std::string error;
    if (LockFileExclusive(file, 0, lock, &error) != LockStatus::Locked) return 1;
    // The other holder of it waits.
    FileLock second;
    return LockFileExclusive(file, 0, second) == LockStatus::TimedOut ? 0 : 3;
  });
  if (run.Code == 2) GTEST_SKIP() << "cannot run as another user";
  EXPECT_EQ(run.Code, 0) << run.Output;
}

// A wait calls its tick now and then, not at its start: here the third
// tick makes the holder let go, and the lock is taken at once.
TEST(FileLock, AWaitTicksUntilTheLockIsFree) {
  testutil::TempDir dir;
  const std::string file = dir.Path("ncjob.lock");
  FileLock holder, waiter;
  ASSERT_EQ(LockFileExclusive(file, 0, holder), LockStatus::Locked);
  std::vector<Clock::time_point> ticks;
  WaitTick tick;
  tick.EveryMs = 20;
  tick.Call = [&] {
    ticks.push_back(Clock::now());
    if (ticks.size() == 3) holder.Unlock();
  };
  const auto t0 = Clock::now();
  EXPECT_EQ(LockFileExclusive(file, 20000, waiter, nullptr, kEnglishFailureWords, tick), LockStatus::Locked);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_GE(ticks[0] - t0, 20ms);
  EXPECT_GE(ticks[1] - ticks[0], 20ms);
  EXPECT_GE(ticks[2] - ticks[1], 20ms);
  EXPECT_LT(Clock::now() - ticks[2], 10s);
  // A lock that is free is taken with no tick.
  waiter.Unlock();
  EXPECT_EQ(LockFileExclusive(file, 20000, waiter, nullptr, kEnglishFailureWords, tick), LockStatus::Locked);
  EXPECT_EQ(ticks.size(), 3u);
}

}  // namespace
