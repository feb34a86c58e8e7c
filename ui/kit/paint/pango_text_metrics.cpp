/*
 * Translates kit fonts and style flags into the text engine's types and its extent back into a kit
 * Size.
 */
#include "ui/kit/paint/pango_text_metrics.h"

namespace ui {

TextFace ToTextFace(const KitFont& font) {
  // Filled by position: the last three are all bools, so reordering TextFace's fields would still
  // compile but swap styles.
  return TextFace{font.face, font.size, font.bold, font.italic, font.underline};
}

TextLayoutStyle ToTextLayoutStyle(TextStyle style) {
  TextLayoutStyle layout;
  // Centre wins if both flags are set; with neither, the default Left stays. The vertical flags
  // work alike.
  if (style & kTextCenter) {
    layout.hAlign = TextHAlign::Center;
  } else if (style & kTextRight) {
    layout.hAlign = TextHAlign::Right;
  }
  if (style & kTextVCenter) {
    layout.vAlign = TextVAlign::Center;
  } else if (style & kTextBottom) {
    layout.vAlign = TextVAlign::Bottom;
  }
  layout.singleLine = (style & kTextSingleLine) != 0;
  layout.wordBreak = (style & kTextWordBreak) != 0;
  layout.endEllipsis = (style & kTextEndEllipsis) != 0;
  return layout;
}

Size PangoTextMetrics::Measure(std::string_view text, const KitFont& font, int maxWidth,
                               TextStyle style) {
  const TextExtent extent =
      engine_->Measure(text, ToTextFace(font), ToTextLayoutStyle(style), maxWidth);
  return Size{extent.width, extent.height};
}

}  // namespace ui
