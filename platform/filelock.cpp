#include "platform/filelock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

void FileLock::Unlock() noexcept {
  if (fd < 0) return;
  // Closing the only descriptor of the open file lets the lock go.
  ::close(fd);
  fd = -1;
}

namespace {

// Opens the lock file to read, creating it when missing. A link at its
// place is not followed (nothing is created where it points), and what is
// there must be a regular file. -1 with the reason in *error otherwise.
int OpenLockFile(const std::string& path, std::string* error, const FailureWords& words) {
  int fd;
  do {
    // Without O_NONBLOCK the open of a FIFO at the place would wait for a
    // writer; on a regular file it changes nothing.
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  const auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    if (fd >= 0) ::close(fd);
    return -1;
  };
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    if (e == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return fail(std::string(words.IsALink) + ": " + path);
    if (e == EISDIR) return fail(std::string(words.IsAFolder) + ": " + path);
    return fail(FailureText(words.CannotOpen, path, e));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(FailureText(words.CannotOpen, path, errno));
  if (S_ISDIR(st.st_mode)) return fail(std::string(words.IsAFolder) + ": " + path);
  if (!S_ISREG(st.st_mode)) return fail(std::string(words.NotARegularFile) + ": " + path);
  return fd;
}

}  // namespace

LockStatus LockFileExclusive(const std::string& path, int timeoutMs, FileLock& lock, std::string* error,
                             const FailureWords& words, const WaitTick& whileWaiting) {
  lock.Unlock();
  const int fd = OpenLockFile(path, error, words);
  if (fd < 0) return LockStatus::Failed;
  // The descriptor is closed on every way out but the lock's.
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  WaitTicker ticker(whileWaiting);
  for (;;) {
    // flock needs no more than a descriptor to read.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      closer.fd = -1;
      lock.fd = fd;
      return LockStatus::Locked;
    }
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK) {
      if (error) *error = FailureText(words.CannotLock, path, e);
      return LockStatus::Failed;
    }
    // Another holder: look again shortly, so a lock let go between two
    // generations of another program is taken at once.
    int waitMs = 1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return LockStatus::TimedOut;
      if (left < waitMs) waitMs = static_cast<int>(left);
    }
    ::poll(nullptr, 0, ticker.Poll(waitMs));
  }
}

}  // namespace platform
