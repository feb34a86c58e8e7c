/*
 * Checks two things: that a runtime counts as present only when a folder named cef lies in the
 * given folder, and that the web view paints its page at the right place on a real X screen. The
 * second test puts a red page over a blue drawing area and judges by the pixels of whole-screen
 * screenshots. Both GTK and the page need the main context running, so each wait goes through
 * PumpUntil.
 */
#include "ui/kit/gtk/kit_web_view.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include "ui/gtk/xvfb_session.h"

namespace {

namespace fs = std::filesystem;

TEST(WebRuntimePresent, OnlyACefFolderSwitchesItOn) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("web_runtime_" + std::to_string(getpid()));
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    bool present;
  };
  const Case cases[] = {
      {"nothing beside the program", [](const fs::path&) {}, false},
      {"a cef folder", [](const fs::path& at) { fs::create_directories(at / "cef"); }, true},
      {"a file named cef", [](const fs::path& at) { std::ofstream(at / "cef") << "x"; }, false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder. The cef folder of the second case would otherwise
    // still be there when the third wants to create a file of that name.
    fs::remove_all(root);
    fs::create_directories(root);
    c.make(root);
    EXPECT_EQ(ui::WebRuntimePresent(root.string()), c.present) << c.name;
  }
  fs::remove_all(root);
}

// The view covers exactly its rectangle of the window, follows a move and
// uncovers the window again when hidden.
TEST(KitWebView, ShowsThePageAtItsRectangle) {
  REQUIRE_XVFB();
  ui::SetWebDataFolder(gtktest::XvfbSession::ScratchFolder() + "/web_data");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Without a frame and at 0,0, window coordinates equal screen coordinates, which is what the
  // screenshots are read in.
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  GtkWidget* overlay = gtk_overlay_new();
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                     cairo_set_source_rgb(cr, 0, 0, 1);
                     cairo_paint(cr);
                     return TRUE;
                   }),
                   nullptr);
  gtk_container_add(GTK_CONTAINER(overlay), area);
  gtk_container_add(GTK_CONTAINER(window), overlay);
  gtk_widget_show_all(window);

  const std::string shot = gtktest::XvfbSession::ScratchFolder() + "/web.png";
  // A failed screenshot gives -1, which equals no colour, so a waiting caller just tries again.
  const auto colorAt = [&](int x, int y) {
    return gtktest::Screenshot(shot) ? gtktest::PixelAt(shot, x, y) : -1;
  };
  {
    ui::KitWebView view(GTK_OVERLAY(overlay), {20, 30, 220, 130});
    // %23 is the escaped #; a bare one would start the URL's fragment and cut the page short.
    view.LoadUrl("data:text/html,<html><body style='margin:0;background:%23ff0000'></body></html>");
    view.SetVisible(true);
    ASSERT_TRUE(gtktest::PumpUntil([&] { return view.loadFinished(); }, std::chrono::seconds(60)))
        << "the page never finished loading";
    // Web pixels come a little after the load.
    EXPECT_TRUE(
        gtktest::PumpUntil([&] { return colorAt(120, 80) == 0xff0000; }, std::chrono::seconds(30)));
    // The rectangle is left, top, right, bottom. Were 220 a width, the view would reach x = 240
    // and cover the point at 230 checked next.
    EXPECT_EQ(colorAt(10, 10), 0x0000ff) << "outside the rectangle the window shows";
    EXPECT_EQ(colorAt(230, 80), 0x0000ff);

    // The old and new rectangles do not overlap, so 250,200 must turn red and 120,80 must go back
    // to blue.
    view.SetBounds({200, 150, 300, 250});
    EXPECT_TRUE(gtktest::PumpUntil([&] { return colorAt(250, 200) == 0xff0000; },
                                   std::chrono::seconds(30)));
    EXPECT_TRUE(
        gtktest::PumpUntil([&] { return colorAt(120, 80) == 0x0000ff; }, std::chrono::seconds(30)));
    view.SetVisible(false);
    EXPECT_TRUE(gtktest::PumpUntil([&] { return colorAt(250, 200) == 0x0000ff; },
                                   std::chrono::seconds(30)));
  }
  // The view's block has ended by now, so it is gone before the overlay it was built on.
  gtk_widget_destroy(window);
}

}  // namespace
