// Size and percent texts of the download views.
#include "core/text/size_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(SizeText, PicksTheUnitAtPowersOfTwoAndPadsToFiveCharacters) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, " 0.00KB"},
      {512, " 0.50KB"},
      {1048575, "1024.00KB"},  // one byte short of a MiB stays in KB
      {1048576, " 1.00M"},
      {1073741823, "1024.00M"},
      {1073741824, " 1.00G"},
      {uint64_t{4} << 30, " 4.00G"},
      {uint64_t{1342177280}, " 1.25G"},
      {uint64_t{2048} << 30, "2048.00G"},
      {UINT64_MAX, "17179869184.00G"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSizeText(c.bytes), c.text) << c.bytes;
}

TEST(SizeText, UsesSinglePrecision) {
  // 2^48 + 2^23 bytes is 262144.0078125 GiB exactly, but its float is 2^48.
  EXPECT_EQ(FormatSizeText((uint64_t{1} << 48) + (uint64_t{1} << 23)), "262144.00G");
}

TEST(SizeText, PercentTextsPutTheSignWhereTheLanguageWritesIt) {
  EXPECT_EQ(FormatProgressPercentText(0.125f, uint64_t{1342177280}, uint64_t{10} << 30, false),
            "12.50% ( 1.25G/10.00G)");
  EXPECT_EQ(FormatProgressPercentText(0.125f, uint64_t{1342177280}, uint64_t{10} << 30, true),
            "%12.50 ( 1.25G/10.00G)");
  EXPECT_EQ(FormatProgressPercentText(1.0f, 2048, 2048, false), "100.00% ( 2.00KB/ 2.00KB)");
  EXPECT_EQ(FormatWholePercentText(42, false), "42%");
  EXPECT_EQ(FormatWholePercentText(42, true), "%42");
}

}  // namespace
