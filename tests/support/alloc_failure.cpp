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
#include <type_traits>

namespace testutil {
namespace {

// The plan in force. Every field is atomic: the allocating threads read it
// while the test arms and disarms.
std::atomic<bool> armed{false};
// failAt holds the 1-based number of the allocation the plan fails, counted from arming. A value
// of 0 fails none and only counts.
std::atomic<std::uint64_t> failAt{0};
// When set, every allocation numbered above failAt fails as well. When clear, only the allocation
// numbered failAt fails.
std::atomic<bool> fromThenOn{false};
// made numbers the allocations in the order they ask. It includes the failed ones and is reset
// only by ArmAllocations, so the counts outlive DisarmAllocations.
std::atomic<std::uint64_t> made{0};
std::atomic<std::uint64_t> failed{0};

// Counts one allocation; true when the plan fails it.
bool Fails() {
  // While disarmed this single load is the whole cost. The acquire pairs with the release store in
  // ArmAllocations, so the plan fields stored before it are seen here.
  if (!armed.load(std::memory_order_acquire)) return false;
  // fetch_add gives each allocation its own number even when threads race. The + 1 makes the first
  // armed allocation number 1.
  const std::uint64_t n = made.fetch_add(1, std::memory_order_relaxed) + 1;
  const std::uint64_t at = failAt.load(std::memory_order_relaxed);
  // With failAt 3 under Once, allocations 1, 2 and 4 pass and 3 fails. Under FromThenOn, 3, 4, 5
  // and every later one fail.
  if (at == 0 || n < at || (n > at && !fromThenOn.load(std::memory_order_relaxed))) return false;
  failed.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void* Allocate(std::size_t size) {
  if (Fails()) return nullptr;
  // malloc(0) may return null, which the callers would take for a failure. Asking for one byte
  // keeps a zero-size new non-null.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (Fails()) return nullptr;
  void* p = nullptr;
  // posix_memalign needs an alignment that is a multiple of sizeof(void*). A smaller requested
  // alignment such as 4 is raised to 8 where pointers are 8 bytes.
  const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
  // posix_memalign reports failure by a nonzero result and leaves p unusable. The result is turned
  // into nullptr so callers test one thing.
  return ::posix_memalign(&p, a, size ? size : 1) == 0 ? p : nullptr;
}

void* Throwing(void* p) {
  // Turns the null of a failed or refused allocation into the exception that the throwing forms of
  // new must raise.
  if (!p) throw std::bad_alloc();
  return p;
}

// write() of all of `n` bytes, retried when interrupted.
void WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    // A write interrupted by a signal before writing anything is simply retried.
    if (w < 0 && errno == EINTR) continue;
    // Any other error, or a zero write, gives up with the rest unwritten. The parent then gets a
    // report of the wrong size and treats the counts as not reported.
    if (w <= 0) return;
    p += w;
    n -= std::size_t(w);
  }
}

}  // namespace

std::string Describe(const AllocPlan& plan) {
  if (plan.N == 0) return "no allocation failing";
  const std::string n = std::to_string(plan.N);
  // {12, Once} gives "allocation 12 failing once", and {12, FromThenOn} gives "allocations 12 on
  // failing".
  return plan.Mode == FailMode::Once ? "allocation " + n + " failing once" : "allocations " + n + " on failing";
}

void ArmAllocations(const AllocPlan& plan) {
  // Disarming first keeps other threads from counting against a half-written plan. The release
  // store at the end publishes the new fields to the acquire load in Fails.
  armed.store(false, std::memory_order_release);
  failAt.store(plan.N, std::memory_order_relaxed);
  fromThenOn.store(plan.Mode == FailMode::FromThenOn, std::memory_order_relaxed);
  made.store(0, std::memory_order_relaxed);
  failed.store(0, std::memory_order_relaxed);
  armed.store(true, std::memory_order_release);
}

AllocCounts DisarmAllocations() {
  // The counters are left untouched, so disarming twice gives the same numbers both times.
  armed.store(false, std::memory_order_release);
  return {made.load(std::memory_order_relaxed), failed.load(std::memory_order_relaxed)};
}

