// Images of the main window (skin folder "main").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/skin_art/art_buttons.h"
#include "tools/skin_art/art_glyphs.h"
#include "tools/skin_art/art_images.h"
#include "tools/skin_art/art_palette.h"

namespace skin_art {
namespace {

using namespace palette;

// A fixed sequence, so every run draws the same scene.
class Sequence {
 public:
  explicit Sequence(uint32_t seed) : state_(seed) {}
  double Next() {  // 0..1
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
  }

 private:
  uint32_t state_;
};

// A ridge line across the width: peaks and saddles from a fixed sequence,
// filled down to the bottom; rim > 0 also strokes its crest with the
// accent, at that alpha next to the sun and fading away from it, as if lit
// from behind.
struct Sun {
  double x, y;
};
void DrawRidge(cairo_t* cr, int width, int height, double base, double swing, double step,
               uint32_t seed, Color c, double rim, Sun sun) {
  Sequence seq(seed);
  cairo_new_path(cr);
  double previous = base - seq.Next() * swing;
  cairo_move_to(cr, 0, previous);
  for (double x = step; x < width + step; x += step) {
    const double y = base - seq.Next() * swing;
    const double mid = (previous + y) / 2 - (seq.Next() - 0.4) * swing * 0.6;
    cairo_line_to(cr, x - step / 2, mid);
    cairo_line_to(cr, x, y);
    previous = y;
  }
  cairo_path_t* crest = cairo_copy_path(cr);
  cairo_line_to(cr, width + step, height);
  cairo_line_to(cr, 0, height);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
  if (rim > 0) {
    cairo_append_path(cr, crest);
    cairo_pattern_t* light = cairo_pattern_create_radial(sun.x, sun.y, 0, sun.x, sun.y, 760);
    cairo_pattern_add_color_stop_rgba(light, 0, kAccent.r, kAccent.g, kAccent.b, rim);
    cairo_pattern_add_color_stop_rgba(light, 1, kAccent.r, kAccent.g, kAccent.b, rim * 0.15);
    cairo_set_source(cr, light);
    cairo_pattern_destroy(light);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_path_destroy(crest);
}

// 1340 by 750: caption strip, a dusk sky with an ember sun and sparks
// behind three ridges, and a darker band at the bottom for the asset
// views and the main button.
void DrawMainBackground(cairo_t* cr, int width, int height) {
  constexpr int kCaptionHeight = 30;
  constexpr int kBandTop = 590;
  // Sky: one colour per row, so it compresses well.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, kCaptionHeight, 0, kBandTop);
  cairo_pattern_add_color_stop_rgb(sky, 0, kSkyTop.r, kSkyTop.g, kSkyTop.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, kSkyLow.r, kSkyLow.g, kSkyLow.b);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  // The sun: flat rings of the accent.
  const double sunX = width * 0.66;
  const double sunY = 470;
  FillCircle(cr, sunX, sunY, 300, Faded(kAccentDeep, 0.045));
  FillCircle(cr, sunX, sunY, 215, Faded(kAccentDeep, 0.07));
  FillCircle(cr, sunX, sunY, 140, Faded(kAccentDeep, 0.1));
  FillCircle(cr, sunX, sunY, 80, Faded(kAccent, 0.13));

  Sequence sparks(1234);
  for (int i = 0; i < 70; ++i) {
    const double x = sparks.Next() * width;
    const double y = kCaptionHeight + 20 + sparks.Next() * (kBandTop - kCaptionHeight - 60);
    const double r = 0.8 + sparks.Next() * 1.8;
    const double alpha = 0.2 + sparks.Next() * 0.6;
    FillCircle(cr, x, y, r, Faded(sparks.Next() < 0.5 ? kAccent : kAccentLight, alpha));
  }

  DrawRidge(cr, width, height, 470, 90, 110, 7, kRidgeFar, 0.45, {sunX, sunY});
  DrawRidge(cr, width, height, 530, 70, 80, 19, kRidgeMid, 0.12, {sunX, sunY});
  DrawRidge(cr, width, height, 585, 45, 60, 31, kRidgeNear, 0, {sunX, sunY});

  // Bottom band with an accent hairline.
  cairo_rectangle(cr, 0, kBandTop, width, height - kBandTop);
  SetColor(cr, Faded(kNight, 0.94));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, kBandTop, width, 1);
  SetColor(cr, Faded(kAccent, 0.35));
  cairo_fill(cr);

  cairo_rectangle(cr, 0, 0, width, kCaptionHeight);
  SetColor(cr, kCaption);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, kCaptionHeight - 1, width, 1);
  SetColor(cr, Rgb(0x22252A));
  cairo_fill(cr);
}

// The logo: emblem at the left, the title at the right with a rule under
// it; the title in the language's own script.
void DrawLogo(cairo_t* cr, int width, int height, const std::string& title, bool latin) {
  const double emblem = height * 0.86;
  DrawEmblem(cr, emblem / 2 + 4, height / 2.0, emblem, true);
  const double left = emblem + 18;
  const double room = width - left - 6;
  TextStyle style;
  style.face = latin ? "DejaVu Serif" : "WenQuanYi Micro Hei";
  style.bold = true;
  style.size = latin ? 50 : 60;
  style.tracking = latin ? 5 : 10;
  const double baseline = height * 0.6;
  const double cx = left + room / 2;
  DrawCenteredText(cr, title, style, cx + 2, baseline + 2, room, Rgb(0x000000, 0.55));
  DrawCenteredText(cr, title, style, cx, baseline, room, Rgb(0xF6F1E7));
  // Rule: two accent lines meeting at a small diamond.
  const double ruleY = baseline + 18;
  cairo_new_path(cr);
  cairo_rectangle(cr, left + 8, ruleY - 0.75, room / 2 - 16, 1.5);
  cairo_rectangle(cr, cx + 8, ruleY - 0.75, room / 2 - 16, 1.5);
  SetColor(cr, Faded(kAccent, 0.85));
  cairo_fill(cr);
  cairo_move_to(cr, cx, ruleY - 5);
  cairo_line_to(cr, cx + 5, ruleY);
  cairo_line_to(cr, cx, ruleY + 5);
  cairo_line_to(cr, cx - 5, ruleY);
  cairo_close_path(cr);
  SetColor(cr, kAccent);
  cairo_fill(cr);
}

// Round control buttons of the dark main window: a ring with a symbol;
// hovered and pushed fill the ring with the accent.
void DrawRoundControl(cairo_t* cr, int width, int height, Look look,
                      void (*symbol)(cairo_t*, double, double, double, Color)) {
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  const double r = std::min(width, height) / 2.0 - 1;
  const double glyph = r * 0.8;
  switch (look) {
    case Look::Normal:
      FillCircle(cr, cx, cy, r, Faded(kNight, 0.55));
      StrokeCircle(cr, cx, cy, r, 1.5, Faded(kWhite, 0.75));
      symbol(cr, cx, cy, glyph, Faded(kWhite, 0.9));
      break;
    case Look::Hovered:
      FillCircle(cr, cx, cy, r, kAccent);
      symbol(cr, cx, cy, glyph, kInk);
      break;
    case Look::Pushed:
    case Look::Disabled:  // not drawn: the skin fades the normal image
      FillCircle(cr, cx, cy, r, kAccentDeep);
      symbol(cr, cx, cy, glyph, kInk);
      break;
  }
}

void PauseSymbol(cairo_t* cr, double cx, double cy, double size, Color c) {
  DrawPause(cr, cx, cy, size * 0.8, c);
}
void PlaySymbol(cairo_t* cr, double cx, double cy, double size, Color c) {
  DrawPlay(cr, cx + size * 0.05, cy, size * 0.72, c);
}
void DownloadSymbol(cairo_t* cr, double cx, double cy, double size, Color c) {
  DrawDownload(cr, cx, cy, size * 0.9, size * 0.14, c);
}

// Normal, hovered and pushed; the skin shows the normal image faded for
// the disabled state.
void AddRoundControls(std::vector<ArtImage>& images, const std::string& name, int side,
                      void (*symbol)(cairo_t*, double, double, double, Color)) {
  for (Look look : {Look::Normal, Look::Hovered, Look::Pushed}) {
    images.push_back(
        {"main/img_btn_" + name + "_" + LookSuffix(look) + ".png", side, side,
         [look, symbol](cairo_t* cr, int w, int h) { DrawRoundControl(cr, w, h, look, symbol); }});
  }
}

// The install-folder button beside the path: a folder outline.
void DrawChangePath(cairo_t* cr, int width, int height, bool hovered) {
  FillRoundRect(cr, 0, 0, width, height, 3, hovered ? kAccent : Faded(kWhite, 0.12));
  DrawFolder(cr, width / 2.0, height / 2.0 + 0.5, height * 0.58, 1.6,
             hovered ? kInk : Faded(kWhite, 0.85));
}

// The pre-download hint box: a faint panel with an accent edge; plain
// enough to stretch with 6-pixel corners.
void DrawHintBox(cairo_t* cr, int width, int height) {
  FillRoundRect(cr, 0, 0, width, height, 6, Faded(kNight, 0.6));
  StrokeRoundRect(cr, 0, 0, width, height, 6, 1, Faded(kAccent, 0.4));
}

void DrawFinished(cairo_t* cr, int width, int height) {
  const double r = std::min(width, height) / 2.0 - 1;
  FillCircle(cr, width / 2.0, height / 2.0, r, kAccent);
  DrawCheckMark(cr, width / 2.0, height / 2.0 + 0.5, r * 0.95, r * 0.22, kInk);
}

void DrawDot(cairo_t* cr, int width, int height, bool filled) {
  const double r = 5;
  if (filled) {
    FillCircle(cr, width / 2.0, height / 2.0, r, kAccent);
  } else {
    StrokeCircle(cr, width / 2.0, height / 2.0, r, 1.5, Faded(kWhite, 0.6));
  }
}

}  // namespace

