// How the views open the link of an entry: by its key in the launcher's
// link table. Tests put their own opener in. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace ui {

using OpenLinkKey = std::function<void(const std::string& linkKey)>;

// LauncherContext::OpenUrl with the key.
void OpenLinkKeyThroughContext(const std::string& linkKey);

}  // namespace ui