bool AllocFailuresWork() {
  // The plan fails the very first allocation. The nothrow form then returns nullptr instead of
  // throwing, so the probe needs no try.
  ArmAllocations({1, FailMode::Once});
  void* volatile p = ::operator new(1, std::nothrow);
  const AllocCounts counts = DisarmAllocations();
  ::operator delete(p);
  // If another operator new won the link, p comes back non-null and nothing is counted, so all
  // three checks are needed.
  return p == nullptr && counts.Made == 1 && counts.Failed == 1;
}

ChildRun RunFailingAllocations(const AllocPlan& plan, std::chrono::milliseconds limit,
                               const std::function<int(int outFd)>& work) {
  // run keeps its defaults (Code -1, nothing reported) when a pipe or the fork fails.
  ChildRun run;
  // out carries whatever the work writes. report carries the child's AllocCounts as raw bytes.
  int out[2], report[2];
  if (::pipe(out) != 0) return run;
  if (::pipe(report) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const pid_t pid = ::fork();
  // The child drops its read ends. The parent's reads then reach end of file once the child's
  // write ends go with its exit.
  if (pid == 0) {
    ::close(out[0]);
    ::close(report[0]);
    // This code stays in place only when an exception leaves the work.
    int code = kWorkThrew;
    // Arming happens in the child's own copy of the counters, so the parent's allocations are
    // never counted or failed.
    ArmAllocations(plan);
    try {
      code = work(out[1]);
    } catch (...) {
    }
    // The counts are taken once the work has returned or thrown, covering everything it did under
    // the plan.
    const AllocCounts counts = DisarmAllocations();
    // The struct goes as raw bytes. The parent copies them back only if exactly
    // sizeof(AllocCounts) bytes arrived.
    WriteAll(report[1], &counts, sizeof counts);
    ::_exit(code);
  }
  ::close(out[1]);
  ::close(report[1]);
  // The parent's write ends are closed before anything else. Otherwise its own copies would keep
  // the pipes open and end of file would never come.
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
  // open counts the pipes not yet at end of file. The loop ends when both are done or the time
  // runs out.
  int open = 2;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.TimedOut = true;
      break;
    }
    // duration_cast truncates, so 1.9 ms left becomes 1. The added millisecond keeps poll from
    // waking just before the deadline and looping at once.
    const int ready = ::poll(fds, 2, int(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (pollfd& f : fds) {
      // Finished pipes are marked -1. Poll ignores negative descriptors, and this loop skips them
      // too.
      if (f.fd < 0 || f.revents == 0) continue;
      char chunk[4096];
      // A hung-up pipe also sets revents. The read then returns 0 and the pipe is closed below.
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
  // Only after a timeout can a pipe still be open here.
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  // Without a timeout the child has already closed both pipes, and waitpid simply reaps it.
  if (run.TimedOut) ::kill(pid, SIGKILL);
  int status = 0;
  // The child is reaped in both cases so that no zombie is left. The wait is retried when a signal
  // interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A timed-out run keeps Code -1 and reports no counts.
  if (run.TimedOut) return run;
  // A child ended by signal 6 (SIGABRT) gives 128 + 6 = 134.
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (WIFEXITED(status) && reportBytes.size() == sizeof(AllocCounts)) {
    run.Reported = true;
    std::copy(reportBytes.begin(), reportBytes.end(), reinterpret_cast<char*>(&run.Counts));
  }
  return run;
}

std::size_t SweepAllocations(const std::function<ChildRun(const AllocPlan&)>& attempt, std::uint64_t stride) {
  const ChildRun counting = attempt({0, FailMode::Once});
  // The count of runs includes the counting run.
  std::size_t runs = 1;
  if (!counting.Reported) return runs;
  // Past twice the count something is wrong with the runs' reports.
  const std::uint64_t last = 2 * counting.Counts.Made + 16;
  // A stride of 0 is treated as 1, so n always advances.
  for (std::uint64_t n = 1; n <= last; n += std::max<std::uint64_t>(stride, 1)) {
    const ChildRun once = attempt({n, FailMode::Once});
    attempt({n, FailMode::FromThenOn});
    runs += 2;
    // Only the Once run decides the end. If it failed nothing, the work asked for fewer than n
    // allocations, and larger n would fail nothing either.
    if (once.Reported && once.Counts.Failed == 0) break;
  }
  return runs;
}

}  // namespace testutil

// The replaced global allocation functions, every form. Under
// AddressSanitizer each forwards, once counted, to the sanitizer's own
// version of the same form (the next definition of its symbol after this
// program's), so the sanitizer still sees which form allocated and which
// released: new[] released by delete is still caught. Elsewhere, and where
// the sanitizer's version cannot be found, they are malloc and free.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace testutil {
namespace {

// The next definition of `symbol`, looked up at its first use.
template <class Fn>
Fn Next(std::atomic<Fn>& cache, const char* symbol) {
  // The cached pointer is used once found. If the symbol has no later definition, the cache stays
  // null and each call looks it up again.
  Fn f = cache.load(std::memory_order_acquire);
  if (!f) {
    // Two threads making their first use at once may both look the symbol up. Each stores what
    // dlsym gave for that same symbol.
    f = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, symbol));
    cache.store(f, std::memory_order_release);
  }
  return f;
}

using NewFn = void* (*)(std::size_t);
using NewNothrowFn = void* (*)(std::size_t, const std::nothrow_t&);
using NewAlignedFn = void* (*)(std::size_t, std::align_val_t);
using NewAlignedNothrowFn = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&);

