// The launcher's icon in the desktop's tray: a status icon with a small
// menu of command items. Without a tray host the icon is simply not shown
// and nothing fails. UI thread only (GTK).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _GtkStatusIcon GtkStatusIcon;
typedef struct _GtkWidget GtkWidget;

namespace ui {

class TrayStatusIcon {
 public:
  // pngIcon: the icon image's bytes; when they do not decode, a stock
  // application icon stands in.
  explicit TrayStatusIcon(const std::vector<uint8_t>& pngIcon);
  ~TrayStatusIcon();
  TrayStatusIcon(const TrayStatusIcon&) = delete;
  TrayStatusIcon& operator=(const TrayStatusIcon&) = delete;

  // A double click with the left button.
  void SetActivateHandler(std::function<void()> handler) { onActivate_ = std::move(handler); }
  // A menu item was chosen: its command id.
  void SetCommandHandler(std::function<void(uint32_t)> handler) { onCommand_ = std::move(handler); }

  // Appends an item to the menu (made on first use); an id already present
  // keeps its first text and the call returns false.
  bool AddMenuItem(uint32_t id, const std::string& text);
  // Empties the menu; a right click then shows nothing.
  void DestroyMenus();
  const std::map<uint32_t, std::string>& menuItems() const { return menuItems_; }

  // Shows the menu at the pointer, as a right click does; false without one.
  bool PopupMenu();
  // A tray host shows the icon.
  bool IsEmbedded() const;

  // What a click on the item does (tests and the menu itself).
  void ChooseMenuItem(uint32_t id);
  void DoubleClick();

 private:
  GtkStatusIcon* icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::map<uint32_t, std::string> menuItems_;
  std::function<void()> onActivate_;
  std::function<void(uint32_t)> onCommand_;
};

}  // namespace ui
