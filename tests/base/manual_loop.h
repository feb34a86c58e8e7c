// A task loop on the test's own thread with its own manual clock, stepped
// with Advance; most task tests need no second thread.
#pragma once

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/time_delta.h"

struct ManualLoop {
  // Moves the clock and runs whatever has come due.
  void Advance(nbase::TimeDelta step) {
    clock.Advance(step);
    loop.RunUntilIdle();
  }

  nbase::ManualClock clock;
  nbase::MessageLoop loop{nullptr, &clock};
};

inline nbase::TimeDelta Ms(int64_t ms) { return nbase::TimeDelta::FromMilliseconds(ms); }
