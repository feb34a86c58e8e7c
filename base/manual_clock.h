// A clock that moves only when told, so tests step the task loops through
// hours of delays without waiting. Any thread; a loop sleeping for a due time
// wakes when Advance reaches it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/clock.h"

namespace nbase {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimeTicks start = TimeTicks());
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  TimeTicks Now() const override;
  std::optional<std::chrono::steady_clock::time_point> SteadyTimeOf(TimeTicks due) const override;
  void AddObserver(Observer* observer) override;
  void RemoveObserver(Observer* observer) override;

  // Moves the clock forward (a negative step counts as none) and tells every
  // observer.
  void Advance(TimeDelta step);

 private:
  std::atomic<int64_t> nowUs_;
  std::mutex observersMutex_;
  std::vector<Observer*> observers_;
};

}  // namespace nbase
