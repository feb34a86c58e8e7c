/*
 * Keeps the faces and the switch in function-local statics, made at first use and handed out by
 * reference, so the code that sets them and the code that reads them share one copy.
 */
#include "core/fonts/kit_font_faces.h"

#include "core/fonts/font_tables.h"

std::array<std::string, 6>& KitFontFaces() {
  static std::array<std::string, 6> faces;
  return faces;
}

bool& TextAntiAlias() {
  static bool on = false;
  return on;
}

void SetButtonFontFaces() {
  std::array<std::string, 6>& faces = KitFontFaces();
  faces[kButtonRegularFace] = FontFamilies[2];
  faces[kButtonRegularFace + 1] = FontFamilies[3];
  faces[kButtonRegularFace + 2] = FontFamilies[2];
}
