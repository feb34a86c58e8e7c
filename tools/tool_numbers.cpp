/*
 * Reads one command-line word as a 64-bit value: the sign comes off first, then the hex prefix,
 * and the rest must be digits to the end.
 */
#include "tools/tool_numbers.h"

#include <charconv>

std::optional<int64_t> ParseToolNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  // A bare "0x" stays decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  // Parameters are 64-bit patterns: large unsigned values wrap, as a
  // handle or wParam may.
  const int64_t signedValue = static_cast<int64_t>(value);
  return negative ? -signedValue : signedValue;
}
