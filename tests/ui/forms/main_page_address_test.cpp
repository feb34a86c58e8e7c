/*
 * Runs BuildMainPageAddress over a table of override, gate address and language, and checks that
 * an address ends up either as the url to load or as the refused one.
 */
#include "ui/forms/main/main_page_address.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildMainPageAddress, OverrideAsItIsElseTheGatesWithTheLanguageAndOnlyHttp) {
  struct Case {
    const char* name;
    std::string overrideUrl;
    std::string gate;
    std::string language;
    std::string url;
    // The complete address that was turned down, with any language already added; url is then
    // empty.
    std::string refused;
  };
  const Case cases[] = {
      {"nothing known yet", "", "", "de", "", ""},
      {"the gate's address", "", "https://act/?g=1", "de", "https://act/?g=1&lang=de", ""},
      {"no language", "", "http://act/?g=1", "", "http://act/?g=1&lang=en", ""},
      {"the override wins, unchanged", "https://debug/page", "https://act/?g=1", "de",
       "https://debug/page", ""},
      {"a gate address that is no web page", "", "file:///home/p/.ssh/id_rsa?", "de", "",
       "file:///home/p/.ssh/id_rsa?&lang=de"},
      {"a script address", "", "javascript:alert(1)//", "en", "", "javascript:alert(1)//&lang=en"},
      {"an override that is no web page", "file:///tmp/x.html", "https://act/?g=1", "de", "",
       "file:///tmp/x.html"},
  };
  for (const Case& c : cases) {
    const ui::MainPageAddress page = ui::BuildMainPageAddress(c.overrideUrl, c.gate, c.language);
    EXPECT_EQ(page.url, c.url) << c.name;
    EXPECT_EQ(page.refused, c.refused) << c.name;
  }
}

}  // namespace
