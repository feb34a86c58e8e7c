// Drawing helpers of the skin-art generator: colours, rounded shapes,
// fitted text and PNG output over Cairo. Single-threaded tool code.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace skin_art {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha of 0..1.
Color Rgb(uint32_t rgb, double alpha = 1.0);
// The same hue with its alpha multiplied.
Color Faded(Color c, double alpha);
// Mixes a towards b by t (0..1), alpha included.
Color Mix(Color a, Color b, double t);

void SetColor(cairo_t* cr, Color c);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void FillRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius, Color c);
// A border drawn inside the rectangle, so its outer edge stays on x, y, w, h.
void StrokeRoundRect(cairo_t* cr, double x, double y, double w, double h, double radius,
                     double line, Color c);
void FillCircle(cairo_t* cr, double cx, double cy, double radius, Color c);
void StrokeCircle(cairo_t* cr, double cx, double cy, double radius, double line, Color c);

struct TextStyle {
  std::string face = "DejaVu Sans";
  bool bold = false;
  double size = 16;
  double tracking = 0;  // extra advance after each character, in pixels
};

// Width of a UTF-8 text in the style, tracking included.
double TextWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style);
// Draws the text centred on (cx, baselineY) horizontally; shrinks the size
// when it would be wider than maxWidth. Returns the size used.
double DrawCenteredText(cairo_t* cr, const std::string& utf8, TextStyle style, double cx,
                        double baselineY, double maxWidth, Color c);
// Draws the text with its left edge at x; shrinks it to maxWidth.
double DrawLeftText(cairo_t* cr, const std::string& utf8, TextStyle style, double x,
                    double baselineY, double maxWidth, Color c);

// One ARGB image: created transparent, written as PNG.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Writes the PNG, making missing folders; false with a reason on failure.
  bool Save(const std::string& path, std::string& error);

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace skin_art
