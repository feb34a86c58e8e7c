// The faces the window kit draws its "system" and "button" fonts with, and
// its text anti-aliasing switch. Set by the font installer and the
// language reload, read by the kit when it starts and registers its fonts;
// all on the UI thread (or before it runs), so plain values.
#pragma once

#include <array>
#include <string>

// Regular, bold, italic of "system", then regular, bold, italic of
// "button"; empty until set.
inline constexpr size_t kSystemRegularFace = 0;
inline constexpr size_t kButtonRegularFace = 3;
std::array<std::string, 6>& KitFontFaces();

// Off at start; only the font installer sets it.
bool& TextAntiAlias();

// The three "button" faces: FontFamilies 2, 3 and 2.
void SetButtonFontFaces();
