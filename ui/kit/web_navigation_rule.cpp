#include "ui/kit/web_navigation_rule.h"

#include <string_view>

#include "platform/link_opener.h"

namespace ui {

namespace {

std::string_view WithoutFragment(std::string_view url) { return url.substr(0, url.find('#')); }

}  // namespace

WebVerdict DecideWebRequest(WebRequestKind kind, const std::string& loaded,
                            const std::string& target) {
  // A jump within the page the launcher loaded is no new address.
  if (!loaded.empty() && WithoutFragment(target) == WithoutFragment(loaded)) {
    return WebVerdict::StayInView;
  }
  if (kind != WebRequestKind::Other) {
    return IsOpenableLink(target) ? WebVerdict::OpenInBrowser : WebVerdict::Refuse;
  }
  // Redirects, scripts and frames of the page itself.
  if (target == "about:blank" || IsOpenableLink(target)) return WebVerdict::StayInView;
  return WebVerdict::Refuse;
}

}  // namespace ui
