// A span of time in microseconds, the unit every delay of the task loops is
// given in. A plain value: any thread.
#pragma once

#include <compare>
#include <cstdint>

namespace nbase {

class TimeDelta {
 public:
  constexpr TimeDelta() = default;

  // 64-bit all the way through: eight hours are already past 2^31 µs.
  static constexpr TimeDelta FromMicroseconds(int64_t us) { return TimeDelta(us); }
  static constexpr TimeDelta FromMilliseconds(int64_t ms) { return TimeDelta(ms * 1000); }
  static constexpr TimeDelta FromSeconds(int64_t s) { return TimeDelta(s * 1000 * 1000); }
  static constexpr TimeDelta FromMinutes(int64_t m) { return FromSeconds(m * 60); }
  static constexpr TimeDelta FromHours(int64_t h) { return FromMinutes(h * 60); }

  constexpr int64_t ToMicroseconds() const { return us_; }
  // Rounded towards zero.
  constexpr int64_t ToMilliseconds() const { return us_ / 1000; }

  constexpr TimeDelta operator+(TimeDelta other) const { return TimeDelta(us_ + other.us_); }
  constexpr TimeDelta operator-(TimeDelta other) const { return TimeDelta(us_ - other.us_); }
  constexpr TimeDelta& operator+=(TimeDelta other) {
    us_ += other.us_;
    return *this;
  }
  constexpr auto operator<=>(const TimeDelta&) const = default;

 private:
  constexpr explicit TimeDelta(int64_t us) : us_(us) {}

  int64_t us_ = 0;
};

}  // namespace nbase
