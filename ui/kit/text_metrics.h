// Measuring text for layout: the painter installs its Pango measurer once
// at start; tests and headless runs use FixedTextMetrics. UI thread only.
#pragma once

#include <memory>
#include <string_view>

#include "ui/kit/geometry.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/text_style.h"

namespace ui {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The size the UTF-8 text takes in font: wrapped at maxWidth when style
  // has kTextWordBreak (maxWidth <= 0: no limit), one line with
  // kTextSingleLine.
  virtual Size Measure(std::string_view text, const KitFont& font, int maxWidth,
                       TextStyle style) = 0;
};

// Every character (UTF-8 code point) advances font.size / 2 pixels (at
// least 1); a line is font.size + font.size / 4 high. Wrapping breaks at
// the last blank that fits, else between characters; "\n" starts a line
// unless single line.
class FixedTextMetrics final : public TextMetrics {
 public:
  Size Measure(std::string_view text, const KitFont& font, int maxWidth, TextStyle style) override;
  static int Advance(const KitFont& font);
  static int LineHeight(const KitFont& font);
};

// Installs the measurer (null puts FixedTextMetrics back).
void SetTextMetrics(std::shared_ptr<TextMetrics> metrics);
TextMetrics& GetTextMetrics();

}  // namespace ui
