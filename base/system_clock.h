// The system's monotonic clock, the launcher's clock outside tests. Has no
// state: any thread.
#pragma once

#include "base/clock.h"

namespace nbase {

class SystemClock final : public Clock {
 public:
  static SystemClock& Instance();

  TimeTicks Now() const override;
  std::optional<std::chrono::steady_clock::time_point> SteadyTimeOf(TimeTicks due) const override;
};

}  // namespace nbase
