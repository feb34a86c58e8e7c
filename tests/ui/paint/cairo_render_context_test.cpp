#include "ui/kit/paint/cairo_render_context.h"

#include <gtest/gtest.h>

#include "ui/kit/paint/cairo_kit_image.h"
#include "ui/paint/ink.h"

namespace {

using painttest::FindInk;
using painttest::InkBox;
using painttest::PixelAt;
using ui::Rect;

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kBlue = 0xff0000ff;

class CairoRenderContextTest : public ::testing::Test {
 protected:
  CairoRenderContextTest()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48)),
        cr_(cairo_create(surface_.get())),
        context_(std::make_unique<ui::CairoRenderContext>(
            cr_.get(), std::make_shared<const ui::PangoTextEngine>(true))) {}

  uint32_t At(int x, int y) {
    cairo_surface_flush(surface_.get());
    return PixelAt(surface_.get(), x, y);
  }
  InkBox Ink() { return FindInk(surface_.get()); }

  ui::CairoSurface surface_;
  ui::Cairo cr_;
  std::unique_ptr<ui::CairoRenderContext> context_;
};

// A 12 by 12 image: a 3-pixel red frame around a blue middle, so a 9-slice
// drawing shows whether the frame kept its width.
std::shared_ptr<ui::CairoKitImage> FramedImage() {
  ui::CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 12));
  ui::Cairo cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 0, 0);
  cairo_paint(cr.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 1);
  cairo_rectangle(cr.get(), 3, 3, 6, 6);
  cairo_fill(cr.get());
  return std::make_shared<ui::CairoKitImage>(std::move(surface));
}

TEST_F(CairoRenderContextTest, FilledRectanglesCoverWholePixelsAndRoundOnesSpareTheCorners) {
  context_->FillRect({4, 6, 20, 16}, kRed);
  const InkBox square = Ink();
  EXPECT_EQ(square.left, 4);
  EXPECT_EQ(square.top, 6);
  EXPECT_EQ(square.right, 20);
  EXPECT_EQ(square.bottom, 16);
  EXPECT_EQ(At(4, 6), kRed);
  EXPECT_EQ(At(19, 15), kRed);

  context_->FillRect({30, 10, 60, 40}, kBlue, {12, 12});
  EXPECT_EQ(At(30, 10) >> 24, 0u);  // outside the corner's curve
  EXPECT_EQ(At(59, 39) >> 24, 0u);
  EXPECT_EQ(At(45, 10), kBlue);  // the straight edges stay
  EXPECT_EQ(At(30, 25), kBlue);
  // A clear colour draws nothing.
  context_->FillRect({0, 40, 10, 48}, 0x00ffffff);
  EXPECT_EQ(At(5, 44), 0u);
}

TEST_F(CairoRenderContextTest, BordersLieInsideTheirRectangle) {
  context_->DrawBorder({10, 10, 30, 30}, 2, kRed);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(11, 20), kRed);
  EXPECT_EQ(At(29, 29), kRed);
  EXPECT_EQ(At(12, 20), 0u);  // the inside stays clear
  EXPECT_EQ(At(9, 20), 0u);
  EXPECT_EQ(At(30, 20), 0u);

  context_->DrawBorder({36, 4, 60, 44}, 2, kBlue, {10, 10});
  const InkBox ink = Ink();
  EXPECT_EQ(ink.right, 60);
  EXPECT_EQ(ink.bottom, 44);
  EXPECT_EQ(At(48, 4), kBlue);
  EXPECT_EQ(At(48, 24) >> 24, 0u);
  EXPECT_EQ(At(36, 4) >> 24, 0u);
}

