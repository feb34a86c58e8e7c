// Handles of windows in the window table: in-process kit windows and the
// top-level windows of other programs (the game, a second launcher).
// Plain values, safe to copy between threads; 0 is "no window".
#pragma once

#include <cstdint>

using WindowHandle = std::uint64_t;
inline constexpr WindowHandle kNoWindow = 0;
