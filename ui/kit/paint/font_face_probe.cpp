#include "ui/kit/paint/font_face_probe.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace ui {
namespace {

struct PatternFree {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

const FcChar8* Text(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Family names compare without regard to case, as fontconfig does.
bool SameFamily(const FcChar8* a, const FcChar8* b) { return FcStrCmpIgnoreCase(a, b) == 0; }

// A name the caller asked for, or one an alias rule put beside it with the
// same (strong) binding; the generic fall-backs are appended weak.
bool IsStronglyAskedFamily(FcPattern* substituted, const FcChar8* family) {
  FcValue value;
  FcValueBinding binding;
  for (int i = 0;
       FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (value.type == FcTypeString && binding == FcValueBindingStrong &&
        SameFamily(value.u.s, family)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsFontFaceUsable(std::string_view face) {
  if (face.empty()) return false;
  const std::string name(face);
  Pattern pattern(FcPatternCreate());
  if (!pattern) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, Text(name));
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return false;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (IsStronglyAskedFamily(pattern.get(), family)) return true;
  }
  return false;
}

}  // namespace ui
