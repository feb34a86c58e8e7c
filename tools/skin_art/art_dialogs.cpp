// Images of the dialogs: the settings window (setting/), the message and
// options boxes (msgbox/, optionsbox/), the install-folder form (setup/)
// and the pre-download confirmation (predlc/).
#include <string>

#include "tools/skin_art/art_buttons.h"
#include "tools/skin_art/art_glyphs.h"
#include "tools/skin_art/art_images.h"
#include "tools/skin_art/art_palette.h"

namespace skin_art {
namespace {

using namespace palette;

constexpr double kCardRadius = 10;

// A light card with an accent strip along its top. Everything outside the
// 12-pixel corners is uniform, so the card stretches (the message box
// grows with its text).
void DrawCard(cairo_t* cr, int width, int height) {
  FillRoundRect(cr, 0, 0, width, height, kCardRadius, kCard);
  cairo_save(cr);
  RoundRectPath(cr, 0, 0, width, height, kCardRadius);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, width, 4);
  SetColor(cr, kAccent);
  cairo_fill(cr);
  cairo_restore(cr);
  StrokeRoundRect(cr, 0, 0, width, height, kCardRadius, 1, kCardEdge);
}

// The pre-download card: the plain card with a lattice of small diamonds
// fading out under the title, and the emblem as a faint watermark.
void DrawPatternCard(cairo_t* cr, int width, int height) {
  DrawCard(cr, width, height);
  const double step = 22;
  for (int row = 0; row < 6; ++row) {
    const double alpha = 0.3 * (1 - row / 6.0);
    for (double x = 30 + (row % 2) * step / 2; x < width - 20; x += step) {
      const double y = 18 + row * step / 2;
      cairo_new_path(cr);
      cairo_move_to(cr, x, y - 3);
      cairo_line_to(cr, x + 3, y);
      cairo_line_to(cr, x, y + 3);
      cairo_line_to(cr, x - 3, y);
      cairo_close_path(cr);
      SetColor(cr, Faded(kAccentDeep, alpha));
      cairo_fill(cr);
    }
  }
  cairo_push_group(cr);
  DrawEmblem(cr, width - 92, height - 96, 150, true);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.07);
}

FlatColors BlueLook(Look look) {
  switch (look) {
    case Look::Hovered:
      return {kBlueLight, kBlue};
    case Look::Pushed:
      return {kBlueDeep, kBlueDeep};
    case Look::Disabled:
      return {Mix(kBlue, kGrey, 0.65), Mix(kBlue, kGrey, 0.6)};
    case Look::Normal:
      break;
  }
  return {kBlue, kBlueDeep};
}

// Dark slate, for light grey text on the light cards.
FlatColors GreyLook(Look look) {
  switch (look) {
    case Look::Hovered:
      return {kSlateLight, kSlate};
    case Look::Pushed:
      return {kSlateDeep, kSlateDeep};
    case Look::Disabled:
      return {Mix(kSlate, kGrey, 0.55), Mix(kSlate, kGrey, 0.5)};
    case Look::Normal:
      break;
  }
  return {kSlate, kSlateDeep};
}

FlatColors WhiteLook(Look look) {
  switch (look) {
    case Look::Hovered:
      return {kWhite, kBlue};
    case Look::Pushed:
      return {kPanel, kBlueDeep};
    case Look::Disabled:
      return {kCard, kSoft};
    case Look::Normal:
      break;
  }
  return {kWhite, kLine};
}

void AddFlatSet(std::vector<ArtImage>& images, const std::string& stem, int width, int height,
                double radius, FlatColors (*colors)(Look), double shine) {
  for (Look look : kAllLooks) {
    const FlatColors c = colors(look);
    const double s = look == Look::Disabled ? 0 : shine;
    images.push_back(
        {stem + LookSuffix(look) + ".png", width, height,
         [c, radius, s](cairo_t* cr, int w, int h) { DrawFlatButton(cr, w, h, radius, c, s); }});
  }
}

void DrawQuestionIcon(cairo_t* cr, int width, int height, Color disc) {
  const double r = width / 2.0 - 1;
  FillCircle(cr, width / 2.0, height / 2.0, r, disc);
  DrawQuestionMark(cr, width / 2.0, height / 2.0, r * 1.3, kWhite);
}

}  // namespace

void AddDialogArt(std::vector<ArtImage>& images) {
  // Settings window: 844 by 540 less its 20-pixel edge.
  images.push_back({"setting/bg.png", 804, 500, DrawCard});
  AddFlatSet(images, "setting/img_btn_blue_188x56_", 188, 56, 6, BlueLook, 0.08);
  AddFlatSet(images, "setting/img_btn_gray_188x56_", 188, 56, 6, GreyLook, 0.06);
  AddFlatSet(images, "setting/img_btn_White_230x46_", 230, 46, 4, WhiteLook, 0);
  images.push_back({"setting/img_btn_QuestionMark.png", 20, 20,
                    [](cairo_t* cr, int w, int h) { DrawQuestionIcon(cr, w, h, kMuted); }});

  images.push_back({"msgbox/bg.png", 504, 320, DrawCard});
  images.push_back({"optionsbox/bg.png", 504, 320, DrawCard});

  images.push_back({"setup/bg.png", 584, 420, DrawCard});
  for (Look look : kAllLooks) {
    images.push_back(
        {std::string("setup/img_btn_yellow_388x84_") + LookSuffix(look) + ".png", 388, 84,
         [look](cairo_t* cr, int w, int h) { DrawAmberButton(cr, w, h, 8, look, true); }});
  }
  AddFlatSet(images, "setup/img_btn_change_", 120, 40, 4, WhiteLook, 0);

  images.push_back({"predlc/img_predownloadPatternBG.png", 580, 418, DrawPatternCard});
}

}  // namespace skin_art
