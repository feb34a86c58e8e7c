/*
 * Builds each symbol as a Cairo path around the centre point, then strokes or fills it, with
 * proportions given as fractions of the requested size. Line symbols end in RoundStroke, and the
 * emblem stacks three FlamePath shapes. Cairo's y axis grows downwards, so cy minus something lies
 * above the centre. Each Draw function leaves the path empty, but any line width, cap or join it
 * sets stays on the context.
 */
#include "tools/skin_art/art_glyphs.h"

#include <cmath>

#include "tools/skin_art/art_palette.h"

namespace skin_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

void RoundStroke(cairo_t* cr, double line, Color c) {
  SetColor(cr, c);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A flame in unit coordinates (-1..1 on both axes, tip up), moved to
// (cx, cy) and scaled by s.
void FlamePath(cairo_t* cr, double cx, double cy, double s) {
  auto X = [&](double v) { return cx + v * s; };
  auto Y = [&](double v) { return cy + v * s; };
  cairo_new_sub_path(cr);
  // Runs from the bottom centre up the left side to the tip and down the right. With cx = cy = 50
  // and s = 20 the base is at y 66.4 and the tip at (50.8, 31.6). The caller must fill the path.
  cairo_move_to(cr, X(0.0), Y(0.82));
  cairo_curve_to(cr, X(-0.58), Y(0.82), X(-0.70), Y(0.22), X(-0.36), Y(-0.16));
  cairo_curve_to(cr, X(-0.20), Y(-0.36), X(-0.02), Y(-0.52), X(0.04), Y(-0.92));
  cairo_curve_to(cr, X(0.30), Y(-0.56), X(0.66), Y(-0.26), X(0.56), Y(0.26));
  cairo_curve_to(cr, X(0.50), Y(0.62), X(0.26), Y(0.82), X(0.0), Y(0.82));
  cairo_close_path(cr);
}

}  // namespace

void DrawCross(cairo_t* cr, double cx, double cy, double size, double line, Color c) {
  const double h = size / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - h, cy - h);
  cairo_line_to(cr, cx + h, cy + h);
  cairo_move_to(cr, cx + h, cy - h);
  cairo_line_to(cr, cx - h, cy + h);
  RoundStroke(cr, line, c);
}

void DrawMinus(cairo_t* cr, double cx, double cy, double size, double line, Color c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - size / 2, cy);
  cairo_line_to(cr, cx + size / 2, cy);
  RoundStroke(cr, line, c);
}

void DrawGear(cairo_t* cr, double cx, double cy, double size, Color c) {
  const int teeth = 8;
  const double outer = size / 2;
  const double inner = outer * 0.74;
  const double hole = outer * 0.34;
  const double step = 2 * kPi / teeth;
  cairo_new_path(cr);
  for (int k = 0; k < teeth; ++k) {
    // Each tooth: up from the inner circle, across the top, back down.
    const double a = k * step - kPi / 2;
    // A step is 45 degrees, so a tooth is 27 degrees wide at its base and 15.3 at its top.
    const double corners[4][2] = {{a - step * 0.30, inner},
                                  {a - step * 0.17, outer},
                                  {a + step * 0.17, outer},
                                  {a + step * 0.30, inner}};
    for (const auto& corner : corners) {
      const double x = cx + corner[1] * std::cos(corner[0]);
      const double y = cy + corner[1] * std::sin(corner[0]);
      // Only the very first corner moves; lines join the others, so the teeth form one closed
      // outline.
      if (k == 0 && &corner == &corners[0]) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, hole, 0, -2 * kPi);
  cairo_close_path(cr);
  SetColor(cr, c);
  // Even-odd leaves the hole open because points in it are enclosed twice. The default rule is put
  // back afterwards, since the other fills here rely on it without setting it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void DrawPause(cairo_t* cr, double cx, double cy, double size, Color c) {
  const double bar = size * 0.28;
  const double gap = size * 0.2;
  FillRoundRect(cr, cx - gap / 2 - bar, cy - size / 2, bar, size, bar / 3, c);
  FillRoundRect(cr, cx + gap / 2, cy - size / 2, bar, size, bar / 3, c);
}

void DrawPlay(cairo_t* cr, double cx, double cy, double size, Color c) {
  // Optically centred: the triangle's centroid sits a little right of cx.
  const double h = size / 2;
  const double left = cx - h * 0.78;
  cairo_new_path(cr);
  cairo_move_to(cr, left, cy - h);
  cairo_line_to(cr, left + size * 0.95, cy);
  cairo_line_to(cr, left, cy + h);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, size * 0.12);
  // Keeps the path so the stroke follows the same outline, rounding the corners and widening the
  // shape by size * 0.06 per side.
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void DrawDownload(cairo_t* cr, double cx, double cy, double size, double line, Color c) {
  const double h = size / 2;
  cairo_new_path(cr);
  // Shaft and head.
  cairo_move_to(cr, cx, cy - h);
  cairo_line_to(cr, cx, cy + h * 0.35);
  cairo_move_to(cr, cx - h * 0.5, cy - h * 0.12);
  // A touch lower than the shaft's end, so the head's point covers it.
  cairo_line_to(cr, cx, cy + h * 0.38);
  cairo_line_to(cr, cx + h * 0.5, cy - h * 0.12);
  // Tray.
  cairo_move_to(cr, cx - h, cy + h * 0.45);
  cairo_line_to(cr, cx - h, cy + h);
  cairo_line_to(cr, cx + h, cy + h);
  cairo_line_to(cr, cx + h, cy + h * 0.45);
  RoundStroke(cr, line, c);
}

void DrawFolder(cairo_t* cr, double cx, double cy, double size, double line, Color c) {
  const double w = size;
  const double h = size * 0.76;
  const double x = cx - w / 2;
  const double y = cy - h / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + w * 0.36, y);
  cairo_line_to(cr, x + w * 0.46, y + h * 0.16);
  cairo_line_to(cr, x + w, y + h * 0.16);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  RoundStroke(cr, line, c);
  // The first RoundStroke emptied the path, so the flap line starts a fresh one.
  cairo_move_to(cr, x, y + h * 0.34);
  cairo_line_to(cr, x + w, y + h * 0.34);
  RoundStroke(cr, line, c);
}

