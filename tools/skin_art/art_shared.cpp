// Images several windows share (folder "public"): the title-bar buttons,
// check box and option marks, the edit box frame and the progress bar.
#include <string>

#include "tools/skin_art/art_glyphs.h"
#include "tools/skin_art/art_images.h"
#include "tools/skin_art/art_palette.h"

namespace skin_art {
namespace {

using namespace palette;

// A mid grey that reads on the dark main window and on the light cards.
const Color kBarGlyph = Rgb(0x8E949A);

enum class BarSymbol { Close, Minimize, Settings };

void DrawBarButton(cairo_t* cr, int width, int height, Look look, BarSymbol symbol) {
  Color glyph = kBarGlyph;
  if (look == Look::Hovered || look == Look::Pushed) {
    FillRoundRect(cr, 3, 3, width - 6, height - 6, 4,
                  look == Look::Hovered ? kAccent : kAccentDeep);
    glyph = kInk;
  } else if (look == Look::Disabled) {
    glyph = Faded(kBarGlyph, 0.35);
  }
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  switch (symbol) {
    case BarSymbol::Close:
      DrawCross(cr, cx, cy, 10, 1.8, glyph);
      break;
    case BarSymbol::Minimize:
      DrawMinus(cr, cx, cy + 1, 11, 1.8, glyph);
      break;
    case BarSymbol::Settings:
      DrawGear(cr, cx, cy, 15, glyph);
      break;
  }
}

// Marks are 24 by 24 with the box or circle 20 across at the centre.
enum class Mark { Check, Radio };

// One state of a mark and the file name ending for it. The suffix points to a string literal, so
// copies of the struct may outlive the table they come from.
struct MarkLook {
  const char* suffix;
  bool selected;
  bool hovered;
  bool disabled;
};

void DrawMark(cairo_t* cr, int width, int height, Mark mark, const MarkLook& look) {
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  Color fill = kWhite;
  Color edge = look.hovered ? kAccentDeep : kLine;
  Color inner = kInk;
  if (look.disabled) {
    fill = look.selected ? kSoft : kPanel;
    edge = look.selected ? kLine : kSoft;
    inner = kMuted;
  } else if (look.selected && mark == Mark::Check) {
    fill = look.hovered ? kAccentLight : kAccent;
    edge = kAccentDeep;
  } else if (look.selected) {
    edge = kAccentDeep;
    inner = look.hovered ? kAccent : kAccentDeep;
  }
  if (mark == Mark::Check) {
    FillRoundRect(cr, 2, 2, width - 4, height - 4, 4, fill);
    StrokeRoundRect(cr, 2, 2, width - 4, height - 4, 4, 1.5, edge);
    if (look.selected) DrawCheckMark(cr, cx, cy + 0.5, 11, 2.2, inner);
  } else {
    FillCircle(cr, cx, cy, 10, fill);
    StrokeCircle(cr, cx, cy, 10, look.selected ? 2 : 1.5, edge);
    if (look.selected) FillCircle(cr, cx, cy, 5, inner);
  }
}

// The edit box frame, 20 by 20, made to stretch with 5-pixel corners.
void DrawEditFrame(cairo_t* cr, int width, int height, Color fill, Color edge, double line) {
  FillRoundRect(cr, 0, 0, width, height, 4, fill);
  StrokeRoundRect(cr, 0, 0, width, height, 4, line, edge);
}

}  // namespace

void AddSharedArt(std::vector<ArtImage>& images) {
  struct Bar {
    const char* name;
    BarSymbol symbol;
  };
  for (const Bar& bar : {Bar{"close", BarSymbol::Close}, Bar{"min", BarSymbol::Minimize},
                         Bar{"settings", BarSymbol::Settings}}) {
    for (Look look : kAllLooks) {
      const BarSymbol symbol = bar.symbol;
      images.push_back(
          {std::string("public/img_btn_") + bar.name + "_" + LookSuffix(look) + ".png", 30, 30,
           [look, symbol](cairo_t* cr, int w, int h) { DrawBarButton(cr, w, h, look, symbol); }});
    }
  }

  const MarkLook looks[] = {
      {"normal", false, false, false},         {"hovered", false, true, false},
      {"disabled", false, false, true},        {"selected", true, false, false},
      {"selected_hovered", true, true, false}, {"selected_disabled", true, false, true}};
  for (Mark mark : {Mark::Check, Mark::Radio}) {
    for (const MarkLook& look : looks) {
      images.push_back(
          {std::string("public/img_") + (mark == Mark::Check ? "check_" : "radio_") + look.suffix +
               ".png",
           24, 24, [mark, look](cairo_t* cr, int w, int h) { DrawMark(cr, w, h, mark, look); }});
    }
  }

  images.push_back({"public/img_edit_normal.png", 20, 20,
                    [](cairo_t* cr, int w, int h) { DrawEditFrame(cr, w, h, kWhite, kLine, 1); }});
  // The white progress bar, 12 by 6 with 2-pixel round corners: it
  // stretches to 848 by 25 as well as to 180 by 4.
  images.push_back({"public/img_progress_white_track.png", 12, 6, [](cairo_t* cr, int w, int h) {
                      FillRoundRect(cr, 0, 0, w, h, 2, Faded(kWhite, 0.16));
                    }});
  images.push_back({"public/img_progress_white_fill.png", 12, 6, [](cairo_t* cr, int w, int h) {
                      FillRoundRect(cr, 0, 0, w, h, 2, Rgb(0xF6F3EC));
                    }});
}

}  // namespace skin_art
