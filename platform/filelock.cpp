#include "platform/filelock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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

LockStatus LockFileExclusive(const std::string& path, int timeoutMs, FileLock& lock, std::string* error,
                             const FailureWords& words) {
  lock.Unlock();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (error) *error = FailureText(words.CannotOpen, path, errno);
    return LockStatus::Failed;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock.fd = fd;
      return LockStatus::Locked;
    }
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK) {
      ::close(fd);
      if (error) *error = FailureText(words.CannotLock, path, e);
      return LockStatus::Failed;
    }
    // Another holder: look again shortly, so a lock let go between two
    // generations of another program is taken at once.
    int waitMs = 1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        ::close(fd);
        return LockStatus::TimedOut;
      }
      if (left < waitMs) waitMs = static_cast<int>(left);
    }
    ::poll(nullptr, 0, waitMs);
  }
}

}  // namespace platform
