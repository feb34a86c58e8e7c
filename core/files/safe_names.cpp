#include "core/files/safe_names.h"

#include <cstdint>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSafeSegment(std::string_view segment) {
  return !segment.empty() && segment != "." && segment != "..";
}

// Well-formed UTF-8: no stray continuation byte, cut sequence, overlong
// form, surrogate or value past U+10FFFF. The launcher's files write names
// as \u escapes, which ill-formed bytes would not survive: a name read back
// from the apply list or a map file would no longer be the one served.
bool IsWellFormedUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t count = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      count = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i <= count) return false;
    for (size_t k = 1; k <= count; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += count + 1;
  }
  return true;
}

}  // namespace

bool IsSafeRelativePath(std::string_view name) {
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ':') return false;
  }
  if (!IsWellFormedUtf8(name)) return false;
  // Splitting at every "/" also catches a leading, trailing or doubled one
  // and an empty text: each leaves an empty segment.
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string_view segment = name.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!IsSafeSegment(segment)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool IsMd5Text(std::string_view text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
  }
  return true;
}

bool IsVersionFolderName(std::string_view text) {
  int numbers = 0;
  size_t digits = 0;
  int64_t value = 0;
  for (const char c : text) {
    if (IsDigit(c)) {
      ++digits;
      value = value * 10 + (c - '0');
      if (value > INT32_MAX) return false;
    } else if (c == '_' && digits > 0 && numbers < 2) {
      ++numbers;
      digits = 0;
      value = 0;
    } else {
      return false;
    }
  }
  return numbers == 2 && digits > 0;
}
