// Whether a font face can be drawn as itself: fontconfig holds a font of
// that family, or the launcher's own alias rules bind the name to one that
// exists. fontconfig's last-resort substitute does not count. UI thread
// (fontconfig's configuration is process-wide).
#pragma once

#include <string_view>

namespace ui {

bool IsFontFaceUsable(std::string_view face);

}  // namespace ui
