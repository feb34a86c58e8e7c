#include "core/files/safe_names.h"

#include <cstdint>

#include "core/text/utf8_sequence.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSafeSegment(std::string_view segment) {
  return !segment.empty() && segment != "." && segment != "..";
}

}  // namespace

bool IsSafeRelativePath(std::string_view name) {
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ':') return false;
  }
  // The launcher's files write names as \u escapes, which ill-formed bytes
  // would not survive: a name read back from the apply list or a map file
  // would no longer be the one served.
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
