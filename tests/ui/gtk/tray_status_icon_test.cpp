/*
 * Drives a tray icon through its menu on a display without a tray host. The test adds items, opens
 * the menu, finds the real GTK items among the toplevel windows and activates them, then compares
 * the ids that the command handler collected.
 */
#include "ui/kit/gtk/tray_status_icon.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "ui/gtk/xvfb_session.h"

namespace {

// The menu's real items, clicked as GTK would: each reports its own id.
TEST(TrayStatusIcon, MenuItemsReportTheirIdsAndKeepTheFirstText) {
  REQUIRE_XVFB();
  // No tray host runs on the test display: the icon must still work.
  ui::TrayStatusIcon icon({0x00, 0x01});
  std::vector<uint32_t> chosen;
  icon.SetCommandHandler([&](uint32_t id) { chosen.push_back(id); });
  int doubleClicks = 0;
  icon.SetActivateHandler([&] { ++doubleClicks; });

  EXPECT_FALSE(icon.PopupMenu()) << "no menu before the first item";
  EXPECT_TRUE(icon.AddMenuItem(2026, "Open"));
  EXPECT_TRUE(icon.AddMenuItem(2028, "Exit"));
  EXPECT_FALSE(icon.AddMenuItem(2026, "Again"));
  EXPECT_EQ(icon.menuItems().at(2026), "Open");
  EXPECT_FALSE(icon.IsEmbedded());

  ASSERT_TRUE(icon.PopupMenu());
  // GTK puts an open menu into a toplevel window of its own, so the menu is found as the child of
  // one of these.
  GList* toplevels = gtk_window_list_toplevels();
  std::vector<GtkWidget*> items;
  for (GList* at = toplevels; at != nullptr; at = at->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(at->data));
    if (child == nullptr || !GTK_IS_MENU(child)) continue;
    GList* children = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* item = children; item != nullptr; item = item->next) {
      items.push_back(GTK_WIDGET(item->data));
    }
    // Frees only the list; the widgets still belong to the menu.
    g_list_free(children);
  }
  g_list_free(toplevels);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(items[1])), "Exit");
  // Activated in the reverse of the order they were added, so the expected 2028, 2026 shows that
  // each item carries its own id.
  gtk_menu_item_activate(GTK_MENU_ITEM(items[1]));
  gtk_menu_item_activate(GTK_MENU_ITEM(items[0]));
  EXPECT_EQ(chosen, (std::vector<uint32_t>{2028, 2026}));

  icon.DoubleClick();
  EXPECT_EQ(doubleClicks, 1);
  icon.DestroyMenus();
  EXPECT_TRUE(icon.menuItems().empty());
  EXPECT_FALSE(icon.PopupMenu());
}

}  // namespace
