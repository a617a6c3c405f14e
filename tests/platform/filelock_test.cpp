// The exclusive lock of a shared file: one holder at a time, in this
// program or another, a wait within its time, and a clear reason when the
// file cannot be had.
#include "platform/filelock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

}  // namespace
