#include "core/text/utf8_sequence.h"

#include <cstdint>

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Utf8Sequence NextUtf8Sequence(std::string_view text, size_t at) {
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) return {1, true, 1};
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false, 0};  // a byte that cannot start a sequence
  }
  size_t taken = 1;
  while (taken < length && at + taken < text.size()) {
    const uint8_t next = static_cast<uint8_t>(text[at + taken]);
    const bool fits = taken == 1 ? (next >= low && next <= high) : IsContinuation(next);
    if (!fits) break;
    ++taken;
  }
  if (taken < length) return {taken, false, 0};
  return {taken, true, length == 4 ? size_t{2} : size_t{1}};
}

bool IsWellFormedUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = NextUtf8Sequence(text, i);
    if (!sequence.wellFormed) return false;
    i += sequence.bytes;
  }
  return true;
}