TEST_F(CairoRenderContextTest, NineSliceKeepsTheEdgesAndStretchesTheMiddle) {
  const auto image = FramedImage();
  context_->DrawImage(*image, {0, 0, 12, 12}, {2, 2, 62, 42}, {3, 3, 3, 3}, 255);
  // The frame stays 3 pixels wide on every side of the 60 by 40 drawing.
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(4, 20), kRed);
  EXPECT_EQ(At(5, 20), kBlue);
  EXPECT_EQ(At(58, 20), kBlue);
  EXPECT_EQ(At(59, 20), kRed);
  EXPECT_EQ(At(30, 4), kRed);
  EXPECT_EQ(At(30, 5), kBlue);
  EXPECT_EQ(At(30, 38), kBlue);
  EXPECT_EQ(At(30, 39), kRed);
  EXPECT_EQ(At(61, 41), kRed);
  EXPECT_EQ(At(62, 42), 0u);

  // Narrower than its two edges: the edges share the width and never
  // overlap (a red left edge, a green right one).
  ui::CairoSurface sides(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 4));
  ui::Cairo sidesCr(cairo_create(sides.get()));
  cairo_set_source_rgb(sidesCr.get(), 1, 0, 0);
  cairo_paint(sidesCr.get());
  cairo_set_source_rgb(sidesCr.get(), 0, 1, 0);
  cairo_rectangle(sidesCr.get(), 9, 0, 3, 4);
  cairo_fill(sidesCr.get());
  const ui::CairoKitImage sided(std::move(sides));
  context_->DrawImage(sided, {}, {0, 44, 4, 48}, {3, 0, 3, 0}, 255);
  EXPECT_EQ(At(1, 46), kRed);
  EXPECT_EQ(At(2, 46), 0xff00ff00u);
  EXPECT_EQ(At(4, 46), 0u);

  // Without corners the whole image stretches: the frame grows with it.
  surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48));
  cr_.reset(cairo_create(surface_.get()));
  context_ = std::make_unique<ui::CairoRenderContext>(
      cr_.get(), std::make_shared<const ui::PangoTextEngine>(true));
  context_->DrawImage(*image, {}, {0, 0, 48, 48}, {}, 255);
  EXPECT_EQ(At(8, 24), kRed);
  EXPECT_EQ(At(24, 24), kBlue);
}

TEST_F(CairoRenderContextTest, ImageAlphaAndSourceRectangleAreHonoured) {
  const auto image = FramedImage();
  // Only the blue middle of the image, half transparent.
  context_->DrawImage(*image, {3, 3, 9, 9}, {0, 0, 12, 12}, {}, 128);
  const uint32_t pixel = At(6, 6);
  EXPECT_NEAR(static_cast<int>(pixel >> 24), 128, 1);
  EXPECT_EQ((pixel >> 16) & 0xff, 0u);  // no red from the frame bled in
  EXPECT_EQ((At(0, 0) >> 16) & 0xff, 0u);
  EXPECT_NEAR(static_cast<int>(pixel & 0xff), 128, 1);
}

TEST_F(CairoRenderContextTest, ClipsNestAndLayersComposeTheirAlpha) {
  context_->PushClip({0, 0, 40, 48});
  context_->PushClip({20, 0, 64, 20});
  context_->FillRect({0, 0, 64, 48}, kRed);
  context_->PopClip();
  context_->PopClip();
  const InkBox ink = Ink();
  EXPECT_EQ(ink.left, 20);
  EXPECT_EQ(ink.right, 40);
  EXPECT_EQ(ink.bottom, 20);

  // Two layers at half alpha each: a quarter of the colour, drawn once,
  // so the overlap inside a layer does not double it.
  context_->PushLayerAlpha(128);
  context_->PushLayerAlpha(128);
  context_->FillRect({0, 30, 10, 40}, kBlue);
  context_->FillRect({5, 30, 15, 40}, kBlue);
  context_->PopLayerAlpha();
  context_->PopLayerAlpha();
  EXPECT_NEAR(static_cast<int>(At(7, 35) >> 24), 64, 2);
  EXPECT_NEAR(static_cast<int>(At(2, 35) >> 24), 64, 2);
}

TEST_F(CairoRenderContextTest, StrayPopsAndUnpoppedPushesLeaveTheCairoContextAsItCame) {
  context_->PopClip();
  context_->PopLayerAlpha();
  context_->PushClip({0, 0, 4, 4});
  context_->PopLayerAlpha();  // not the top entry: ignored
  context_->PushLayerAlpha(100);
  context_.reset();
  EXPECT_EQ(cairo_status(cr_.get()), CAIRO_STATUS_SUCCESS);
  // No clip or group remains: a fill reaches the whole surface.
  cairo_set_source_rgb(cr_.get(), 0, 1, 0);
  cairo_paint(cr_.get());
  EXPECT_EQ(At(63, 47), 0xff00ff00u);
}

TEST_F(CairoRenderContextTest, TextIsClippedToItsRectangle) {
  ui::KitFont font;
  font.face = "DejaVu Sans";
  font.size = 20;
  context_->DrawText("Wide text that overflows", {4, 4, 40, 30}, font, kRed, ui::kTextSingleLine);
  const InkBox ink = Ink();
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 4);
  EXPECT_LE(ink.right, 40);
  EXPECT_LE(ink.bottom, 30);
  EXPECT_GT(ink.right, 36);  // it did reach the edge
}

}  // namespace
