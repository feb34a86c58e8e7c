// The address of the main window's news page: the setting.json override
// as it is, or else the gate's address with the player's language added
// (the gate's address already carries a query). Only an http(s) address
// is a page; anything else a server or a settings file gives is refused.
#pragma once

#include <string>

namespace ui {

struct MainPageAddress {
  // Empty when there is no page to load.
  std::string url;
  // The address that was given but is not http(s); empty otherwise.
  std::string refused;
};

MainPageAddress BuildMainPageAddress(const std::string& overrideUrl, const std::string& gateAddress,
                                     const std::string& languageCode);

}  // namespace ui
