// The window and tray icon at the sizes a desktop asks for (folder "icon").
#include <string>

#include "tools/skin_art/art_glyphs.h"
#include "tools/skin_art/art_images.h"
#include "tools/skin_art/art_palette.h"

namespace skin_art {
namespace {

using namespace palette;

// A dark rounded tile with the flame; from 48 pixels up the diamond frame
// too, below that the frame would blur into the flame.
void DrawIcon(cairo_t* cr, int width, int height) {
  const double side = width;
  const double radius = side * 0.22;
  FillRoundRect(cr, 0, 0, side, height, radius, Rgb(0x17181B));
  StrokeRoundRect(cr, 0, 0, side, height, radius, side >= 48 ? side / 48.0 : 1,
                  Faded(kAccent, 0.55));
  const bool frame = side >= 48;
  DrawEmblem(cr, side / 2, height / 2.0, side * (frame ? 0.8 : 0.78), frame);
}

}  // namespace

void AddIconArt(std::vector<ArtImage>& images) {
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    images.push_back({"icon/launcher_" + std::to_string(side) + ".png", side, side, DrawIcon});
  }
}

}  // namespace skin_art
