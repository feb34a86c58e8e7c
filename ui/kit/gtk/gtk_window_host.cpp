/*
 * Connects the kit's window factory to GTK: it makes native windows and answers questions about
 * the monitor and font resolution. Each call asks GDK afresh, so nothing about the display is
 * cached, and fixed values stand in where no display, monitor or resolution is found.
 */
#include "ui/kit/gtk/gtk_window_host.h"

#include <gtk/gtk.h>

#include "ui/kit/gtk/gtk_native_window.h"

namespace ui {

GtkWindowHost::GtkWindowHost(GtkHostOptions options) : options_(options) {}

GtkWindowHost::~GtkWindowHost() = default;

std::unique_ptr<NativeWindow> GtkWindowHost::CreateNativeWindow(
    Window& window, const NativeWindowOptions& options) {
  if (gdk_display_get_default() == nullptr) return nullptr;
  return std::make_unique<GtkNativeWindow>(window, options, options_);
}

Rect GtkWindowHost::WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {0, 0, 1920, 1040};
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A display may name no primary monitor, as is usual on Wayland, so the first one is used then.
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return {0, 0, 1920, 1040};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  if (area.width <= 0 || area.height <= 0) gdk_monitor_get_geometry(monitor, &area);
  // A Rect holds edges, not a size: x 1920, y 30, width 1280 and height 990 give {1920, 30, 3200,
  // 1020}.
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

int GtkWindowHost::ScreenDpi() {
  // The font resolution the desktop set (Xft.dpi), 96 when none.
  GdkScreen* screen = gdk_screen_get_default();
  const double dpi = screen != nullptr ? gdk_screen_get_resolution(screen) : -1;
  // GDK reports -1 when no resolution is set. Adding 0.5 rounds to nearest: 119.6 becomes 120.
  return dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
}

GtkWindow* GtkWindowOf(NativeWindow* window) {
  // The cast gives null both for a null pointer and for a window of another class.
  auto* native = dynamic_cast<GtkNativeWindow*>(window);
  return native != nullptr ? native->gtkWindow() : nullptr;
}

}  // namespace ui
