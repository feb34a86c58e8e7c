// The kit's fonts: the table of "global.xml" fonts by id, the default font,
// the "system" and "button" face aliases and the usable-face flags. UI
// thread only; a reload publishes a whole new table.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

struct KitFont {
  std::string id;
  std::string face;  // the face to draw with, aliases already resolved
  int size = 12;     // pixels, already scaled for the screen
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

// The face used when an alias's face is unusable: a CJK-capable sans face
// installed with the system.
inline constexpr const char* kFallbackFace = "WenQuanYi Micro Hei";

// Registers a font under id and gives its handle: an empty id becomes the
// count of fonts registered so far; "system" and "button" pick the alias's
// bold, italic or regular face of KitFontFaces (the fall-back face when that
// face is unusable); the size is scaled by the DPI scale. A taken id keeps
// its first font, whose handle is returned. isDefault makes it the default
// font. Null when size is not positive.
std::shared_ptr<const KitFont> RegisterKitFont(std::string id, const std::string& face, int size,
                                               bool bold, bool underline, bool italic,
                                               bool isDefault);

// The font of an id, or null.
std::shared_ptr<const KitFont> FindKitFont(std::string_view id);
// The default font: the one registered as default, else a built-in 12 px
// fall-back face; never null.
std::shared_ptr<const KitFont> DefaultKitFont();
// FindKitFont, or the default font for an empty or unknown id.
std::shared_ptr<const KitFont> KitFontOrDefault(std::string_view id);
void RemoveAllKitFonts();

// For the "global.xml" load: registrations until the commit go to a fresh
// table, which then replaces the current one whole.
void BeginKitFontTable();
void CommitKitFontTable();

// Says whether a face can be drawn with (bold and italic as asked); the
// painter installs one. Without one, every non-empty face counts usable.
using FaceProbe = std::function<bool(const std::string& face, bool bold, bool italic)>;
void SetFaceProbe(FaceProbe probe);
// Sets the usable flag of each of the six KitFontFaces with the probe; an
// empty face stays unusable.
void ProbeKitFontFaces();
bool IsKitFaceUsable(size_t faceIndex);

}  // namespace ui
