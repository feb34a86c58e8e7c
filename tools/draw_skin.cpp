// Draws the default skin's images into a theme folder. Run by hand after a
// change to the art; its output is committed, the build never runs it.
//
//   draw_skin <theme folder>            writes every image, lists them
//   draw_skin <theme folder> <prefix>   writes only paths starting with it
//
// Text in the logos uses the fonts of the machine (DejaVu Serif and
// WenQuanYi Micro Hei), drawn without hinting, so a run on the same fonts
// writes the same bytes. To look the art over, draw it into a scratch
// folder and lay it out with ImageMagick, e.g.
//   montage -background '#1a1b1e' -geometry +8+8 DIR/main/*.png sheet.png
// Exit codes: 0 written, 1 a write failed, 2 usage.
#include <cstdio>
#include <string>

#include "tools/skin_art/art_images.h"
#include "tools/skin_art/art_paint.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <theme folder> [<path prefix>]\n",
                 argc > 0 ? argv[0] : "draw_skin");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string prefix = argc == 3 ? argv[2] : "";
  int written = 0;
  for (const skin_art::ArtImage& image : skin_art::AllArt()) {
    if (image.path.compare(0, prefix.size(), prefix) != 0) continue;
    skin_art::Canvas canvas(image.width, image.height);
    image.draw(canvas.cr(), image.width, image.height);
    std::string error;
    const std::string target = folder + "/" + image.path;
    if (!canvas.Save(target, error)) {
      std::fprintf(stderr, "draw_skin: %s: %s\n", target.c_str(), error.c_str());
      return 1;
    }
    std::printf("%-48s %4d x %-4d\n", image.path.c_str(), image.width, image.height);
    ++written;
  }
  std::printf("%d images\n", written);
  return 0;
}
