#include "ui/kit/paint/pango_text_engine.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/paint/ink.h"

namespace {

using painttest::FindInk;
using painttest::InkBox;
using ui::TextHAlign;
using ui::TextLayoutStyle;
using ui::TextVAlign;

const ui::TextFace kFace{"DejaVu Sans", 16};

class PangoTextEngineTest : public ::testing::Test {
 protected:
  // Draws into a box at (10, 10) of a clear 220 by 80 surface.
  InkBox DrawAndFindInk(std::string_view text, const ui::TextFace& face,
                        const TextLayoutStyle& style, int width = 200, int height = 60) {
    // A new surface for each drawing starts fully transparent, so ink from an earlier call can't
    // widen the box that FindInk reports.
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 220, 80));
    ui::Cairo cr(cairo_create(surface_.get()));
    // With the default size the box spans 10 to 210 across and 10 to 70 down, which leaves a
    // 10-pixel margin where overflowing ink would show.
    engine_.Draw(cr.get(), text, face, style, 10, 10, width, height, 0xff000000);
    return FindInk(surface_.get());
  }

  ui::PangoTextEngine engine_{true};
  ui::CairoSurface surface_;
};

TEST_F(PangoTextEngineTest, TraditionalChineseFindsGlyphsWhateverFaceIsAsked) {
  // The launcher's own face names may have no font behind them; the CJK
  // text must still come out of a fall-back font, not as empty boxes.
  for (const char* family : {"WenQuanYi Micro Hei", "DejaVu Sans", "No Such Family 4711"}) {
    ui::GObjectPtr<PangoLayout> layout =
        engine_.Layout("開始遊戲", {family, 20}, TextLayoutStyle{}, 0, 0);
    // Pango counts the characters it found no glyph for, so zero means that some font covered the
    // whole string.
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0) << family;
  }
}

TEST_F(PangoTextEngineTest, TextLandsWhereItsAlignmentPutsItInTheBox) {
  const ui::TextExtent extent = engine_.Measure("Start", kFace, TextLayoutStyle{}, 0);
  ASSERT_GT(extent.width, 20);
  struct Case {
    TextHAlign h;
    TextVAlign v;
    int expectedLeft;  // of the measured box
    int expectedTop;
  } const cases[] = {
      {TextHAlign::Left, TextVAlign::Top, 10, 10},
      {TextHAlign::Center, TextVAlign::Center, 10 + (200 - extent.width) / 2,
       10 + (60 - extent.height) / 2},
      {TextHAlign::Right, TextVAlign::Bottom, 210 - extent.width, 70 - extent.height},
  };
  for (const Case& c : cases) {
    TextLayoutStyle style;
    style.hAlign = c.h;
    style.vAlign = c.v;
    style.singleLine = true;
    const InkBox ink = DrawAndFindInk("Start", kFace, style);
    ASSERT_FALSE(ink.empty());
    // The glyphs' ink sits inside the measured box at that place, and fills
    // most of its width.
    EXPECT_GE(ink.left, c.expectedLeft - 1) << static_cast<int>(c.h);
    EXPECT_LE(ink.right, c.expectedLeft + extent.width + 1) << static_cast<int>(c.h);
    EXPECT_GT(ink.right - ink.left, extent.width * 3 / 4) << static_cast<int>(c.h);
    EXPECT_GE(ink.top, c.expectedTop) << static_cast<int>(c.v);
    EXPECT_LE(ink.bottom, c.expectedTop + extent.height) << static_cast<int>(c.v);
  }
}

TEST_F(PangoTextEngineTest, WordBreakWrapsAtTheWidthAndOthersKeepOneLinePerLine) {
  const std::string text = "Downloading game resources and more";
  const ui::TextExtent oneLine = engine_.Measure(text, kFace, TextLayoutStyle{}, 0);
  TextLayoutStyle wrapping;
  wrapping.wordBreak = true;
  const ui::TextExtent wrapped = engine_.Measure(text, kFace, wrapping, 120);
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GE(wrapped.height, 2 * oneLine.height);

  // Line breaks count unless the text is a single line.
  TextLayoutStyle single;
  single.singleLine = true;
  // The carriage return and line feed count as one break, so the height is two lines, not three.
  EXPECT_EQ(engine_.Measure("a\r\nb", kFace, TextLayoutStyle{}, 0).height, 2 * oneLine.height);
  EXPECT_EQ(engine_.Measure("a\r\nb", kFace, single, 0).height, oneLine.height);
  // Single line beats word break.
  single.wordBreak = true;
  EXPECT_EQ(engine_.Measure(text, kFace, single, 120).height, oneLine.height);
}

