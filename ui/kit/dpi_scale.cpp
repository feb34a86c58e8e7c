/*
 * Holds the percentage in a function-local static; zero or negative settings fall back to 100. At
 * 150, 5 pixels become 8.
 */
#include "ui/kit/dpi_scale.h"

#include "ui/kit/geometry.h"

namespace ui {
namespace {

int& Scale() {
  static int scale = 100;
  return scale;
}

}  // namespace

int DpiScale() { return Scale(); }

void SetDpiScale(int percent) { Scale() = percent > 0 ? percent : 100; }

int DpiScaled(int value) {
  if (value < 0 || Scale() == 100) return value;
  return MulDiv(value, Scale(), 100);
}

}  // namespace ui
