/*
 * Turns text, a face and a style into a Pango layout, then either reads its size or paints it.
 * Measure and Draw both go through Layout, which cleans the text and uses the one context whose
 * font options the constructor set. Horizontal placement is split: Pango aligns lines when the
 * layout has a width, and Draw shifts the block itself when it has none.
 */
#include "ui/kit/paint/pango_text_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace ui {
namespace {

// Pango warns about and mangles invalid UTF-8; skin and language texts are
// outside data, so they are made valid first. A single line shows its line
// breaks as blanks.
std::string PreparedText(std::string_view text, bool singleLine) {
  // The length is passed because a string_view need not end in a NUL. The result is a fresh GLib
  // allocation, copied and then released with g_free.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string prepared(valid);
  g_free(valid);
  if (!singleLine) return prepared;
  std::string joined;
  joined.reserve(prepared.size());
  for (size_t i = 0; i < prepared.size(); ++i) {
    const char c = prepared[i];
    // The CR of a CRLF pair is dropped so the pair yields one blank: "a\r\nb" becomes "a b", while
    // "a\n\nb" keeps two blanks.
    if (c == '\r' && i + 1 < prepared.size() && prepared[i + 1] == '\n') continue;
    joined += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return joined;
}

PangoAlignment Alignment(TextHAlign align) {
  switch (align) {
    case TextHAlign::Center:
      return PANGO_ALIGN_CENTER;
    case TextHAlign::Right:
      return PANGO_ALIGN_RIGHT;
    case TextHAlign::Left:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

// Where a run of `used` pixels starts in `room` pixels.
int Offset(int room, int used, bool center, bool end) {
  // Centre wins over end. With room 100 and used 61 the start is 19; with room 50 and used 60 it
  // is -5, so text too big for its box hangs out on both sides.
  if (center) return (room - used) / 2;
  return end ? room - used : 0;
}

}  // namespace

PangoTextEngine::PangoTextEngine(bool antiAlias)
    : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      antiAlias_(antiAlias) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  if (antiAlias) {
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  }
  // The context takes its own copy of the options, so they are destroyed right after. Draw does
  // not update the context from its target, so the target's own font options do not change the
  // layout.
  pango_cairo_context_set_font_options(context_.get(), options);
  cairo_font_options_destroy(options);
}

GObjectPtr<PangoLayout> PangoTextEngine::Layout(std::string_view text, const TextFace& face,
                                                const TextLayoutStyle& style, int width,
                                                int height) const {
  GObjectPtr<PangoLayout> layout(pango_layout_new(context_.get()));
  FontDescription description(pango_font_description_new());
  pango_font_description_set_family(description.get(), face.family.c_str());
  // An absolute size is in device units, so the screen's resolution does not scale it as it would
  // points. 12 pixels become 12 * 1024 = 12288 Pango units; sizes below 1 count as 1.
  pango_font_description_set_absolute_size(
      description.get(), static_cast<double>(std::max(face.pixelSize, 1)) * PANGO_SCALE);
  pango_font_description_set_weight(description.get(),
                                    face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(),
                                   face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), description.get());
  if (face.underline) {
    AttrList attributes(pango_attr_list_new());
    // The list takes over the new attribute, which covers the whole text by default, so it can be
    // set before the text is. The layout holds its own reference to the list once the handle
    // drops.
    pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout.get(), attributes.get());
  }
  pango_layout_set_alignment(layout.get(), Alignment(style.hAlign));
  // singleLine overrides wordBreak when both are set.
  const bool wraps = style.wordBreak && !style.singleLine;
  // A width set without wrapping or ellipsis would still wrap in Pango, so
  // an unwrapped, uncut text keeps an open width and is placed by Draw.
  if (width > 0 && (wraps || style.endEllipsis)) {
    pango_layout_set_width(layout.get(), width * PANGO_SCALE);
    // Breaks between words where it can, and inside a word only when that word alone is wider than
    // the line.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    if (style.endEllipsis) {
      pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
      // Wrapped text is cut at the last line that fits the box.
      if (wraps && height > 0) pango_layout_set_height(layout.get(), height * PANGO_SCALE);
    }
  }
  const std::string prepared = PreparedText(text, style.singleLine);
  // The layout copies the text, so the local string may go when this returns.
  pango_layout_set_text(layout.get(), prepared.data(), static_cast<int>(prepared.size()));
  return layout;
}

TextExtent PangoTextEngine::Measure(std::string_view text, const TextFace& face,
                                    const TextLayoutStyle& style, int maxWidth) const {
  GObjectPtr<PangoLayout> layout = Layout(text, face, style, maxWidth, 0);
  // The logical rectangle counts blanks and full line height, which the ink rectangle would not:
  // empty text is 0 wide but still one line high.
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  return TextExtent{logical.width, logical.height};
}

void PangoTextEngine::Draw(cairo_t* cr, std::string_view text, const TextFace& face,
                           const TextLayoutStyle& style, int left, int top, int width, int height,
                           uint32_t argb) const {
  GObjectPtr<PangoLayout> layout = Layout(text, face, style, width, height);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  int x = left;
  // A width of -1 means none was set, so Pango aligns lines only against each other and the block
  // is placed here: left 10, width 100 and centred text 61 wide give x = 29. Subtracting logical.x
  // allows for a rectangle that does not start at the layout's origin.
  if (pango_layout_get_width(layout.get()) < 0) {
    x += Offset(width, logical.width, style.hAlign == TextHAlign::Center,
                style.hAlign == TextHAlign::Right) -
         logical.x;
  }
  // Pango has no vertical alignment, so this is done for every layout. Text 15 high centred in a
  // box 30 high starts 7 below top.
  const int y = top +
                Offset(height, logical.height, style.vAlign == TextVAlign::Center,
                       style.vAlign == TextVAlign::Bottom) -
                logical.y;
  cairo_save(cr);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                        (argb & 0xff) / 255.0, ((argb >> 24) & 0xff) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

}  // namespace ui
