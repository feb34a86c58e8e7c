/*
 * Keeps one process-wide state whose current font table is an immutable snapshot behind a shared
 * pointer. A registration copies the table, edits the copy and puts it in place, so handles given
 * out earlier stay valid. Between BeginKitFontTable and CommitKitFontTable the edits go to a
 * staging table instead, while lookups still read the current one. Aliases are resolved at
 * registration from the flags ProbeKitFontFaces fills, so probing has to come before fonts that
 * use an alias.
 */
#include "ui/kit/kit_font.h"

#include <array>
#include <map>
#include <optional>

#include "core/fonts/kit_font_faces.h"
#include "ui/kit/dpi_scale.h"

namespace ui {
namespace {

struct FontTable {
  std::map<std::string, std::shared_ptr<const KitFont>, std::less<>> fonts;
  std::shared_ptr<const KitFont> defaultFont;
};

struct FontState {
  std::shared_ptr<const FontTable> current = std::make_shared<FontTable>();
  std::optional<FontTable> staging;
  FaceProbe probe;
  std::array<bool, 6> usable{};
};

FontState& State() {
  static FontState state;
  return state;
}

std::string PickFace(const std::string& face, bool bold, bool italic) {
  size_t base = 0;
  if (face == "system") {
    base = kSystemRegularFace;
  } else if (face == "button") {
    base = kButtonRegularFace;
  } else {
    return face;
  }
  // An alias's faces lie in a row: regular, bold, italic. Bold wins when both flags are set, so
  // bold italic gives base + 1.
  const size_t index = base + (bold ? 1 : (italic ? 2 : 0));
  if (IsKitFaceUsable(index)) return KitFontFaces()[index];
  return kFallbackFace;
}

}  // namespace

std::shared_ptr<const KitFont> RegisterKitFont(std::string id, const std::string& face, int size,
                                               bool bold, bool underline, bool italic,
                                               bool isDefault) {
  if (size <= 0) return nullptr;
  FontState& state = State();
  FontTable table = state.staging ? *state.staging : *state.current;
  if (id.empty()) id = std::to_string(table.fonts.size());
  std::shared_ptr<const KitFont> font;
  auto found = table.fonts.find(id);
  // A taken id ignores the new face, size and style, but isDefault still applies to the font
  // already there.
  if (found != table.fonts.end()) {
    font = found->second;
  } else {
    auto made = std::make_shared<KitFont>();
    made->id = id;
    made->face = PickFace(face, bold, italic);
    made->size = DpiScaled(size);
    made->bold = bold;
    made->underline = underline;
    made->italic = italic;
    font = made;
    table.fonts.emplace(id, font);
  }
  if (isDefault) table.defaultFont = font;
  if (state.staging) {
    *state.staging = std::move(table);
  } else {
    state.current = std::make_shared<const FontTable>(std::move(table));
  }
  return font;
}

std::shared_ptr<const KitFont> FindKitFont(std::string_view id) {
  const auto table = State().current;
  auto found = table->fonts.find(id);
  return found == table->fonts.end() ? nullptr : found->second;
}

std::shared_ptr<const KitFont> DefaultKitFont() {
  const auto table = State().current;
  if (table->defaultFont) return table->defaultFont;
  static const auto builtin = [] {
    auto font = std::make_shared<KitFont>();
    font->id = "";
    font->face = kFallbackFace;
    // Used as it is, without DpiScaled. The table does not hold this font, so FindKitFont cannot
    // return it.
    font->size = 12;
    return std::shared_ptr<const KitFont>(font);
  }();
  return builtin;
}

std::shared_ptr<const KitFont> KitFontOrDefault(std::string_view id) {
  if (!id.empty()) {
    if (auto font = FindKitFont(id)) return font;
  }
  return DefaultKitFont();
}

// An open staging table is left alone, and a later commit still publishes it.
void RemoveAllKitFonts() { State().current = std::make_shared<const FontTable>(); }

// Starts empty, so fonts not registered again disappear at the commit. A second call before the
// commit drops what was staged.
void BeginKitFontTable() { State().staging.emplace(); }

void CommitKitFontTable() {
  FontState& state = State();
  if (!state.staging) return;
  state.current = std::make_shared<const FontTable>(std::move(*state.staging));
  state.staging.reset();
}

void SetFaceProbe(FaceProbe probe) { State().probe = std::move(probe); }

void ProbeKitFontFaces() {
  FontState& state = State();
  const auto& faces = KitFontFaces();
  for (size_t i = 0; i < faces.size(); ++i) {
    // Follows the order PickFace indexes by: face 4 gives 4 % 3 == 1 and is probed as bold.
    const bool bold = i % 3 == 1;
    const bool italic = i % 3 == 2;
    state.usable[i] = !faces[i].empty() && (!state.probe || state.probe(faces[i], bold, italic));
  }
}

bool IsKitFaceUsable(size_t faceIndex) {
  return faceIndex < State().usable.size() && State().usable[faceIndex];
}

}  // namespace ui
