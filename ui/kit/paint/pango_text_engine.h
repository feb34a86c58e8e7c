// Lays out, measures and draws UTF-8 text through Pango. Measuring and
// drawing build the same layout in the same context, so a label sized by
// its measure draws without being cut. One engine per thread that uses it
// (Pango's default font map is per thread); the kit uses it on thread 0.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/kit/paint/cairo_handles.h"

namespace ui {

struct TextFace {
  std::string family;
  int pixelSize = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextLayoutStyle {
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  bool singleLine = false;   // line breaks in the text do not break
  bool wordBreak = false;    // wrap at the box's width
  bool endEllipsis = false;  // cut with "…" where the box ends
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

class PangoTextEngine {
 public:
  // antiAlias: grey anti-aliased, slightly hinted glyphs; otherwise what
  // fontconfig's defaults give. Metrics are hinted either way, so advances
  // are whole pixels on screen and in a PNG alike.
  explicit PangoTextEngine(bool antiAlias);
  PangoTextEngine(const PangoTextEngine&) = delete;
  PangoTextEngine& operator=(const PangoTextEngine&) = delete;

  // The layout for a box of width by height pixels; a width or height of
  // 0 or less leaves that side open.
  GObjectPtr<PangoLayout> Layout(std::string_view text, const TextFace& face,
                                 const TextLayoutStyle& style, int width, int height) const;

  // The size the text takes laid out for maxWidth pixels (0 or less: no
  // limit): wrapped or cut there when the style wraps or ends in an
  // ellipsis, else as wide as its longest line.
  TextExtent Measure(std::string_view text, const TextFace& face, const TextLayoutStyle& style,
                     int maxWidth) const;

  // Draws into the box (left, top, width, height) with a 0xAARRGGBB colour;
  // the caller clips to the box when it must.
  void Draw(cairo_t* cr, std::string_view text, const TextFace& face, const TextLayoutStyle& style,
            int left, int top, int width, int height, uint32_t argb) const;

  bool antiAlias() const { return antiAlias_; }

 private:
  GObjectPtr<PangoContext> context_;
  bool antiAlias_;
};

}  // namespace ui
