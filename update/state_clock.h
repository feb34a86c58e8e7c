// The tick count the update states measure their slices and periods with:
// milliseconds of the launcher's clock (base/clock.h) modulo 0x7fffffff, so
// a test's manual clock moves them. Elapsed times are (now - then) as an
// unsigned 32-bit number. Any thread.
#pragma once

#include <cstdint>

inline constexpr uint32_t kStateTickModulus = 0x7fffffff;

uint32_t StateTickCount();

// now - then as the unsigned 32-bit distance the states compare.
inline uint32_t TicksSince(uint32_t then, uint32_t now) { return now - then; }
