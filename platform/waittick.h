#pragma once
// What a long wait calls now and then, so that the program that waits can
// keep its windows painted. The wait itself runs nothing else: no event
// loop, no other work of the caller's.

#include <algorithm>
#include <chrono>
#include <functional>

namespace platform {

// Called about every EveryMs milliseconds while a wait goes on (not at its
// start: the caller does what it needs before it waits). Unset: nothing is
// called.
struct WaitTick {
  std::function<void()> Call;
  int EveryMs = 100;
};

// The clock of one wait's ticks.
class WaitTicker {
 public:
  using Clock = std::chrono::steady_clock;
  explicit WaitTicker(const WaitTick& tick) : tick_(tick), next_(Clock::now() + Every()) {}

  // Calls the tick when it is due. The result is the most of `waitMs` the
  // wait may sleep before the next tick is due.
  int Poll(int waitMs) {
    if (!tick_.Call) return waitMs;
    if (Clock::now() >= next_) {
      tick_.Call();
      next_ = Clock::now() + Every();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_ - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, waitMs));
  }

 private:
  std::chrono::milliseconds Every() const { return std::chrono::milliseconds(std::max(1, tick_.EveryMs)); }
  const WaitTick& tick_;
  Clock::time_point next_;
};

}  // namespace platform
