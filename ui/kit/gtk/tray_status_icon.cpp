#include "ui/kit/gtk/tray_status_icon.h"

#include <gtk/gtk.h>

#include "ui/kit/gtk/gtk_pixbuf.h"

namespace ui {

namespace {

constexpr const char kCommandKey[] = "launcher-command-id";

}  // namespace

// The status icon is the only tray the toolkit offers on X11 desktops; its
// deprecation is about Wayland, where there is no tray to reach anyway.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

TrayStatusIcon::TrayStatusIcon(const std::vector<uint8_t>& pngIcon) {
  GdkPixbuf* pixbuf = PixbufFromBytes(pngIcon);
  icon_ = pixbuf != nullptr ? gtk_status_icon_new_from_pixbuf(pixbuf)
                            : gtk_status_icon_new_from_icon_name("application-x-executable");
  if (pixbuf != nullptr) g_object_unref(pixbuf);
  // No tooltip text, as on the other desktops the icon lives on.
  gtk_status_icon_set_has_tooltip(icon_, FALSE);
  g_signal_connect(
      icon_, "button-press-event",
      G_CALLBACK(+[](GtkStatusIcon*, GdkEventButton* event, gpointer self) -> gboolean {
        if (event->type == GDK_2BUTTON_PRESS && event->button == 1) {
          static_cast<TrayStatusIcon*>(self)->DoubleClick();
          return TRUE;
        }
        return FALSE;
      }),
      this);
  g_signal_connect(icon_, "popup-menu",
                   G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer self) {
                     static_cast<TrayStatusIcon*>(self)->PopupMenu();
                   }),
                   this);
}

TrayStatusIcon::~TrayStatusIcon() {
  DestroyMenus();
  gtk_status_icon_set_visible(icon_, FALSE);
  g_signal_handlers_disconnect_by_data(icon_, this);
  g_object_unref(icon_);
}

bool TrayStatusIcon::IsEmbedded() const { return gtk_status_icon_is_embedded(icon_) != FALSE; }

bool TrayStatusIcon::PopupMenu() {
  if (menu_ == nullptr) return false;
  // Placed by the icon itself: a right click in the tray brings no event
  // with a window of ours to anchor the menu to.
  gtk_menu_popup(GTK_MENU(menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon_, 0,
                 gtk_get_current_event_time());
  return true;
}

G_GNUC_END_IGNORE_DEPRECATIONS

bool TrayStatusIcon::AddMenuItem(uint32_t id, const std::string& text) {
  if (menuItems_.count(id) != 0) return false;
  if (menu_ == nullptr) menu_ = g_object_ref_sink(gtk_menu_new());
  GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
  g_object_set_data(G_OBJECT(item), kCommandKey, GUINT_TO_POINTER(id));
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer self) {
                     const auto command =
                         GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(chosen), kCommandKey));
                     static_cast<TrayStatusIcon*>(self)->ChooseMenuItem(command);
                   }),
                   this);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
  gtk_widget_show(item);
  menuItems_.emplace(id, text);
  return true;
}

void TrayStatusIcon::DestroyMenus() {
  menuItems_.clear();
  if (menu_ == nullptr) return;
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
  menu_ = nullptr;
}

void TrayStatusIcon::ChooseMenuItem(uint32_t id) {
  if (menuItems_.count(id) != 0 && onCommand_) onCommand_(id);
}

void TrayStatusIcon::DoubleClick() {
  if (onActivate_) onActivate_();
}

}  // namespace ui
