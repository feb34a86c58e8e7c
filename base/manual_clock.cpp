/*
 * Holds the time as an atomic count of microseconds, so Now needs no lock; Advance adds to it and
 * then calls the observers, which a separate mutex guards.
 */
#include "base/manual_clock.h"

#include <algorithm>

namespace nbase {

ManualClock::ManualClock(TimeTicks start) : nowUs_(start.SinceOrigin().ToMicroseconds()) {}

TimeTicks ManualClock::Now() const {
  return TimeTicks::FromOrigin(TimeDelta::FromMicroseconds(nowUs_.load()));
}

std::optional<std::chrono::steady_clock::time_point> ManualClock::SteadyTimeOf(TimeTicks) const {
  return std::nullopt;
}

void ManualClock::AddObserver(Observer* observer) {
  std::lock_guard lock(observersMutex_);
  observers_.push_back(observer);
}

void ManualClock::RemoveObserver(Observer* observer) {
  std::lock_guard lock(observersMutex_);
  std::erase(observers_, observer);
}

void ManualClock::Advance(TimeDelta step) {
  // Moved before the observers are told, so a loop woken by the call already reads the new time.
  nowUs_.fetch_add(std::max<int64_t>(step.ToMicroseconds(), 0));
  // Under the lock, so a loop that removes itself is never told afterwards.
  std::lock_guard lock(observersMutex_);
  for (Observer* observer : observers_) observer->OnClockAdvanced();
}

}  // namespace nbase
