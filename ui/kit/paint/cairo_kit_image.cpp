/*
 * Hands the surface from DecodeImageSurface to a shared CairoKitImage, which owns it from then on;
 * bytes that do not decode give null, so a kit image made here has a surface behind it.
 */
#include "ui/kit/paint/cairo_kit_image.h"

#include "ui/kit/paint/image_surface_decoder.h"

namespace ui {

std::shared_ptr<KitImage> CairoImageDecoder::Decode(std::string_view bytes) {
  CairoSurface surface = DecodeImageSurface(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!surface) return nullptr;
  return std::make_shared<CairoKitImage>(std::move(surface));
}

}  // namespace ui
