/*
 * Wraps Cairo so that each fill, stroke or text helper sets the colour it needs and leaves the
 * path empty. Text passes through Fitted, which selects the font, then MeasureSelected and
 * ShowSelected, which use whatever font is selected on the context and so must come after it.
 * Canvas owns the surface and context that the helpers draw on, and Save reports drawing errors as
 * well as file errors.
 */
#include "tools/skin_art/art_paint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace skin_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Glyph outlines without hinting, so the output depends on the font files
// alone and not on the machine's rendering settings.
void SelectFont(cairo_t* cr, const TextStyle& style) {
  cairo_select_font_face(cr, style.face.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, style.size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Keeps advances fractional instead of rounded to whole pixels, so text width scales evenly with
  // font size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Splits UTF-8 into characters (lead byte plus continuation bytes).
template <typename Fn>
void ForEachCharacter(const std::string& utf8, Fn fn) {
  size_t i = 0;
  while (i < utf8.size()) {
    // Starts one past i, so the loop moves on even from a stray continuation byte. The bytes C3 A9
    // 3F give two pieces, C3 A9 and 3F.
    size_t j = i + 1;
    while (j < utf8.size() && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) ++j;
    fn(utf8.substr(i, j - i));
    i = j;
  }
}

double Advance(cairo_t* cr, const std::string& piece) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, piece.c_str(), &extents);
  return extents.x_advance;
}

// Must add up advances the same way ShowSelected places them, or centred text shifts. Tracking
// counts only between characters: three advances of 10 with tracking 5 give 40. The max keeps
// empty text at 0.
double MeasureSelected(cairo_t* cr, const std::string& utf8, double tracking) {
  if (tracking == 0) return Advance(cr, utf8);
  double width = 0;
  int count = 0;
  ForEachCharacter(utf8, [&](const std::string& piece) {
    width += Advance(cr, piece);
    ++count;
  });
  return width + tracking * std::max(0, count - 1);
}

void ShowSelected(cairo_t* cr, const std::string& utf8, double x, double y, double tracking) {
  if (tracking == 0) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8.c_str());
    return;
  }
  ForEachCharacter(utf8, [&](const std::string& piece) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, piece.c_str());
    // x is the function's own copy, used as the pen position; cairo_show_text knows nothing of
    // tracking, so each piece is placed explicitly.
    x += Advance(cr, piece) + tracking;
  });
}

// Shrinks size and tracking together until the text fits.
TextStyle Fitted(cairo_t* cr, const std::string& utf8, TextStyle style, double maxWidth) {
  SelectFont(cr, style);
  const double width = MeasureSelected(cr, utf8, style.tracking);
  // A maxWidth of 0 or less means no limit, and text is never enlarged. At size 50 and tracking 5,
  // a width of 400 limited to 300 gives 37.5 and 3.75. The font is selected again so later calls
  // use the new size.
  if (maxWidth > 0 && width > maxWidth) {
    const double scale = maxWidth / width;
    style.size *= scale;
    style.tracking *= scale;
    SelectFont(cr, style);
  }
  return style;
}

}  // namespace

Color Rgb(uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Color Faded(Color c, double alpha) {
  c.a *= alpha;
  return c;
}

Color Mix(Color a, Color b, double t) {
  // t is not clamped; going from 0.2 to 0.6 with t = 0.25 gives 0.3.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Keeps opposite corners from overlapping: a 20 by 8 box asked for radius 6 gets 4.
  radius = std::min({radius, w / 2, h / 2});
  // Without this the first arc would be joined by a line to any point already in the path.
  cairo_new_sub_path(cr);
  if (radius <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Clockwise from the top right corner; cairo_arc draws the straight edge from the previous arc's
  // end, and closing adds the top edge.
  cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
  cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void FillRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius, Color c) {
  cairo_new_path(cr);
  RoundRectPath(cr, x, y, w, h, radius);
  SetColor(cr, c);
  cairo_fill(cr);
}

void StrokeRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius,
                     double line, Color c) {
  const double half = line / 2;
  cairo_new_path(cr);
  RoundRectPath(cr, x + half, y + half, w - line, h - line, std::max(0.0, radius - half));
  SetColor(cr, c);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void FillCircle(cairo_t* cr, double cx, double cy, double radius, Color c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
  SetColor(cr, c);
  cairo_fill(cr);
}

void StrokeCircle(cairo_t* cr, double cx, double cy, double radius, double line, Color c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius - line / 2, 0, 2 * kPi);
  SetColor(cr, c);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

double TextWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
  SelectFont(cr, style);
  return MeasureSelected(cr, utf8, style.tracking);
}

double DrawCenteredText(cairo_t* cr, const std::string& utf8, TextStyle style, double cx,
                        double baselineY, double maxWidth, Color c) {
  style = Fitted(cr, utf8, style, maxWidth);
  // Measured after fitting, because the shrunk width decides the left edge.
  const double width = MeasureSelected(cr, utf8, style.tracking);
  SetColor(cr, c);
  ShowSelected(cr, utf8, cx - width / 2, baselineY, style.tracking);
  // Showing text leaves a current point behind, which a later path could otherwise join on to.
  cairo_new_path(cr);
  return style.size;
}

double DrawLeftText(cairo_t* cr, const std::string& utf8, TextStyle style, double x,
                    double baselineY, double maxWidth, Color c) {
  style = Fitted(cr, utf8, style, maxWidth);
  SetColor(cr, c);
  ShowSelected(cr, utf8, x, baselineY, style.tracking);
  cairo_new_path(cr);
  return style.size;
}

// surface_ must stay declared before cr_, as members are initialised in that order and
// cairo_create needs the surface. A failed creation is not reported here; Cairo keeps the error in
// the context until Save reads it.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Canvas::Save(const std::string& path, std::string& error) {
  cairo_surface_flush(surface_);
  // Cairo errors stick to the context, so this one check catches a failure in an earlier drawing
  // call.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_status(cr_));
    return false;
  }
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to make.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace skin_art
