// Turns the bytes of a skin image (PNG; other formats gdk-pixbuf reads,
// such as JPEG) into a Cairo image surface in premultiplied ARGB32. Any
// thread; nothing shared.
#pragma once

#include <cstdint>
#include <span>

#include "ui/kit/paint/cairo_handles.h"

namespace ui {

// Null when the bytes are not an image either reader understands.
CairoSurface DecodeImageSurface(std::span<const uint8_t> bytes);

}  // namespace ui
