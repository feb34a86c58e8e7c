// Plain geometry values of the window kit (points, sizes, rectangles in
// pixels) and the rounding scale helper. Values, any thread.
#pragma once

#include <algorithm>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // The common part; an empty rectangle when they do not overlap.
  Rect Intersect(const Rect& other) const {
    Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
           std::min(bottom, other.bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
  }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // Shrinks by the four edges of insets (padding, margins).
  Rect Deflate(const Rect& insets) const {
    return {left + insets.left, top + insets.top, right - insets.right, bottom - insets.bottom};
  }
  Rect Inflate(const Rect& insets) const {
    return {left - insets.left, top - insets.top, right + insets.right, bottom + insets.bottom};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// number * numerator / denominator with a 64-bit product, rounded half away
// from zero; -1 when denominator is 0 or the result does not fit an int.
int MulDiv(int number, int numerator, int denominator);

}  // namespace ui
