// The skin's image list: every PNG the generator writes, by path under the
// theme folder, with its size and how it is drawn. Single-threaded tool code.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace skin_art {

struct ArtImage {
  std::string path;  // relative to resources/themes/default/
  int width;
  int height;
  std::function<void(cairo_t*, int width, int height)> draw;
};

// The four looks of a button image and their file-name suffixes.
enum class Look { Normal, Hovered, Pushed, Disabled };
inline constexpr Look kAllLooks[] = {Look::Normal, Look::Hovered, Look::Pushed, Look::Disabled};
const char* LookSuffix(Look look);

void AddMainArt(std::vector<ArtImage>& images);    // main/
void AddSharedArt(std::vector<ArtImage>& images);  // public/: title bar, marks, edit, progress
void AddDialogArt(
    std::vector<ArtImage>& images);              // setting/, msgbox/, optionsbox/, setup/, predlc/
void AddIconArt(std::vector<ArtImage>& images);  // icon/: window and tray icon

std::vector<ArtImage> AllArt();

}  // namespace skin_art
