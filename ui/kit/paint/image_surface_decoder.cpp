/*
 * Picks a reader by the leading bytes: data that opens with the PNG signature goes to Cairo's own
 * PNG reader, the rest to a gdk-pixbuf loader. Both paths end in an ARGB32 surface with
 * premultiplied colour, or in null when a step fails. There is no second try: a PNG that Cairo
 * rejects is not offered to gdk-pixbuf.
 */
#include "ui/kit/paint/image_surface_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>

namespace ui {
namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct ByteReader {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
};

// Cairo asks for exact lengths, so a request beyond the remaining bytes is an error, and a
// truncated file fails to decode. The offset never passes the size, which keeps the subtraction
// from wrapping.
cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
  ByteReader* reader = static_cast<ByteReader*>(closure);
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

CairoSurface DecodePng(std::span<const uint8_t> bytes) {
  ByteReader reader{bytes};
  CairoSurface surface(cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader));
  // Cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Grey and palette files come back as A8 or RGB24; drawing wants one form.
  if (cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32) return surface;
  const int width = cairo_image_surface_get_width(surface.get());
  const int height = cairo_image_surface_get_height(surface.get());
  CairoSurface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  Cairo cr(cairo_create(argb.get()));
  cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr.get());
  cairo_surface_flush(argb.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return argb;
}

// Adding 127 before the division rounds to the nearest value: 3 at alpha 128 is (384 + 127) / 255
// = 2, where plain division would give 1. Alpha 255 leaves the value as it is, and alpha 0 gives
// 0.
uint8_t Premultiply(uint8_t value, uint8_t alpha) {
  return static_cast<uint8_t>((value * alpha + 127) / 255);
}

CairoSurface FromPixbuf(GdkPixbuf* pixbuf) {
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return nullptr;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (channels != (hasAlpha ? 4 : 3)) return nullptr;
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Direct pixel access has to sit between this flush and the mark_dirty below, or Cairo may work
  // from stale contents.
  cairo_surface_flush(surface.get());
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
  const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  const int targetStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows can end in padding and the two strides differ, so each row is found by its own stride,
    // not by width times channels.
    const guchar* in = source + static_cast<ptrdiff_t>(y) * sourceStride;
    uint32_t* out = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * targetStride);
    for (int x = 0; x < width; ++x, in += channels) {
      const uint8_t alpha = hasAlpha ? in[3] : 255;
      // ARGB32 is a 32-bit word in native byte order, so composing it by shifts is right on
      // little- and big-endian machines alike.
      out[x] = (uint32_t{alpha} << 24) | (uint32_t{Premultiply(in[0], alpha)} << 16) |
               (uint32_t{Premultiply(in[1], alpha)} << 8) | Premultiply(in[2], alpha);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

CairoSurface DecodeWithPixbuf(std::span<const uint8_t> bytes) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &error);
  g_clear_error(&error);
  // Closing is needed even after a failed write, or the loader warns.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), &error);
  g_clear_error(&error);
  if (!written || !closed) return nullptr;
  // FromPixbuf copies the pixels, so the surface outlives the loader that is released on return.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  return pixbuf != nullptr ? FromPixbuf(pixbuf) : nullptr;
}

}  // namespace

CairoSurface DecodeImageSurface(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  // The size test comes first because std::equal would otherwise read past the end of shorter
  // data.
  if (bytes.size() >= sizeof(kPngSignature) &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
    return DecodePng(bytes);
  }
  return DecodeWithPixbuf(bytes);
}

}  // namespace ui