// One cache per form of new, so each forwards to the sanitizer's version of exactly that form.
std::atomic<NewFn> nextNew{nullptr}, nextNewArray{nullptr};
std::atomic<NewNothrowFn> nextNewNothrow{nullptr}, nextNewArrayNothrow{nullptr};
std::atomic<NewAlignedFn> nextNewAligned{nullptr}, nextNewArrayAligned{nullptr};
std::atomic<NewAlignedNothrowFn> nextNewAlignedNothrow{nullptr}, nextNewArrayAlignedNothrow{nullptr};

void* SanNew(std::atomic<NewFn>& next, const char* symbol, std::size_t size) {
  // The plan is checked before forwarding, so a failed allocation never reaches the sanitizer. A
  // throwing form must raise bad_alloc rather than return null.
  if (Fails()) throw std::bad_alloc();
  if (NewFn f = Next(next, symbol)) return f(size);
  // This is the fallback when the sanitizer's version cannot be found: the same zero-size rule and
  // exception as the plain build.
  return Throwing(std::malloc(size ? size : 1));
}
void* SanNew(std::atomic<NewNothrowFn>& next, const char* symbol, std::size_t size) {
  if (Fails()) return nullptr;
  if (NewNothrowFn f = Next(next, symbol)) return f(size, std::nothrow);
  return std::malloc(size ? size : 1);
}
void* SanNew(std::atomic<NewAlignedFn>& next, const char* symbol, std::size_t size, std::align_val_t align) {
  // Fails is called only after a version is found. On the fallback path AllocateAligned calls
  // Fails itself, and checking here as well would count one allocation twice.
  if (NewAlignedFn f = Next(next, symbol)) {
    if (Fails()) throw std::bad_alloc();
    return f(size, align);
  }
  return Throwing(AllocateAligned(size, align));
}
void* SanNew(std::atomic<NewAlignedNothrowFn>& next, const char* symbol, std::size_t size,
             std::align_val_t align) {
  if (NewAlignedNothrowFn f = Next(next, symbol)) {
    if (Fails()) return nullptr;
    return f(size, align, std::nothrow);
  }
  return AllocateAligned(size, align);
}

// The release forms, by the arguments they take.
template <class... A>
void SanDelete(std::atomic<void (*)(void*, A...)>& next, const char* symbol, void* p,
               std::type_identity_t<A>... args) {
  // Forwarding to the same form lets the sanitizer match each release against the form that
  // allocated.
  if (auto f = Next(next, symbol)) return f(p, args...);
  std::free(p);
}

