// Starting the kit (the DPI scale, the fonts with their aliases and
// usable faces, global.xml, the language) and reloading it whole.
#include <gtest/gtest.h>

#include "kit_test_env.h"

namespace kittest {
namespace {

using UiKitTest = KitTest;

TEST_F(UiKitTest, StartReadsTheTablesAndTheLanguage) {
  EXPECT_EQ(KitLanguageCode().Get(), "zh_TW");
  EXPECT_EQ(LanguageStrings::GetInstance().GetString("STRING_CANCEL"), "取消");
  EXPECT_EQ(ui::DpiScale(), 100);
  ASSERT_NE(ui::FindKitFont("system_14"), nullptr);
  EXPECT_EQ(ui::DefaultKitFont()->id, "system_14");
  EXPECT_EQ(ui::FindGlobalColor("red"), 0xFFFF0000u);
  EXPECT_EQ(ui::FindGlobalColor("#80102030"), 0x80102030u);
  EXPECT_EQ(ui::FindGlobalColor("#102030"), 0xFF102030u);
  EXPECT_FALSE(ui::FindGlobalColor("nosuchcolour").has_value());
  EXPECT_TRUE(ui::FindGlobalClass("btn_close").has_value());
}

TEST_F(UiKitTest, FontAliasesPickUsableFacesAndFallBackOtherwise) {
  // The fixture's faces: "system" regular, bold and italic; "button" none.
  ui::SetFaceProbe([](const std::string& face, bool, bool) { return face != "Sys Italic"; });
  ui::ProbeKitFontFaces();
  struct Case {
    const char* face;
    bool bold;
    bool italic;
    const char* expected;
  };
  const Case cases[] = {
      {"system", false, false, "Sys Regular"},     {"system", true, false, "Sys Bold"},
      {"system", true, true, "Sys Bold"},           // bold wins over italic
      {"system", false, true, ui::kFallbackFace},   // the probe refused it
      {"button", false, false, ui::kFallbackFace},  // an empty face is unusable
      {"System", false, false, "System"},           // aliases are exact
      {"Some Face", true, false, "Some Face"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "case_" + std::to_string(n++);
    auto font = ui::RegisterKitFont(id, c.face, 12, c.bold, false, c.italic, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->face, c.expected) << c.face << " bold " << c.bold << " italic " << c.italic;
  }
}

TEST_F(UiKitTest, FontIdsAreKeptFirstAndEmptyIdsNumbered) {
  ui::ClearGlobalTables();
  auto first = ui::RegisterKitFont("a", "One", 10, false, false, false, false);
  auto again = ui::RegisterKitFont("a", "Two", 20, false, false, false, true);
  EXPECT_EQ(again, first);
  EXPECT_EQ(ui::FindKitFont("a")->face, "One");
  EXPECT_EQ(ui::DefaultKitFont(), first);  // the default flag still counts
  auto numbered = ui::RegisterKitFont("", "Three", 10, false, true, false, false);
  EXPECT_EQ(numbered->id, "1");  // one font so far: the repeat added none
  EXPECT_TRUE(numbered->underline);
  EXPECT_EQ(ui::RegisterKitFont("bad", "Four", 0, false, false, false, false), nullptr);
}

TEST_F(UiKitTest, AReloadSwapsWholeTablesAndDropsImageCaches) {
  TestWindow* main = OpenMain();
  ui::Control* logo = main->FindControl("logo");
  EXPECT_EQ(logo->GetPos().Width(), 44);  // the zh_TW variant
  const auto oldDefault = ui::DefaultKitFont();

  KitLanguageCode().Set("en");
  bool ran = false;
  ASSERT_TRUE(ui::ReloadUiResources(kFixtureRoot + "themes/alt", [&ran] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_EQ(ResourcePath(), kFixtureRoot + "themes/alt/");
  EXPECT_EQ(ui::FindKitFont("system_14"), nullptr);
  EXPECT_EQ(ui::DefaultKitFont()->id, "alt_12");
  EXPECT_EQ(ui::FindGlobalColor("white"), 0xFFFEFEFEu);
  EXPECT_FALSE(ui::FindGlobalClass("btn_close").has_value());
  EXPECT_EQ(oldDefault->id, "system_14");  // a font in use stays whole
  EXPECT_EQ(LanguageStrings::GetInstance().GetString("STRING_CANCEL"), "Cancel");

  // Back on the first theme, the logo is looked up again for "en": no
  // variant, so the plain image.
  ASSERT_TRUE(ui::ReloadUiResources(kFixtureRoot + "themes/default/", nullptr));
  main->LayoutIfNeeded();
  EXPECT_EQ(logo->GetPos().Width(), 40);
}

TEST_F(UiKitTest, AReloadProbesFacesSetSinceTheStart) {
  EXPECT_EQ(ui::RegisterKitFont("before", "button", 12, false, false, false, false)->face,
            ui::kFallbackFace);
  KitFontFaces()[kButtonRegularFace] = "Button Face";
  ASSERT_TRUE(ui::ReloadUiResources("", nullptr));
  EXPECT_EQ(ui::RegisterKitFont("after", "button", 12, false, false, false, false)->face,
            "Button Face");
}

TEST_F(UiKitTest, AMissingGlobalFileLeavesEmptyTables) {
  EXPECT_FALSE(ui::ReloadUiResources(kFixtureRoot + "themes/none", nullptr));
  EXPECT_EQ(ui::FindKitFont("system_14"), nullptr);
  EXPECT_FALSE(ui::FindGlobalColor("red").has_value());
  EXPECT_EQ(ui::DefaultKitFont()->face, ui::kFallbackFace);
}

class HighDpiKitTest : public KitTest {
 protected:
  void SetUp() override {
    dpi_ = 144;
    KitTest::SetUp();
  }
};

TEST_F(HighDpiKitTest, TheHostsDpiScalesFontsSkinsAndCodeValues) {
  EXPECT_EQ(ui::DpiScale(), 150);
  EXPECT_EQ(ui::FindKitFont("system_14")->size, 21);
  TestWindow* main = OpenMain();
  EXPECT_EQ(main->GetInitSize(), (ui::Size{600, 450}));
  EXPECT_EQ(main->FindControl("btn_ok")->GetFixedHeight(), 45);
  ui::Control* ok = main->FindControl("btn_ok");
  ok->SetFixedWidth(21);
  EXPECT_EQ(ok->GetFixedWidth(), 32);
  ok->SetFixedWidth(ok->GetFixedWidth(), false);  // applied again unscaled
  EXPECT_EQ(ok->GetFixedWidth(), 32);
}

}  // namespace
}  // namespace kittest
