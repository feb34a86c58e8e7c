// The main window's icon in the desktop's tray, made by the main window at
// the end of its InitWindow and deleted when it closes: a menu with an open
// and an exit item, a double click that brings the window back, and the
// balloons other programs of this user ask for. Everything the icon does
// to the main window goes through the owner callback, as messages the
// window handles itself. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class BalloonNotifier;
class TrayStatusIcon;

// Sends the main window a message (message, wParam, lParam).
using TrayOwnerMessage = std::function<void(uint32_t, uintptr_t, intptr_t)>;

// Shows one balloon (title, text, sound file or empty); false when dropped.
using TrayBalloonSink =
    std::function<bool(const std::string&, const std::string&, const std::string&)>;

class TrayIcon {
 public:
  // The open and the exit item's language keys.
  static constexpr std::array<std::string_view, 2> kMenuTextIds = {"STRING_NOTIFYTRAY_OPEN",
                                                                   "STRING_NOTIFYTRAY_EXIT"};

  // The menu texts are read from the language table now, once. Without a
  // display there is no icon (menu and double click come only through
  // the published tray actions); balloons go to the desktop's notification
  // service unless a sink is given.
  explicit TrayIcon(TrayOwnerMessage toOwner, TrayBalloonSink balloons = {});
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The copy-data message the main window got: tag 0 and a whole balloon
  // record show a balloon, anything else is ignored. The answer is 0.
  intptr_t ShowBalloon(intptr_t tag, const std::vector<uint8_t>& data);

  // What the icon's events do (the status icon and the test probe call these).
  void OnDoubleClick();
  // False when the menu has no such item.
  bool OnMenuCommand(uint32_t id);

  const std::map<uint32_t, std::string>& menuItems() const { return menuItems_; }
  // Null without a display.
  TrayStatusIcon* statusIcon() const { return icon_.get(); }

 private:
  void AddMenuItem(uint32_t id, const std::string& text);

  TrayOwnerMessage toOwner_;
  TrayBalloonSink balloons_;
  std::unique_ptr<BalloonNotifier> notifier_;
  std::unique_ptr<TrayStatusIcon> icon_;
  std::map<uint32_t, std::string> menuItems_;
};

// The launcher's icon at every size the theme holds, for every window of the
// program (the title bar, the task bar, the window switcher). Does nothing
// without a display; false when no icon image could be read.
bool InstallWindowIcons();

}  // namespace ui
