// The fixture window painted with no display, against a reference image.
// To make the reference again after a deliberate change of the painter or
// the fixture skin, run the suite with PAINT_UPDATE_REFERENCE=1 and look
// at tests/ui/paint/fixture/reference/paint_fixture.png before committing.
#include "ui/kit/paint/window_painter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "base/manual_loop.h"
#include "base/thread_registry.h"
#include "core/fonts/kit_font_faces.h"
#include "core/skin/resource_store.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/button.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/paint/cairo_kit_image.h"
#include "ui/kit/paint/painter.h"
#include "ui/kit/paint/pango_text_metrics.h"
#include "ui/kit/progress.h"
#include "ui/kit/text_metrics.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"
#include "ui/paint/image_compare.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtureRoot = PAINT_FIXTURE_ROOT;  // holds fixture/, the theme folder
const std::string kReference = kFixtureRoot + "/fixture/reference/paint_fixture.png";

class PaintFixtureWindow final : public ui::Window {
 public:
  std::string GetWindowClassName() const override { return "PaintFixture"; }
  std::string GetSkinFolder() override { return "paint_fixture"; }
  std::string GetSkinFile() override { return "skin.xml"; }
};

class WindowPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    char pattern[] = "/tmp/paint_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    KitFontFaces() = {};
    ui::InstallPainter();
    ASSERT_TRUE(ui::StartUiKit(kFixtureRoot, {}, "fixture", "zh_TW"));
    window_ = new PaintFixtureWindow;  // the kit owns it once created
    ASSERT_TRUE(window_->Create(nullptr, "PaintFixture"));
  }
  void TearDown() override {
    if (window_ != nullptr) window_->Close();
    loop_.Advance(Ms(1000));
    ui::UninstallPainter();
    ui::StopUiKit();
    nbase::UnregisterThread();
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  ManualLoop loop_;
  std::string scratch_;
  PaintFixtureWindow* window_ = nullptr;
};

TEST_F(WindowPainterTest, TheFixtureWindowLooksLikeItsReference) {
  const std::string painted = scratch_ + "/paint_fixture.png";
  ASSERT_TRUE(ui::PaintWindowToPng(*window_, painted));
  if (getenv("PAINT_UPDATE_REFERENCE") != nullptr) {
    fs::create_directories(fs::path(kReference).parent_path());
    fs::copy_file(painted, kReference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written to " << kReference;
  }
  ui::CairoSurface actual(cairo_image_surface_create_from_png(painted.c_str()));
  ui::CairoSurface expected(cairo_image_surface_create_from_png(kReference.c_str()));
  ASSERT_EQ(cairo_surface_status(actual.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << kReference;
  // A pixel counts as different beyond 48 of 255 in a channel, and up to
  // 0.5 % of them may differ: room for glyph edges that move with another
  // hinting set-up, while a misplaced text or a stretched image corner
  // (2 to 3 %) still fails.
  const painttest::ImageDifference difference =
      painttest::CompareImages(actual.get(), expected.get(), 48);
  ASSERT_TRUE(difference.sameSize);
  if (difference.Share() > 0.005) {
    const std::string kept = ::testing::TempDir() + "paint_fixture_actual.png";
    fs::copy_file(painted, kept, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << difference.differing << " of " << difference.total
                  << " pixels differ; the painting is kept in " << kept;
  }
}

TEST_F(WindowPainterTest, TheButtonsChineseTextHasGlyphs) {
  ui::Button* button = window_->FindControlAs<ui::Button>("btn_start");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->GetText(), "開始遊戲");
  const std::shared_ptr<const ui::KitFont> font = ui::KitFontOrDefault(button->GetFont());
  ui::GObjectPtr<PangoLayout> layout = ui::PainterTextEngine()->Layout(
      button->GetText(), ui::ToTextFace(*font), ui::ToTextLayoutStyle(button->GetTextStyle()),
      button->GetPos().Width(), button->GetPos().Height());
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0);
}

TEST_F(WindowPainterTest, ADirtyRectangleIsAllThatIsDrawn) {
  const ui::Size size = window_->GetClientSize();
  ui::CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy));
  ui::Cairo cr(cairo_create(surface.get()));
  ui::PaintWindow(*window_, cr.get(), {100, 40, 220, 120});
  const painttest::InkBox ink = painttest::FindInk(surface.get());
  EXPECT_EQ(ink.left, 100);
  EXPECT_EQ(ink.top, 40);
  EXPECT_EQ(ink.right, 220);
  EXPECT_EQ(ink.bottom, 120);
}

TEST_F(WindowPainterTest, ThePainterSitsUnderTheKit) {
  // Text is measured by the engine that draws it.
  const std::shared_ptr<const ui::KitFont> font = ui::KitFontOrDefault("body");
  const ui::TextExtent drawn = ui::PainterTextEngine()->Measure(
      "Paint fixture", ui::ToTextFace(*font), ui::TextLayoutStyle{}, 0);
  EXPECT_EQ(ui::GetTextMetrics().Measure("Paint fixture", *font, 0, 0),
            (ui::Size{drawn.width, drawn.height}));
  // Images carry pixels.
  const std::shared_ptr<ui::KitImage> image =
      ui::LoadKitImage(ResourcePath() + "paint_fixture/btn_normal.png");
  ASSERT_NE(image, nullptr);
  EXPECT_NE(dynamic_cast<ui::CairoKitImage*>(image.get()), nullptr);
  // Faces are probed against fontconfig's families.
  KitFontFaces() = {"DejaVu Sans", "", "No Such Family 4711", "WenQuanYi Micro Hei", "", ""};
  ui::ProbeKitFontFaces();
  EXPECT_TRUE(ui::IsKitFaceUsable(0));
  EXPECT_FALSE(ui::IsKitFaceUsable(1));
  EXPECT_FALSE(ui::IsKitFaceUsable(2));
  EXPECT_TRUE(ui::IsKitFaceUsable(3));
  KitFontFaces() = {};
}

}  // namespace
