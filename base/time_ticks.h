// A point in time on a Clock, counted from that clock's own origin; points of
// different clocks do not compare. A plain value: any thread.
#pragma once

#include <compare>

#include "base/time_delta.h"

namespace nbase {

class TimeTicks {
 public:
  constexpr TimeTicks() = default;  // the origin

  static constexpr TimeTicks FromOrigin(TimeDelta sinceOrigin) { return TimeTicks(sinceOrigin); }
  constexpr TimeDelta SinceOrigin() const { return sinceOrigin_; }

  constexpr TimeTicks operator+(TimeDelta delta) const { return TimeTicks(sinceOrigin_ + delta); }
  constexpr TimeDelta operator-(TimeTicks other) const { return sinceOrigin_ - other.sinceOrigin_; }
  constexpr auto operator<=>(const TimeTicks&) const = default;

 private:
  constexpr explicit TimeTicks(TimeDelta sinceOrigin) : sinceOrigin_(sinceOrigin) {}

  TimeDelta sinceOrigin_;
};

}  // namespace nbase