void DrawCheckMark(cairo_t* cr, double cx, double cy, double size, double line, Color c) {
  const double h = size / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - h, cy + h * 0.02);
  cairo_line_to(cr, cx - h * 0.3, cy + h * 0.66);
  cairo_line_to(cr, cx + h, cy - h * 0.62);
  RoundStroke(cr, line, c);
}

void DrawQuestionMark(cairo_t* cr, double cx, double cy, double size, Color c) {
  TextStyle style;
  style.face = "DejaVu Sans";
  style.bold = true;
  style.size = size;
  // Glyphs rise from their baseline, so it goes below cy to centre the mark; a maxWidth of 0 means
  // no shrinking.
  DrawCenteredText(cr, "?", style, cx, cy + size * 0.36, 0, c);
}

void DrawEmblem(cairo_t* cr, double cx, double cy, double size, bool frame) {
  using namespace palette;
  const double h = size / 2;
  if (frame) {
    // A diamond with a cut-in inner line, accent on transparent.
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - h);
    cairo_line_to(cr, cx + h, cy);
    cairo_line_to(cr, cx, cy + h);
    cairo_line_to(cr, cx - h, cy);
    cairo_close_path(cr);
    SetColor(cr, Faded(kAccentDeep, 0.22));
    cairo_fill_preserve(cr);
    SetColor(cr, kAccent);
    cairo_set_line_width(cr, size * 0.045);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    const double in = h * 0.82;
    cairo_move_to(cr, cx, cy - in);
    cairo_line_to(cr, cx + in, cy);
    cairo_line_to(cr, cx, cy + in);
    cairo_line_to(cr, cx - in, cy);
    cairo_close_path(cr);
    SetColor(cr, Faded(kAccent, 0.45));
    cairo_set_line_width(cr, size * 0.015);
    cairo_stroke(cr);
  }
  // Smaller inside the frame so the flame stays clear of the diamond: at size 100 s is 30, or 46
  // without the frame.
  const double s = frame ? h * 0.6 : h * 0.92;
  const double fy = frame ? cy + h * 0.02 : cy + h * 0.02;
  cairo_new_path(cr);
  FlamePath(cr, cx, fy, s);
  SetColor(cr, kAccentDeep);
  cairo_fill(cr);
  // Painted back to front, each flame smaller and shifted down so the bases stay close: with s =
  // 100 they lie 82, 76.8 and 70.6 below fy.
  FlamePath(cr, cx + s * 0.03, fy + s * 0.26, s * 0.62);
  SetColor(cr, kAccent);
  cairo_fill(cr);
  FlamePath(cr, cx + s * 0.05, fy + s * 0.46, s * 0.3);
  SetColor(cr, kAccentLight);
  cairo_fill(cr);
}

}  // namespace skin_art
