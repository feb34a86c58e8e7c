// Button shapes several images share: the amber action bar (main button,
// install button) and the flat rounded buttons of the dialogs.
#pragma once

#include <cairo.h>

#include "tools/skin_art/art_images.h"
#include "tools/skin_art/art_paint.h"

namespace skin_art {

// Two-tone amber with a bevel line; when disabled, dark grey on the dark
// window or pale sand on a light card.
void DrawAmberButton(cairo_t* cr, int width, int height, double radius, Look look, bool onLight);

struct FlatColors {
  Color fill;
  Color edge;
};
// A rounded button with a light upper half (shine 0 for none).
void DrawFlatButton(cairo_t* cr, int width, int height, double radius, FlatColors colors,
                    double shine);

}  // namespace skin_art
