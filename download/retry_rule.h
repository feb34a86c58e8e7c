// The one retry rule of the engine: a number of tries per base address,
// then the next address. Used by failed starts, failed or short transfers,
// md5 mismatches and the blocking requests. Pure, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct RetryPosition {
  int32_t retry = 0;      // tries so far on the current base address
  int32_t hostIndex = 0;  // position in the base-address list
};

// Counts one failed try; true when a base address is left to try on.
inline bool AdvanceRetry(RetryPosition& position, int32_t retriesPerHost, size_t hostCount) {
  if (++position.retry >= retriesPerHost) {
    position.retry = 0;
    ++position.hostIndex;
  }
  return position.hostIndex >= 0 && static_cast<size_t>(position.hostIndex) < hostCount;
}
