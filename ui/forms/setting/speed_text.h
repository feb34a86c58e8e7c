// What the settings window's speed boxes make of their text. The boxes
// take digits only, at most kSpeedTextMaxChars of them; a longer text (one
// set from code) is read saturated, so no text overflows. Pure functions,
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

inline constexpr int32_t kMinSpeedLimit = 100;    // KiB/s
inline constexpr int32_t kMaxSpeedLimit = 10240;  // KiB/s
// "10240" has five digits; more only ever snap to the most.
inline constexpr int kSpeedTextMaxChars = 5;

// The leading decimal digits of text, saturated at kMaxSpeedLimit; nothing
// when text does not start with a digit.
std::optional<int32_t> ReadSpeedText(std::string_view text);

// The text a box shows while it is typed in: empty stays empty, a number
// shows as min(number, kMaxSpeedLimit) ("020000" shows "10240", "05"
// shows "5"); a text without leading digits becomes empty.
std::string SnapSpeedText(std::string_view text);

// The value a box commits: kMinSpeedLimit for an empty or unreadable text,
// else the number clamped to kMinSpeedLimit..kMaxSpeedLimit.
int32_t CommitSpeedValue(std::string_view text);

}  // namespace ui
