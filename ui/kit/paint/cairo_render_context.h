// The kit's drawing primitives on a Cairo context: the GTK host paints a
// window's dirty area through it, and PaintWindowToPng an image surface.
// One context per paint, on the UI thread; the cairo_t outlives it.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "ui/kit/paint/pango_text_engine.h"
#include "ui/kit/render_context.h"

namespace ui {

class CairoRenderContext final : public RenderContext {
 public:
  CairoRenderContext(cairo_t* cr, std::shared_ptr<const PangoTextEngine> text);
  // Unwinds clips and layers left pushed, so the cairo_t is as it came.
  ~CairoRenderContext() override;
  CairoRenderContext(const CairoRenderContext&) = delete;
  CairoRenderContext& operator=(const CairoRenderContext&) = delete;

  void FillRect(const Rect& rect, ArgbColor color, Size round = {}) override;
  void DrawBorder(const Rect& rect, int width, ArgbColor color, Size round = {}) override;
  void DrawImage(const KitImage& image, const Rect& source, const Rect& dest, const Rect& corners,
                 uint8_t alpha) override;
  void DrawText(std::string_view text, const Rect& rect, const KitFont& font, ArgbColor color,
                TextStyle style) override;
  void PushClip(const Rect& rect) override;
  void PopClip() override;
  void PushLayerAlpha(uint8_t alpha) override;
  void PopLayerAlpha() override;

 private:
  enum class Pushed { Clip, Layer };
  struct Entry {
    Pushed kind;
    uint8_t alpha;
    bool grouped;  // an opaque layer needs no group of its own
  };
  // Pops the top entry when it is of that kind; a stray pop is ignored.
  void Pop(Pushed kind);

  cairo_t* cr_;
  std::shared_ptr<const PangoTextEngine> text_;
  std::vector<Entry> stack_;
};

}  // namespace ui
