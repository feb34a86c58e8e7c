// Image bytes (PNG and the other formats gdk-pixbuf reads) to a pixbuf for
// GTK widgets. UI thread.
#pragma once

#include <cstdint>
#include <vector>

typedef struct _GdkPixbuf GdkPixbuf;

namespace ui {

// A new reference, or null when the bytes are empty or do not decode.
GdkPixbuf* PixbufFromBytes(const std::vector<uint8_t>& bytes);

}  // namespace ui
