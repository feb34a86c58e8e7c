// Walking UTF-8 text one sequence at a time, telling well-formed sequences
// from ill-formed ones the way a converter does. Pure functions, any
// thread.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Sequence {
  // Bytes taken: the whole sequence, or for an ill-formed one its longest
  // valid-looking start (a lone byte at least), which a converter turns
  // into one U+FFFD.
  size_t bytes = 0;
  bool wellFormed = false;
  // Its UTF-16 code units when well-formed: 2 above U+FFFF, else 1.
  size_t utf16Units = 0;
};

// The sequence that starts at text[at] (at below text.size()). The range of
// the second byte rules out overlong forms, surrogates and values above
// U+10FFFF.
Utf8Sequence NextUtf8Sequence(std::string_view text, size_t at);

// True when every sequence of text is well-formed.
bool IsWellFormedUtf8(std::string_view text);
