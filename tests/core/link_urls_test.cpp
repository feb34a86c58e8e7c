/*
 * Checks which address LinkUrlToOpen gives for a link text, an empty result meaning that nothing
 * opens.
 */
#include "core/game/link_urls.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkUrlsTest, KeysResolveThroughTheTableAndNothingOpensWithoutAWindow) {
  const std::map<std::string, std::string> links{{"Privacy", "https://p.invalid/"},
                                                 {"Forum_1", "https://f.invalid/1"}};
  // With isKey set, the text is looked up in links, so the absent Service gives an empty result;
  // otherwise it is returned as it stands.
  const struct {
    WindowHandle window;
    std::string text;
    bool isKey;
    std::string expected;
  } cases[] = {
      {1, "Privacy", true, "https://p.invalid/"},
      {1, "Forum_1", true, "https://f.invalid/1"},
      {1, "Service", true, ""},
      {1, "https://direct.invalid/", false, "https://direct.invalid/"},
      {1, "", true, ""},
      {kNoWindow, "Privacy", true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinkUrlToOpen(links, c.window, c.text, c.isKey), c.expected) << c.text;
  }
}

}  // namespace
