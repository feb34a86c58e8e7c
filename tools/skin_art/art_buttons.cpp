#include "tools/skin_art/art_buttons.h"

#include "tools/skin_art/art_palette.h"

namespace skin_art {

using namespace palette;

void DrawFlatButton(cairo_t* cr, int width, int height, double radius, FlatColors colors,
                    double shine) {
  FillRoundRect(cr, 0, 0, width, height, radius, colors.fill);
  if (shine > 0) {
    cairo_save(cr);
    RoundRectPath(cr, 0, 0, width, height, radius);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, width, height * 0.48);
    SetColor(cr, Faded(kWhite, shine));
    cairo_fill(cr);
    cairo_restore(cr);
  }
  StrokeRoundRect(cr, 0, 0, width, height, radius, 1, colors.edge);
}

void DrawAmberButton(cairo_t* cr, int width, int height, double radius, Look look, bool onLight) {
  FlatColors colors{kAccent, kAccentDeep};
  double shine = 0.45;
  switch (look) {
    case Look::Normal:
      break;
    case Look::Hovered:
      colors.fill = kAccentLight;
      shine = 0.5;
      break;
    case Look::Pushed:
      colors = {kAccentDeep, kAccentDark};
      shine = 0.18;
      break;
    case Look::Disabled:
      colors = onLight ? FlatColors{Rgb(0xE8DFCC), Rgb(0xD8CDB6)}
                       : FlatColors{Rgb(0x4A463F), Rgb(0x3A3731)};
      shine = 0.08;
      break;
  }
  DrawFlatButton(cr, width, height, radius, colors, shine * 0.4);
  StrokeRoundRect(cr, 0, 0, width, height, radius, 1.5, colors.edge);
  StrokeRoundRect(cr, 4, 4, width - 8, height - 8, radius - 3, 1, Faded(kWhite, shine * 0.5));
}

}  // namespace skin_art
