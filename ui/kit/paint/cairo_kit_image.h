// A decoded skin image as the painter keeps it: a Cairo image surface in
// premultiplied ARGB32. Made by the painter's decoder; used on the UI
// thread.
#pragma once

#include "ui/kit/kit_image.h"
#include "ui/kit/paint/cairo_handles.h"

namespace ui {

class CairoKitImage final : public KitImage {
 public:
  explicit CairoKitImage(CairoSurface surface) : surface_(std::move(surface)) {}

  int Width() const override { return cairo_image_surface_get_width(surface_.get()); }
  int Height() const override { return cairo_image_surface_get_height(surface_.get()); }
  cairo_surface_t* surface() const { return surface_.get(); }

 private:
  CairoSurface surface_;
};

// The kit's image decoder on top of DecodeImageSurface.
class CairoImageDecoder final : public ImageDecoder {
 public:
  std::shared_ptr<KitImage> Decode(std::string_view bytes) override;
};

}  // namespace ui
