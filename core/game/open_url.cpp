// Opening the configured web links with the desktop's handler.
#include "core/context/launcher_context.h"
#include "core/game/link_urls.h"
#include "platform/link_opener.h"

void LauncherContext::OpenUrl(const std::string& text, bool isKey) {
  const std::string url = LinkUrlToOpen(linkUrls, mainWindow.load(), text, isKey);
  if (!url.empty()) OpenLink(url);
}
