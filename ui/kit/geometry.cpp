/*
 * Scales an integer by a fraction, working on magnitudes and restoring the sign last.
 */
#include "ui/kit/geometry.h"

#include <cstdint>
#include <limits>

namespace ui {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t magnitude = product < 0 ? -product : product;
  int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Half the divisor is added before truncation: -5 * 150 / 100 gives 800 / 100 = 8, then -8.
  int64_t result = (magnitude + divisor / 2) / divisor;
  if ((product < 0) != (denominator < 0)) result = -result;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(result);
}

}  // namespace ui
