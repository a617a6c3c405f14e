// A FIFO without a writer, the file that blocks a plain open() for reading
// for ever, and a way to run a reader on it that fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace testutil {

struct Fifo {
  std::string Path;
  explicit Fifo(std::string path) : Path(std::move(path)) { Made = ::mkfifo(Path.c_str(), 0600) == 0; }
  bool Made = false;
  // Opens the writing end once: a reader blocked in open() goes on.
  void Release() const {
    const int fd = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
};

// Runs read() and gives true when it returned within the time; otherwise
// releases every FIFO given, waits for the reader and gives false.
template <class Read, class... Fifos>
bool FinishesWithoutWaiting(Read read, const Fifos&... fifos) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  (fifos.Release(), ...);
  done.wait();
  return false;
}

}  // namespace testutil
