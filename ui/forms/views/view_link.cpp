#include "ui/forms/views/view_link.h"

#include "core/context/launcher_context.h"

namespace ui {

void OpenLinkKeyThroughContext(const std::string& linkKey) {
  LauncherContext::Instance().OpenUrl(linkKey, true);
}

}  // namespace ui
