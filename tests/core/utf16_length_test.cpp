#include "core/text/utf16_length.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16Length, CountsCodeUnitsAndOneUnitPerIllFormedSequence) {
  const struct {
    std::string text;
    size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\xC3\xA9", 4},               // é: two bytes, one unit
      {"\xE4\xB8\xAD\xE6\x96\x87", 2},  // 中文
      {"a\xF0\x9F\x98\x80"
       "b",
       4},  // 😀 needs a surrogate pair
      {"\xE2\x82"
       "A",
       2},                      // truncated sequence, then A
      {"\x80", 1},              // lone continuation byte
      {"\xC0\xAF", 2},          // overlong "/": both bytes are bad
      {"\xED\xA0\x80", 3},      // encoded surrogate
      {"\xF4\x90\x80\x80", 4},  // above U+10FFFF
      {"\xF0\x9F\x98", 1},      // truncated at the end
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

}  // namespace
