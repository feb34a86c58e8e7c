// Compares a painted surface with a reference PNG within a tolerance, so
// small differences of font hinting between machines do not fail a test.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/paint/ink.h"

namespace painttest {

struct ImageDifference {
  bool sameSize = false;
  int differing = 0;  // pixels with a channel further off than the threshold
  int total = 0;
  double Share() const { return total == 0 ? 1.0 : static_cast<double>(differing) / total; }
};

inline ImageDifference CompareImages(cairo_surface_t* actual, cairo_surface_t* expected,
                                     int channelThreshold) {
  ImageDifference difference;
  const int width = cairo_image_surface_get_width(actual);
  const int height = cairo_image_surface_get_height(actual);
  difference.sameSize = width == cairo_image_surface_get_width(expected) &&
                        height == cairo_image_surface_get_height(expected);
  if (!difference.sameSize) return difference;
  difference.total = width * height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t a = PixelAt(actual, x, y);
      const uint32_t b = PixelAt(expected, x, y);
      int worst = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                         static_cast<int>((b >> shift) & 0xff)));
      }
      if (worst > channelThreshold) ++difference.differing;
    }
  }
  return difference;
}

}  // namespace painttest
