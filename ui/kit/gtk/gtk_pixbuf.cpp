/*
 * Decodes a whole image held in memory by pushing it through a gdk-pixbuf loader in one write, and
 * hands the caller a reference of its own.
 */
#include "ui/kit/gtk/gtk_pixbuf.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace ui {

GdkPixbuf* PixbufFromBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf it returns, so without this reference the unref below would free
    // it.
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace ui
