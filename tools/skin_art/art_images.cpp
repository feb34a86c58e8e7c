/*
 * Collects the full image list by passing one vector through the group functions, whose call order
 * is the list's order, and supplies file-name suffixes for looks.
 */
#include "tools/skin_art/art_images.h"

namespace skin_art {

const char* LookSuffix(Look look) {
  switch (look) {
    case Look::kHovered:
      return "hovered";
    case Look::kPushed:
      return "pushed";
    case Look::kDisabled:
      return "disabled";
    case Look::kNormal:
      break;
  }
  return "normal";
}

std::vector<ArtImage> AllArt() {
  std::vector<ArtImage> images;
  AddMainArt(images);
  AddSharedArt(images);
  AddDialogArt(images);
  AddIconArt(images);
  return images;
}

}  // namespace skin_art