// One cache per form of delete, the array forms kept apart from the others.
std::atomic<void (*)(void*)> nextDelete{nullptr}, nextDeleteArray{nullptr};
std::atomic<void (*)(void*, const std::nothrow_t&)> nextDeleteNothrow{nullptr}, nextDeleteArrayNothrow{nullptr};
std::atomic<void (*)(void*, std::size_t)> nextDeleteSized{nullptr}, nextDeleteArraySized{nullptr};
std::atomic<void (*)(void*, std::align_val_t)> nextDeleteAligned{nullptr}, nextDeleteArrayAligned{nullptr};
std::atomic<void (*)(void*, std::align_val_t, const std::nothrow_t&)> nextDeleteAlignedNothrow{nullptr},
    nextDeleteArrayAlignedNothrow{nullptr};
std::atomic<void (*)(void*, std::size_t, std::align_val_t)> nextDeleteSizedAligned{nullptr},
    nextDeleteArraySizedAligned{nullptr};

}  // namespace
}  // namespace testutil

using testutil::SanDelete;
using testutil::SanNew;
namespace t = testutil;

// Each replacement passes the cache and the symbol of its own form.
void* operator new(std::size_t size) { return SanNew(t::nextNew, "_Znwm", size); }
void* operator new[](std::size_t size) { return SanNew(t::nextNewArray, "_Znam", size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return SanNew(t::nextNewNothrow, "_ZnwmRKSt9nothrow_t", size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return SanNew(t::nextNewArrayNothrow, "_ZnamRKSt9nothrow_t", size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return SanNew(t::nextNewAligned, "_ZnwmSt11align_val_t", size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return SanNew(t::nextNewArrayAligned, "_ZnamSt11align_val_t", size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return SanNew(t::nextNewAlignedNothrow, "_ZnwmSt11align_val_tRKSt9nothrow_t", size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return SanNew(t::nextNewArrayAlignedNothrow, "_ZnamSt11align_val_tRKSt9nothrow_t", size, align);
}

// Each delete forwards its extra arguments unchanged to the sanitizer's version of the same form.
void operator delete(void* p) noexcept { SanDelete(t::nextDelete, "_ZdlPv", p); }
void operator delete[](void* p) noexcept { SanDelete(t::nextDeleteArray, "_ZdaPv", p); }
void operator delete(void* p, const std::nothrow_t& n) noexcept {
  SanDelete(t::nextDeleteNothrow, "_ZdlPvRKSt9nothrow_t", p, n);
}
void operator delete[](void* p, const std::nothrow_t& n) noexcept {
  SanDelete(t::nextDeleteArrayNothrow, "_ZdaPvRKSt9nothrow_t", p, n);
}
void operator delete(void* p, std::size_t size) noexcept { SanDelete(t::nextDeleteSized, "_ZdlPvm", p, size); }
void operator delete[](void* p, std::size_t size) noexcept {
  SanDelete(t::nextDeleteArraySized, "_ZdaPvm", p, size);
}
void operator delete(void* p, std::align_val_t a) noexcept {
  SanDelete(t::nextDeleteAligned, "_ZdlPvSt11align_val_t", p, a);
}
void operator delete[](void* p, std::align_val_t a) noexcept {
  SanDelete(t::nextDeleteArrayAligned, "_ZdaPvSt11align_val_t", p, a);
}
void operator delete(void* p, std::align_val_t a, const std::nothrow_t& n) noexcept {
  SanDelete(t::nextDeleteAlignedNothrow, "_ZdlPvSt11align_val_tRKSt9nothrow_t", p, a, n);
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t& n) noexcept {
  SanDelete(t::nextDeleteArrayAlignedNothrow, "_ZdaPvSt11align_val_tRKSt9nothrow_t", p, a, n);
}
void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
  SanDelete(t::nextDeleteSizedAligned, "_ZdlPvmSt11align_val_t", p, size, a);
}
void operator delete[](void* p, std::size_t size, std::align_val_t a) noexcept {
  SanDelete(t::nextDeleteArraySizedAligned, "_ZdaPvmSt11align_val_t", p, size, a);
}

#else

// The replaced global allocation functions, every form.
void* operator new(std::size_t size) { return testutil::Throwing(testutil::Allocate(size)); }
void* operator new[](std::size_t size) { return testutil::Throwing(testutil::Allocate(size)); }
// The nothrow forms hand back Allocate's null as it is, with no throw.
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

// All memory comes from malloc or posix_memalign, and free releases both. Each delete therefore
// ignores any size or alignment it is given.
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

#endif
