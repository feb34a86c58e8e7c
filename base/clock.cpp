/*
 * Keeps the current clock in one atomic pointer where null stands for the system clock, so both
 * functions return a usable clock even before one is installed.
 */
#include "base/clock.h"

#include <atomic>

#include "base/system_clock.h"

namespace nbase {

namespace {

std::atomic<Clock*> currentClock{nullptr};

}  // namespace

Clock& GetClock() {
  Clock* clock = currentClock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : SystemClock::Instance();
}

Clock* SetClock(Clock* clock) {
  Clock* previous = currentClock.exchange(clock, std::memory_order_acq_rel);
  return previous != nullptr ? previous : &SystemClock::Instance();
}

}  // namespace nbase
