/*
 * Checks which family names IsFontFaceUsable accepts: installed families, matched without regard
 * to case, and aliases whose target is installed. The expectations need DejaVu Sans and WenQuanYi
 * Micro Hei on the machine that runs them.
 */
#include "ui/kit/paint/font_face_probe.h"

#include <gtest/gtest.h>

#include "platform/font_registry.h"

namespace {

TEST(FontFaceProbeTest, AFaceIsUsableOnlyWhenAFontOfThatFamilyExists) {
  struct Case {
    const char* face;
    bool usable;
  } const cases[] = {
      {"DejaVu Sans", true},
      {"WenQuanYi Micro Hei", true},
      {"dejavu sans", true},  // family names compare without case
      {"No Such Family 4711", false},
      {"sans-serif", false},  // a generic name is only a substitute
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::IsFontFaceUsable(c.face), c.usable) << c.face;
  }
}

TEST(FontFaceProbeTest, TheLaunchersAliasesCountWhenTheirTargetExists) {
  // Registration has to succeed first, otherwise the absent alias would be refused for the wrong
  // reason.
  ASSERT_TRUE(AddFontFamilyAliases({{"Probe Alias Present", "DejaVu Sans", false},
                                    {"Probe Alias Bold", "DejaVu Sans", true},
                                    {"Probe Alias Absent", "No Such Family 4711", false}}));
  EXPECT_TRUE(ui::IsFontFaceUsable("Probe Alias Present"));
  EXPECT_TRUE(ui::IsFontFaceUsable("Probe Alias Bold"));
  EXPECT_FALSE(ui::IsFontFaceUsable("Probe Alias Absent"));
}

}  // namespace
