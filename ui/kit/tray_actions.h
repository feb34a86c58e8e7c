// What a player can do with the launcher's tray icon, published by the live
// icon so the test probe can do it too without a tray host on the display.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace ui {

struct TrayActions {
  std::function<void()> doubleClick;
  // A menu item by its command id; false when the menu has no such item.
  std::function<bool(uint32_t)> chooseMenuItem;
};

// Empty actions take the published ones away.
void PublishTrayActions(TrayActions actions);
const TrayActions& PublishedTrayActions();

}  // namespace ui
