/*
 * Chooses the address without opening it; a key that is not in the map yields nothing rather than
 * being taken for an address.
 */
#include "core/game/link_urls.h"

std::string LinkUrlToOpen(const std::map<std::string, std::string>& linkUrls,
                          WindowHandle mainWindow, const std::string& text, bool isKey) {
  if (mainWindow == kNoWindow || text.empty()) return {};
  if (!isKey) return text;
  const auto found = linkUrls.find(text);
  return found == linkUrls.end() ? std::string() : found->second;
}