void AddMainArt(std::vector<ArtImage>& images) {
  images.push_back({"main/bg.png", 1340, 750, DrawMainBackground});

  struct LogoText {
    const char* suffix;
    const char* title;
    bool latin;
  };
  // The plain name is the fall-back for every language without a variant.
  const LogoText logos[] = {{"", "EMBERFALL", true},
                            {"_en", "EMBERFALL", true},
                            {"_ja", "エンバーフォール", false},
                            {"_zh_CN", "余烬降临", false},
                            {"_zh_TW", "餘燼降臨", false}};
  for (const LogoText& logo : logos) {
    const std::string title = logo.title;
    const bool latin = logo.latin;
    images.push_back(
        {std::string("main/img_logo") + logo.suffix + ".png", 420, 128,
         [title, latin](cairo_t* cr, int w, int h) { DrawLogo(cr, w, h, title, latin); }});
  }

  for (Look look : kAllLooks) {
    images.push_back(
        {std::string("main/img_btn_game_") + LookSuffix(look) + ".png", 300, 88,
         [look](cairo_t* cr, int w, int h) { DrawAmberButton(cr, w, h, 6, look, false); }});
  }

  // Asset views: pause and continue of the game download.
  AddRoundControls(images, "pause", 30, PauseSymbol);
  AddRoundControls(images, "play", 30, PlaySymbol);
  // Pre-download views: download, start (continue) and pause.
  AddRoundControls(images, "predlc_download", 36, DownloadSymbol);
  AddRoundControls(images, "predlc_start", 36, PlaySymbol);
  AddRoundControls(images, "predlc_pause", 36, PauseSymbol);

  images.push_back({"main/img_btn_ChangeInstallPath_normal.png", 25, 25,
                    [](cairo_t* cr, int w, int h) { DrawChangePath(cr, w, h, false); }});
  images.push_back({"main/img_btn_ChangeInstallPath_hovered.png", 25, 25,
                    [](cairo_t* cr, int w, int h) { DrawChangePath(cr, w, h, true); }});
  images.push_back({"main/img_predownloadBG.png", 188, 44, DrawHintBox});
  images.push_back({"main/img_finish.png", 36, 36, DrawFinished});
  images.push_back(
      {"main/dot_empty.png", 20, 20, [](cairo_t* cr, int w, int h) { DrawDot(cr, w, h, false); }});
  images.push_back(
      {"main/dot_filled.png", 20, 20, [](cairo_t* cr, int w, int h) { DrawDot(cr, w, h, true); }});
}

}  // namespace skin_art
