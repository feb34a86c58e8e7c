#include "core/text/utf16_length.h"

#include "core/text/utf8_sequence.h"

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Utf8Sequence sequence = NextUtf8Sequence(utf8, i);
    units += sequence.wellFormed ? sequence.utf16Units : 1;
    i += sequence.bytes;
  }
  return units;
}
