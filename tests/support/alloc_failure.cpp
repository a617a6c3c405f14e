// The counting and failing global operator new and delete of
// alloc_failure.h, and the child process runs over them.
#include "support/alloc_failure.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace testutil {
namespace {

// The plan in force. Every field is atomic: the allocating threads read it
// while the test arms and disarms.
std::atomic<bool> armed{false};
std::atomic<std::uint64_t> failAt{0};
std::atomic<bool> fromThenOn{false};
std::atomic<std::uint64_t> made{0};
std::atomic<std::uint64_t> failed{0};

// Counts one allocation; true when the plan fails it.
bool Fails() {
  if (!armed.load(std::memory_order_acquire)) return false;
  const std::uint64_t n = made.fetch_add(1, std::memory_order_relaxed) + 1;
  const std::uint64_t at = failAt.load(std::memory_order_relaxed);
  if (at == 0 || n < at || (n > at && !fromThenOn.load(std::memory_order_relaxed))) return false;
  failed.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void* Allocate(std::size_t size) {
  if (Fails()) return nullptr;
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (Fails()) return nullptr;
  void* p = nullptr;
  const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
  return ::posix_memalign(&p, a, size ? size : 1) == 0 ? p : nullptr;
}

void* Throwing(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

// write() of all of `n` bytes, retried when interrupted.
void WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= std::size_t(w);
  }
}

}  // namespace

std::string Describe(const AllocPlan& plan) {
  if (plan.N == 0) return "no allocation failing";
  const std::string n = std::to_string(plan.N);
  return plan.Mode == FailMode::Once ? "allocation " + n + " failing once" : "allocations " + n + " on failing";
}

void ArmAllocations(const AllocPlan& plan) {
  armed.store(false, std::memory_order_release);
  failAt.store(plan.N, std::memory_order_relaxed);
  fromThenOn.store(plan.Mode == FailMode::FromThenOn, std::memory_order_relaxed);
  made.store(0, std::memory_order_relaxed);
  failed.store(0, std::memory_order_relaxed);
  armed.store(true, std::memory_order_release);
}

AllocCounts DisarmAllocations() {
  armed.store(false, std::memory_order_release);
  return {made.load(std::memory_order_relaxed), failed.load(std::memory_order_relaxed)};
}

bool AllocFailuresWork() {
  ArmAllocations({1, FailMode::Once});
  void* volatile p = ::operator new(1, std::nothrow);
  const AllocCounts counts = DisarmAllocations();
  ::operator delete(p);
  return p == nullptr && counts.Made == 1 && counts.Failed == 1;
}

ChildRun RunFailingAllocations(const AllocPlan& plan, std::chrono::milliseconds limit,
                               const std::function<int(int outFd)>& work) {
  ChildRun run;
  int out[2], report[2];
  if (::pipe(out) != 0) return run;
  if (::pipe(report) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::close(report[0]);
    int code = kWorkThrew;
    ArmAllocations(plan);
    try {
      code = work(out[1]);
    } catch (...) {
    }
    const AllocCounts counts = DisarmAllocations();
    WriteAll(report[1], &counts, sizeof counts);
    ::_exit(code);
  }
  ::close(out[1]);
  ::close(report[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(report[0]);
    return run;
  }
  // Both pipes are read until the child closes them (by ending), or until
  // the time is up.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string reportBytes;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {report[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.TimedOut = true;
      break;
    }
    const int ready = ::poll(fds, 2, int(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (pollfd& f : fds) {
      if (f.fd < 0 || f.revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(f.fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(f.fd);
        f.fd = -1;
        --open;
        continue;
      }
      (f.fd == out[0] ? run.Output : reportBytes).append(chunk, std::size_t(n));
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  if (run.TimedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (run.TimedOut) return run;
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (WIFEXITED(status) && reportBytes.size() == sizeof(AllocCounts)) {
    run.Reported = true;
    std::copy(reportBytes.begin(), reportBytes.end(), reinterpret_cast<char*>(&run.Counts));
  }
  return run;
}

std::size_t SweepAllocations(const std::function<ChildRun(const AllocPlan&)>& attempt, std::uint64_t stride) {
  const ChildRun counting = attempt({0, FailMode::Once});
  std::size_t runs = 1;
  if (!counting.Reported) return runs;
  // Past twice the count something is wrong with the runs' reports.
  const std::uint64_t last = 2 * counting.Counts.Made + 16;
  for (std::uint64_t n = 1; n <= last; n += std::max<std::uint64_t>(stride, 1)) {
    const ChildRun once = attempt({n, FailMode::Once});
    attempt({n, FailMode::FromThenOn});
    runs += 2;
    if (once.Reported && once.Counts.Failed == 0) break;
  }
  return runs;
}

}  // namespace testutil

// The replaced global allocation functions, every form.
void* operator new(std::size_t size) { return testutil::Throwing(testutil::Allocate(size)); }
void* operator new[](std::size_t size) { return testutil::Throwing(testutil::Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return testutil::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return testutil::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return testutil::Throwing(testutil::AllocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return testutil::Throwing(testutil::AllocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return testutil::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return testutil::AllocateAligned(size, align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
