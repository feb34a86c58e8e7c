// MulDiv's rounding (half away from zero, as the DPI scale needs) and the
// rectangle helpers layout leans on.
#include "ui/kit/geometry.h"

#include <gtest/gtest.h>

#include <climits>

#include "ui/kit/dpi_scale.h"

namespace kittest {
namespace {

TEST(MulDivTest, RoundsHalfAwayFromZero) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {144, 100, 96, 150},       // 144 dpi is a scale of 150
      {120, 100, 96, 125},       // 125 exactly
      {1, 1, 2, 1},              // 0.5 rounds up
      {3, 1, 2, 2},              // 1.5 rounds up, not to even
      {5, 1, 2, 3},              // 2.5 likewise
      {-1, 1, 2, -1},            // -0.5 rounds away from zero
      {-3, 1, 2, -2},            // -1.5
      {3, -1, 2, -2},            // the sign from the numerator
      {3, 1, -2, -2},            // or from the denominator
      {-3, -1, -2, -2},          // three negatives
      {7, 1, 3, 2},              // 2.33 down
      {8, 1, 3, 3},              // 2.67 up
      {14, 125, 100, 18},        // 17.5 up: a 14 px font at 125 %
      {INT_MAX, 2, 2, INT_MAX},  // the product is 64-bit
      {INT_MAX, 2, 1, -1},       // does not fit
      {5, 3, 0, -1},             // no denominator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(MulDivTest, DpiScaledLeavesLengthMarkersAlone) {
  ui::SetDpiScale(150);
  EXPECT_EQ(ui::DpiScaled(21), 32);  // 31.5 rounds up
  EXPECT_EQ(ui::DpiScaled(-1), -1);  // stretch
  EXPECT_EQ(ui::DpiScaled(-2), -2);  // auto
  ui::SetDpiScale(100);
}

TEST(RectTest, IntersectAndContainsUseExclusiveEdges) {
  const ui::Rect a{0, 0, 10, 10};
  EXPECT_EQ(a.Intersect({5, 5, 20, 20}), (ui::Rect{5, 5, 10, 10}));
  EXPECT_TRUE(a.Intersect({10, 0, 20, 10}).IsEmpty());  // touching edges share nothing
  EXPECT_TRUE(a.Contains({9, 9}));
  EXPECT_FALSE(a.Contains({10, 5}));
  EXPECT_EQ(a.Deflate({1, 2, 3, 4}), (ui::Rect{1, 2, 7, 6}));
}

}  // namespace
}  // namespace kittest
