// The drawing primitives the controls paint with. The painter implements
// them on Cairo and Pango; the controls know nothing of either. A context
// is used on the UI thread during one Window::Paint.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/kit/geometry.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/text_style.h"

namespace ui {

// 0xAARRGGBB.
using ArgbColor = uint32_t;

class RenderContext {
 public:
  virtual ~RenderContext() = default;

  // round is the corner ellipse's width and height; {0, 0} for square.
  virtual void FillRect(const Rect& rect, ArgbColor color, Size round = {}) = 0;
  // A border of width pixels drawn inside rect.
  virtual void DrawBorder(const Rect& rect, int width, ArgbColor color, Size round = {}) = 0;
  // Draws source (in image pixels) of image into dest. corners are the
  // left, top, right and bottom widths of the 9-slice edges, kept unscaled
  // while the middle stretches; all 0 stretches the whole. alpha 0..255.
  virtual void DrawImage(const KitImage& image, const Rect& source, const Rect& dest,
                         const Rect& corners, uint8_t alpha) = 0;
  // UTF-8 text laid out in rect by style.
  virtual void DrawText(std::string_view text, const Rect& rect, const KitFont& font,
                        ArgbColor color, TextStyle style) = 0;

  // Nested clips intersect; every push is matched by a pop.
  virtual void PushClip(const Rect& rect) = 0;
  virtual void PopClip() = 0;
  // What is drawn until the pop is composed with this alpha (0..255), on
  // top of the alphas pushed before.
  virtual void PushLayerAlpha(uint8_t alpha) = 0;
  virtual void PopLayerAlpha() = 0;
};

}  // namespace ui
