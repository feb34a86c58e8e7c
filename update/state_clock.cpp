/*
 * Clamps negative clock times to 0 before the modulus, keeping ticks below 0x7fffffff.
 */
#include "update/state_clock.h"

#include "base/clock.h"

uint32_t StateTickCount() {
  const int64_t ms = nbase::GetClock().Now().SinceOrigin().ToMilliseconds();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms < 0 ? 0 : ms) % kStateTickModulus);
}
