/*
 * Encodes small images in memory, hands the bytes to DecodeImageSurface and reads the resulting
 * pixels back. One helper writes a translucent PNG through Cairo, the other a PNG or JPEG through
 * gdk-pixbuf, so the expected colours are known without image files. Bytes that hold no complete
 * image must give a null surface.
 */
#include "ui/kit/paint/image_surface_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::CairoSurface;

// Cairo may deliver the PNG in several pieces, so each one goes at the end of the vector behind
// closure.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<uint8_t>*>(closure)->insert(
      static_cast<std::vector<uint8_t>*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A 3 by 2 ARGB image: the top row opaque red, the bottom row half-clear
// green (premultiplied, as Cairo keeps it).
std::vector<uint8_t> ArgbPng() {
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2));
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The stride counts bytes, so it is added before the cast to pixels.
  for (int x = 0; x < 3; ++x) {
    reinterpret_cast<uint32_t*>(data)[x] = 0xffff0000;
    reinterpret_cast<uint32_t*>(data + stride)[x] = 0x80008000;
  }
  // Cairo must be told that its pixels were written directly, or it may use stale contents.
  cairo_surface_mark_dirty(surface.get());
  std::vector<uint8_t> bytes;
  cairo_surface_write_to_png_stream(surface.get(), Append, &bytes);
  return bytes;
}

// Returns an empty vector when saving fails, which the caller asserts against.
std::vector<uint8_t> PixbufBytes(const char* type, bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, 4, 4);
  // The fill value is RGBA: red 0x20, green 0x40, blue 0xc0, whereas Pixel returns ARGB.
  gdk_pixbuf_fill(pixbuf, 0x2040c0ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
  g_clear_error(&error);
  g_object_unref(pixbuf);
  std::vector<uint8_t> bytes;
  if (saved) bytes.assign(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) +
                             static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

TEST(ImageSurfaceDecoderTest, AnArgbPngKeepsItsSizeAndPremultipliedPixels) {
  const std::vector<uint8_t> png = ArgbPng();
  CairoSurface surface = ui::DecodeImageSurface(png);
  ASSERT_TRUE(surface);
  EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 3);
  EXPECT_EQ(cairo_image_surface_get_height(surface.get()), 2);
  EXPECT_EQ(Pixel(surface.get(), 2, 0), 0xffff0000u);
  // PNG stores unmultiplied colour: green 128 at alpha 128 is written as 255 and must come back as
  // 255 * 128 / 255 = 128.
  EXPECT_EQ(Pixel(surface.get(), 1, 1), 0x80008000u);
}

TEST(ImageSurfaceDecoderTest, OpaqueAndJpegImagesComeBackAsOpaqueArgb) {
  // An RGB PNG has no alpha channel; a JPEG goes through gdk-pixbuf.
  for (const char* type : {"png", "jpeg"}) {
    const std::vector<uint8_t> bytes = PixbufBytes(type, false);
    ASSERT_FALSE(bytes.empty()) << type;
    CairoSurface surface = ui::DecodeImageSurface(bytes);
    ASSERT_TRUE(surface) << type;
    EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32) << type;
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 4) << type;
    const uint32_t pixel = Pixel(surface.get(), 1, 1);
    EXPECT_EQ(pixel >> 24, 0xffu) << type;
    // JPEG is lossy, hence the tolerance.
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xff), 0x20, 6) << type;
    EXPECT_NEAR(static_cast<int>(pixel & 0xff), 0xc0, 6) << type;
  }
}

TEST(ImageSurfaceDecoderTest, DamagedOrForeignBytesGiveNoImage) {
  std::vector<uint8_t> truncated = ArgbPng();
  // Half the file still starts with the PNG signature, so only the missing data gives it away.
  truncated.resize(truncated.size() / 2);
  const std::string text = "not an image at all";
  const std::vector<std::vector<uint8_t>> inputs = {
      {}, truncated, std::vector<uint8_t>(text.begin(), text.end())};
  for (const std::vector<uint8_t>& bytes : inputs) {
    EXPECT_FALSE(ui::DecodeImageSurface(bytes)) << bytes.size() << " bytes";
  }
}

}  // namespace