TEST_F(PangoTextEngineTest, EndEllipsisCutsTheTextInsideTheBox) {
  TextLayoutStyle style;
  style.singleLine = true;
  style.endEllipsis = true;
  const std::string text = "Update failed because game resources are already in use";
  ui::GObjectPtr<PangoLayout> layout = engine_.Layout(text, kFace, style, 100, 30);
  EXPECT_TRUE(pango_layout_is_ellipsized(layout.get()));
  EXPECT_LE(engine_.Measure(text, kFace, style, 100).width, 100);
  // The lower bound catches an ellipsis that cuts far more text than the width of 100 requires.
  EXPECT_GT(engine_.Measure(text, kFace, style, 100).width, 80);
  const InkBox ink = DrawAndFindInk(text, kFace, style, 100, 30);
  // The box starts at x = 10 and is 100 wide, so its exclusive right edge is 110.
  EXPECT_LE(ink.right, 110);

  // Wrapped and cut: only the lines that fit the box's height remain.
  style.singleLine = false;
  style.wordBreak = true;
  const int lineHeight = engine_.Measure("A", kFace, TextLayoutStyle{}, 0).height;
  const InkBox wrapped = DrawAndFindInk(text, kFace, style, 100, 2 * lineHeight);
  EXPECT_LE(wrapped.bottom, 10 + 2 * lineHeight);
  // Ink below the first line proves that a second one was drawn, so the text was not cut down to a
  // single line.
  EXPECT_GT(wrapped.bottom, 10 + lineHeight);
}

TEST_F(PangoTextEngineTest, BoldItalicAndUnderlineChangeTheDrawing) {
  ui::TextFace bold = kFace;
  bold.bold = true;
  EXPECT_GT(engine_.Measure("Settings", bold, TextLayoutStyle{}, 0).width,
            engine_.Measure("Settings", kFace, TextLayoutStyle{}, 0).width);
  ui::TextFace underlined = kFace;
  underlined.underline = true;
  // No descender in the word: only the line reaches below the baseline.
  const InkBox line = DrawAndFindInk("Settin", underlined, TextLayoutStyle{});
  const InkBox noLine = DrawAndFindInk("Settin", kFace, TextLayoutStyle{});
  EXPECT_GT(line.bottom, noLine.bottom);

  // Italic picks the family's slanted face.
  ui::TextFace italic = kFace;
  italic.italic = true;
  ui::GObjectPtr<PangoLayout> layout = engine_.Layout("Settings", italic, TextLayoutStyle{}, 0, 0);
  PangoLayoutLine* first = pango_layout_get_line_readonly(layout.get(), 0);
  ASSERT_TRUE(first != nullptr && first->runs != nullptr);
  // The run holds the font Pango settled on after matching, whereas the layout's own description
  // would only repeat the request.
  PangoFontDescription* drawn = pango_font_describe(
      static_cast<const PangoGlyphItem*>(first->runs->data)->item->analysis.font);
  // A family's slanted face may be italic or oblique, and either is accepted.
  EXPECT_NE(pango_font_description_get_style(drawn), PANGO_STYLE_NORMAL);
  pango_font_description_free(drawn);
}

TEST_F(PangoTextEngineTest, AntiAliasedTextHasPartlyCoveredPixels) {
  // The returned box is not needed here; the call is made for the pixels it leaves in surface_.
  DrawAndFindInk("Anti-aliased text", kFace, TextLayoutStyle{});
  std::set<uint32_t> alphas;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 220; ++x) alphas.insert(painttest::PixelAt(surface_.get(), x, y) >> 24);
  }
  // Text without antialiasing would give just two alpha values, 0 and 255.
  EXPECT_GT(alphas.size(), 8u);
}

TEST_F(PangoTextEngineTest, InvalidUtf8IsShownRatherThanRejected) {
  // The literal is split because c and d are hex digits and would otherwise be read as part of the
  // \xfe escape.
  const ui::TextExtent broken = engine_.Measure(
      "ab\xff\xfe"
      "cd",
      kFace, TextLayoutStyle{}, 0);
  // Extra width over the four valid letters shows that the bad bytes take up visible space instead
  // of being dropped or emptying the text.
  EXPECT_GT(broken.width, engine_.Measure("abcd", kFace, TextLayoutStyle{}, 0).width);
}

}  // namespace
