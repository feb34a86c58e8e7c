#include "core/text/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/versions/patch_extension.h"

namespace {

// Only one empty part is dropped, the one after the last separator: "__" would cut into three
// empty parts and yields two.
TEST(SplitString, KeepsInnerEmptyPartsButNoEmptyLastPart) {
  const struct {
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"1_2_3", {"1", "2", "3"}},
      {"1_2_", {"1", "2"}},
      {"_1", {"", "1"}},
      {"1__2", {"1", "", "2"}},
      {"_", {""}},
      {"__", {"", ""}},
      {"abc", {"abc"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // Old content must be replaced, not appended to.
    std::vector<std::string> parts = {"stale"};
    EXPECT_EQ(SplitString(c.text, '_', parts), static_cast<int>(c.parts.size())) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

// 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. Negative input prints as zero.
TEST(FormatHms, PrintsTwoDigitFieldsAndUncappedHours) {
  const struct {
    int64_t seconds;
    std::string text;
  } cases[] = {
      {0, "00:00:00"},     {59, "00:00:59"},      {3725, "01:02:05"},
      {86399, "23:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatHms(c.seconds), c.text) << c.seconds;
}

TEST(PatchFileExtension, FollowsTheProcessWideFlag) {
  EXPECT_EQ(PatchExtensionFlag.load(), 0);
  EXPECT_STREQ(PatchFileExtension(), ".patch");
  PatchExtensionFlag = 1;
  EXPECT_STREQ(PatchFileExtension(), ".nvdiff");
  // The flag outlives this test, and the first check above expects 0.
  PatchExtensionFlag = 0;
}

}  // namespace
