/*
 * Chooses one address, the override before the gate's, and returns it as either url or refused,
 * never both; with neither given, both stay empty.
 */
#include "ui/forms/main/main_page_address.h"

#include "platform/link_opener.h"

namespace ui {

MainPageAddress BuildMainPageAddress(const std::string& overrideUrl, const std::string& gateAddress,
                                     const std::string& languageCode) {
  std::string url;
  if (!overrideUrl.empty()) {
    url = overrideUrl;
  } else if (!gateAddress.empty()) {
    // An empty language code gives "&lang=en".
    url = gateAddress + "&lang=" + (languageCode.empty() ? std::string("en") : languageCode);
  } else {
    return {};
  }
  if (!IsOpenableLink(url)) return {std::string(), url};
  return {url, std::string()};
}

}  // namespace ui
