#pragma once
// An exclusive lock that several programs on one machine take on a file
// they share (flock), waited for within a time limit: one holder at a time,
// whichever program or window it is. The lock file is created when it is
// missing and never removed (removing it would let two holders lock two
// different files of one name). It is only opened to read, so a lock file
// that another user made, and this one may read, locks as well; and it is
// never opened through a link.

#include <string>

#include "platform/waittick.h"
#include "platform/words.h"

namespace platform {

// The lock, held while the value lives or until Unlock. A holder's child
// programs do not inherit it.
struct FileLock {
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Unlock(); }
  bool Held() const { return fd >= 0; }
  void Unlock() noexcept;
  int fd = -1;
};

enum class LockStatus {
  Locked,    // the lock is held
  TimedOut,  // another holder kept it for the whole time
  Failed,    // the file could not be opened or locked (see the reason)
};

// Takes the exclusive lock of the file at `path` (created when missing),
// waiting at most `timeoutMs` milliseconds for another holder to let go
// (0: only tries; negative: without limit), and calling `whileWaiting` now
// and then meanwhile. A link, a folder or any other kind of file than a
// regular one at `path` is a failure, and nothing is created through it.
// The reason of a failure goes to *error, in `words`. A lock already held
// by `lock` is let go first.
LockStatus LockFileExclusive(const std::string& path, int timeoutMs, FileLock& lock, std::string* error = nullptr,
                             const FailureWords& words = kEnglishFailureWords, const WaitTick& whileWaiting = {});

}  // namespace platform
