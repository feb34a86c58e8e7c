#include "core/versions/version_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ParseVersion, ReadsPartsInRankOrder) {
  const struct {
    std::string text;
    bool ok;
    int32_t major, middle, minor;
  } cases[] = {
      {"1_2_3", true, 1, 3, 2},  // middle is the third part, minor the second
      {"10_5_2", true, 10, 2, 5},
      {"12a_3_4", true, 12, 4, 3},   // reading stops at the first non-digit
      {" 7_+8_-9", true, 7, -9, 8},  // white space and signs as strtol takes them
      {"2147483647_0_-2147483648", true, 2147483647, INT32_MIN, 0},
      {"2147483648_0_0", false, 0, 0, 0},  // outside 32 bits
      {"1_2_", false, 0, 0, 0},            // two parts: no empty last part
      {"1__2", false, 0, 0, 0},            // the empty part has no number
      {"1_2_3_4", false, 0, 0, 0},
      {"a1_2_3", false, 0, 0, 0},
      {"-_2_3", false, 0, 0, 0},
      {"1.0.0", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t major = 99;
    int32_t middle = 99;
    int32_t minor = 99;
    EXPECT_EQ(ParseVersion(c.text, major, middle, minor), c.ok) << c.text;
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(middle, c.middle) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

TEST(CompareVersions, GivesEveryResultCode) {
  const struct {
    std::string a, b, c;
    VersionCompare expected;
  } cases[] = {
      {"", "1_0_0", "", VersionCompare::FirstEmpty},
      {"", "", "", VersionCompare::FirstEmpty},
      {"1_0_0", "", "", VersionCompare::SecondEmpty},
      {"1.0.0", "1_0_0", "", VersionCompare::FirstInvalid},  // the launcher's default
      {"1_x_0", "1_0_0", "", VersionCompare::FirstInvalid},
      {"1_0_0", "1_0", "", VersionCompare::SecondInvalid},
      {"1_0_0", "1_0_0", "bad", VersionCompare::ThirdInvalid},
      // Ranked by A, then C, then B.
      {"2_0_1", "2_5_0", "", VersionCompare::Newer},
      {"2_5_0", "2_0_1", "", VersionCompare::NotNewer},
      {"3_0_0", "2_9_9", "", VersionCompare::Newer},
      {"2_9_9", "3_0_0", "", VersionCompare::NotNewer},
      {"1_2_0", "1_1_0", "", VersionCompare::Newer},
      {"1_0_0", "1_0_0", "", VersionCompare::NotNewer},
      // A third text equal to b plays no part.
      {"1_0_0", "1_0_0", "1_0_0", VersionCompare::NotNewer},
      {"1_0_1", "1_0_0", "1_0_0", VersionCompare::Newer},
      // A third text apart from b is checked first.
      {"1_0_0", "1_0_1", "1_0_2", VersionCompare::BelowThird},
      {"1_0_3", "1_0_1", "1_0_2", VersionCompare::AboveThird},
      {"1_0_2", "1_0_1", "1_0_2", VersionCompare::Newer},
      {"1_0_2", "1_0_3", "1_0_2", VersionCompare::NotNewer},
      {"1_9_0", "1_0_0", "1_0_1", VersionCompare::BelowThird},  // C outranks B against c too
      // Emptiness and validity of a and b come before c.
      {"", "1_0_0", "bad", VersionCompare::FirstEmpty},
      {"1_0_0", "x", "bad", VersionCompare::SecondInvalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b, c.c), c.expected)
        << "a=" << c.a << " b=" << c.b << " c=" << c.c;
  }
}

TEST(FormatDisplayVersion, SpreadsTheFirstPartAndAppendsTheOthers) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"10076_3_5", "1.0.76.5.3"},
      {"123_4_5", "0.1.23.5.4"},
      {"5_1_2", "0.0.5.2.1"},
      {"1020304_7_8", "1.2.3.4.8.7"},
      {"10000_0_1", "0.100.0.1.0"},
      {"1000000_0_0", "100.0.0.0.0"},  // the thresholds are strict
      {"2000000_0_0", "2.0.0.0.0.0"},
      {"12a_x_y", "0.0.12.y.x"},  // C and B stay as written
      // Not three parts, or no readable first part: unchanged.
      {"1.0.0", "1.0.0"},
      {"1_2", "1_2"},
      {"x_1_2", "x_1_2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDisplayVersion(c.text), c.expected) << c.text;
}

}  // namespace
