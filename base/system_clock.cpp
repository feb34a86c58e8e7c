/*
 * Reads the standard steady clock in whole microseconds since its epoch and turns such a count
 * back into a time point, so a due time maps straight onto the clock that waits use.
 */
#include "base/system_clock.h"

namespace nbase {

SystemClock& SystemClock::Instance() {
  static SystemClock clock;
  return clock;
}

TimeTicks SystemClock::Now() const {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  return TimeTicks::FromOrigin(TimeDelta::FromMicroseconds(
      std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count()));
}

std::optional<std::chrono::steady_clock::time_point> SystemClock::SteadyTimeOf(
    TimeTicks due) const {
  return std::chrono::steady_clock::time_point(
      std::chrono::microseconds(due.SinceOrigin().ToMicroseconds()));
}

}  // namespace nbase
