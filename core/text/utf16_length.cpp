#include "core/text/utf16_length.h"

#include <cstdint>

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    size_t length = 0;
    // The allowed range of the second byte rules out overlong forms,
    // surrogates and values above U+10FFFF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (length <= 1) {
      ++units;  // ASCII, or a byte that cannot start a sequence
      ++i;
      continue;
    }
    size_t taken = 1;
    while (taken < length && i + taken < utf8.size()) {
      const uint8_t next = static_cast<uint8_t>(utf8[i + taken]);
      const bool fits = taken == 1 ? (next >= low && next <= high) : IsContinuation(next);
      if (!fits) break;
      ++taken;
    }
    units += (taken == length && length == 4) ? 2 : 1;
    i += taken;
  }
  return units;
}
