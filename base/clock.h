// The time source of the task loops and of everything that schedules by
// time. The process has one current clock, the system's steady clock unless
// a test installs a ManualClock. Now and the observer calls: any thread.
#pragma once

#include <chrono>
#include <optional>

#include "base/time_ticks.h"

namespace nbase {

class Clock {
 public:
  // Told after a clock has moved by a step of its own (a manual clock's
  // Advance), so a waiter for a due time can look again. Called on the
  // stepping thread with the clock's observer lock held: keep it short and
  // never add or remove observers from inside it.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void OnClockAdvanced() = 0;
  };

  virtual ~Clock() = default;

  virtual TimeTicks Now() const = 0;

  // The moment on the steady clock at which `due` comes, or nullopt when only
  // a step of this clock brings it; a waiter then sleeps until it is told.
  virtual std::optional<std::chrono::steady_clock::time_point> SteadyTimeOf(
      TimeTicks due) const = 0;

  // A clock that never steps keeps no observers.
  virtual void AddObserver(Observer*) {}
  // Once this returns, the observer is not being called and will not be.
  virtual void RemoveObserver(Observer*) {}
};

// The current clock. Task loops take it when they are created.
Clock& GetClock();

// Installs `clock` as the current clock (nullptr: the system clock again) and
// returns the previous one. For tests, before any loop is created; the clock
// must outlive every loop that took it.
Clock* SetClock(Clock* clock);

}  // namespace nbase
