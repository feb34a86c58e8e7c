/*
 * Reads a speed box's text through one function, ReadSpeedText, shared by the typing path and the
 * commit path, which differ in that just the commit raises small numbers.
 */
#include "ui/forms/setting/speed_text.h"

#include <algorithm>

namespace ui {

std::optional<int32_t> ReadSpeedText(std::string_view text) {
  int32_t value = 0;
  bool any = false;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    any = true;
    // Past the most the value only snaps, so it stops growing there.
    value = std::min<int32_t>(kMaxSpeedLimit + 1, value * 10 + (c - '0'));
  }
  if (!any) return std::nullopt;
  return std::min(value, kMaxSpeedLimit);
}

std::string SnapSpeedText(std::string_view text) {
  if (text.empty()) return std::string();
  const std::optional<int32_t> value = ReadSpeedText(text);
  return value ? std::to_string(*value) : std::string();
}

int32_t CommitSpeedValue(std::string_view text) {
  const std::optional<int32_t> value = ReadSpeedText(text);
  if (!value) return kMinSpeedLimit;
  // While typing "50" stays "50"; here it becomes 100, and "99999" becomes 10240.
  return std::clamp(*value, kMinSpeedLimit, kMaxSpeedLimit);
}

}  // namespace ui
