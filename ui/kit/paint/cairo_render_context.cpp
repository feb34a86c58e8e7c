#include "ui/kit/paint/cairo_render_context.h"

#include <algorithm>
#include <cmath>

#include "ui/kit/paint/cairo_kit_image.h"
#include "ui/kit/paint/pango_text_metrics.h"

namespace ui {
namespace {

void SetColor(cairo_t* cr, ArgbColor color) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0,
                        (color & 0xff) / 255.0, ((color >> 24) & 0xff) / 255.0);
}

// A rectangle path whose corners are quarter ellipses of round.cx by
// round.cy (the whole ellipse's size), limited to the rectangle.
void RectPath(cairo_t* cr, double left, double top, double width, double height, Size round) {
  const double rx = std::min(round.cx / 2.0, width / 2.0);
  const double ry = std::min(round.cy / 2.0, height / 2.0);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, left, top, width, height);
    return;
  }
  const double right = left + width;
  const double bottom = top + height;
  auto corner = [cr, rx, ry](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  corner(right - rx, top + ry, -M_PI / 2);
  corner(right - rx, bottom - ry, 0);
  corner(left + rx, bottom - ry, M_PI / 2);
  corner(left + rx, top + ry, M_PI);
  cairo_close_path(cr);
}

// One of the three spans of a 9-slice along an axis: the fixed start edge,
// the stretched middle or the fixed end edge.
struct Span {
  int start;
  int length;
};

// Splits [start, start + length) by the edge widths; edges wider than the
// span together shrink in proportion so they never overlap.
void SplitSpan(int start, int length, int first, int last, Span out[3]) {
  first = std::max(first, 0);
  last = std::max(last, 0);
  if (first + last > length && first + last > 0) {
    const int total = first + last;
    first = static_cast<int>(static_cast<int64_t>(first) * length / total);
    last = length - first;
  }
  out[0] = {start, first};
  out[1] = {start + first, length - first - last};
  out[2] = {start + length - last, last};
}

void DrawCell(cairo_t* cr, cairo_surface_t* image, const Span& sx, const Span& sy, const Span& dx,
              const Span& dy, double alpha) {
  if (sx.length <= 0 || sy.length <= 0 || dx.length <= 0 || dy.length <= 0) return;
  // A sub-surface with padded edges keeps the filter from sampling pixels
  // of the neighbouring cell or beyond the image.
  CairoSurface cell(
      cairo_surface_create_for_rectangle(image, sx.start, sy.start, sx.length, sy.length));
  cairo_save(cr);
  cairo_rectangle(cr, dx.start, dy.start, dx.length, dy.length);
  cairo_clip(cr);
  cairo_translate(cr, dx.start, dy.start);
  cairo_scale(cr, static_cast<double>(dx.length) / sx.length,
              static_cast<double>(dy.length) / sy.length);
  cairo_set_source_surface(cr, cell.get(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  const bool unscaled = dx.length == sx.length && dy.length == sy.length;
  cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace

CairoRenderContext::CairoRenderContext(cairo_t* cr, std::shared_ptr<const PangoTextEngine> text)
    : cr_(cr), text_(std::move(text)) {}

CairoRenderContext::~CairoRenderContext() {
  while (!stack_.empty()) Pop(stack_.back().kind);
}

void CairoRenderContext::FillRect(const Rect& rect, ArgbColor color, Size round) {
  if (rect.IsEmpty() || (color >> 24) == 0) return;
  cairo_save(cr_);
  SetColor(cr_, color);
  RectPath(cr_, rect.left, rect.top, rect.Width(), rect.Height(), round);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void CairoRenderContext::DrawBorder(const Rect& rect, int width, ArgbColor color, Size round) {
  if (rect.IsEmpty() || width <= 0 || (color >> 24) == 0) return;
  cairo_save(cr_);
  SetColor(cr_, color);
  if (round.cx > 0 && round.cy > 0) {
    // Stroked along the middle of the band, so the line stays inside.
    const double half = std::min({width / 2.0, rect.Width() / 2.0, rect.Height() / 2.0});
    cairo_set_line_width(cr_, 2 * half);
    RectPath(cr_, rect.left + half, rect.top + half, rect.Width() - 2 * half,
             rect.Height() - 2 * half,
             {std::max(0, round.cx - width), std::max(0, round.cy - width)});
    cairo_stroke(cr_);
  } else {
    // Outer rectangle less the inner one: crisp whole-pixel edges.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    const Rect inner = rect.Deflate({width, width, width, width});
    if (!inner.IsEmpty())
      cairo_rectangle(cr_, inner.left, inner.top, inner.Width(), inner.Height());
    cairo_fill(cr_);
  }
  cairo_restore(cr_);
}

void CairoRenderContext::DrawImage(const KitImage& image, const Rect& source, const Rect& dest,
                                   const Rect& corners, uint8_t alpha) {
  // Images of another decoder (the size-only one of headless runs) have no
  // pixels to draw.
  const CairoKitImage* cairoImage = dynamic_cast<const CairoKitImage*>(&image);
  if (cairoImage == nullptr || dest.IsEmpty() || alpha == 0) return;
  const Rect whole{0, 0, image.Width(), image.Height()};
  const Rect from = source.IsEmpty() ? whole : source.Intersect(whole);
  if (from.IsEmpty()) return;
  Span sx[3], sy[3], dx[3], dy[3];
  SplitSpan(from.left, from.Width(), corners.left, corners.right, sx);
  SplitSpan(from.top, from.Height(), corners.top, corners.bottom, sy);
  // The edges keep their width in the destination unless it is too small.
  SplitSpan(dest.left, dest.Width(), sx[0].length, sx[2].length, dx);
  SplitSpan(dest.top, dest.Height(), sy[0].length, sy[2].length, dy);
  const double opacity = alpha / 255.0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      DrawCell(cr_, cairoImage->surface(), sx[column], sy[row], dx[column], dy[row], opacity);
    }
  }
}

void CairoRenderContext::DrawText(std::string_view text, const Rect& rect, const KitFont& font,
                                  ArgbColor color, TextStyle style) {
  if (text.empty() || rect.IsEmpty() || (color >> 24) == 0) return;
  cairo_save(cr_);
  cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_clip(cr_);
  text_->Draw(cr_, text, ToTextFace(font), ToTextLayoutStyle(style), rect.left, rect.top,
              rect.Width(), rect.Height(), color);
  cairo_restore(cr_);
}

void CairoRenderContext::PushClip(const Rect& rect) {
  cairo_save(cr_);
  cairo_rectangle(cr_, rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  cairo_clip(cr_);
  stack_.push_back({Pushed::Clip, 255, false});
}

void CairoRenderContext::PopClip() { Pop(Pushed::Clip); }

void CairoRenderContext::PushLayerAlpha(uint8_t alpha) {
  const bool grouped = alpha != 255;
  if (grouped) cairo_push_group(cr_);
  stack_.push_back({Pushed::Layer, alpha, grouped});
}

void CairoRenderContext::PopLayerAlpha() { Pop(Pushed::Layer); }

void CairoRenderContext::Pop(Pushed kind) {
  if (stack_.empty() || stack_.back().kind != kind) return;
  const Entry entry = stack_.back();
  stack_.pop_back();
  if (entry.kind == Pushed::Clip) {
    cairo_restore(cr_);
    return;
  }
  if (!entry.grouped) return;
  cairo_pop_group_to_source(cr_);
  cairo_paint_with_alpha(cr_, entry.alpha / 255.0);
  // The group is the source now; drop it so it is freed at once.
  cairo_set_source_rgba(cr_, 0, 0, 0, 0);
}

}  // namespace ui
