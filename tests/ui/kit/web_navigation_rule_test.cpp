#include "ui/kit/web_navigation_rule.h"

#include <gtest/gtest.h>

namespace {

using ui::WebRequestKind;
using ui::WebVerdict;

TEST(DecideWebRequest, OnlyHttpLeavesForTheBrowserAndOnlyWhatTheLauncherLoadedIsAnythingElse) {
  const std::string page = "data:text/html,<a href=x>x</a>";
  struct Case {
    WebRequestKind kind;
    std::string loaded;
    std::string target;
    WebVerdict verdict;
  };
  const Case cases[] = {
      // The page the launcher asked for loads, whatever its scheme.
      {WebRequestKind::Other, page, page, WebVerdict::StayInView},
      {WebRequestKind::Other, "https://news/?a=1", "https://news/?a=1", WebVerdict::StayInView},
      // The page's own redirects, frames and scripts: http(s) only.
      {WebRequestKind::Other, page, "https://news/next", WebVerdict::StayInView},
      {WebRequestKind::Other, page, "about:blank", WebVerdict::StayInView},
      {WebRequestKind::Other, page, "file:///etc/passwd", WebVerdict::Refuse},
      {WebRequestKind::Other, page, "data:text/html,other", WebVerdict::Refuse},
      {WebRequestKind::Other, page, "javascript:alert(1)", WebVerdict::Refuse},
      // New windows and clicked links go to the browser, never into the view.
      {WebRequestKind::NewWindow, page, "https://forum/", WebVerdict::OpenInBrowser},
      {WebRequestKind::NewWindow, page, "HTTP://forum/", WebVerdict::OpenInBrowser},
      {WebRequestKind::LinkClick, page, "http://forum/t/1", WebVerdict::OpenInBrowser},
      {WebRequestKind::NewWindow, page, "file:///usr/bin/xterm", WebVerdict::Refuse},
      {WebRequestKind::LinkClick, page, "mailto:a@b", WebVerdict::Refuse},
      {WebRequestKind::LinkClick, page, "steam://run/1", WebVerdict::Refuse},
      {WebRequestKind::NewWindow, page, "", WebVerdict::Refuse},
      {WebRequestKind::LinkClick, page, "http://", WebVerdict::Refuse},
      {WebRequestKind::LinkClick, page, "http://a/\nb", WebVerdict::Refuse},
      // A jump to an anchor of the loaded page stays.
      {WebRequestKind::LinkClick, "https://news/?a=1", "https://news/?a=1#top",
       WebVerdict::StayInView},
      {WebRequestKind::LinkClick, "https://news/#a", "https://news/#b", WebVerdict::StayInView},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::DecideWebRequest(c.kind, c.loaded, c.target), c.verdict)
        << static_cast<int>(c.kind) << " " << c.target;
  }
}

}  // namespace
