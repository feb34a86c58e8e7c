#include "ui/kit/paint/painter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font_registry.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/text_metrics.h"

namespace {

// The family Pango drew the first character of the layout with.
std::string DrawnFamily(PangoLayout* layout) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line == nullptr || line->runs == nullptr) return {};
  const PangoGlyphItem* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
  const char* family = pango_font_description_get_family(description);
  std::string name = family != nullptr ? family : "";
  pango_font_description_free(description);
  return name;
}

TEST(PainterTest, FontsAliasedAfterPangosFirstUseAreDrawnOnceThePainterIsInstalled) {
  const ui::TextFace face{"Painter Late Alias", 16};
  // Pango resolves the name before the launcher's alias exists...
  ui::InstallPainter();
  ui::GObjectPtr<PangoLayout> before =
      ui::PainterTextEngine()->Layout("Abc", face, ui::TextLayoutStyle{}, 0, 0);
  ASSERT_NE(DrawnFamily(before.get()), "WenQuanYi Micro Hei");
  // ...and the installer adds it later, as when the host started first.
  ASSERT_TRUE(AddFontFamilyAliases({{face.family, "WenQuanYi Micro Hei", false}}));
  ui::InstallPainter();
  ui::GObjectPtr<PangoLayout> after =
      ui::PainterTextEngine()->Layout("Abc", face, ui::TextLayoutStyle{}, 0, 0);
  EXPECT_EQ(DrawnFamily(after.get()), "WenQuanYi Micro Hei");
  ui::SetImageDecoder(nullptr);
  ui::SetTextMetrics(nullptr);
  ui::SetFaceProbe({});
}

}  // namespace
