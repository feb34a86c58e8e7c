/*
 * Runs the four Add functions over one vector and names looks for file names.
 */
#include "tools/skin_art/art_images.h"

namespace skin_art {

const char* LookSuffix(Look look) {
  switch (look) {
    case Look::Hovered:
      return "hovered";
    case Look::Pushed:
      return "pushed";
    case Look::Disabled:
      return "disabled";
    // Leaves the switch for the final return, the fall-back name.
    case Look::Normal:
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
