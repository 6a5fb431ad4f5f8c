/*
 * Converts font heights, text widths and scroll steps into pixel amounts.
 */
#include "calculator/core/pad_geometry.h"

#include <algorithm>
#include <cmath>

namespace cb {

int ToPixel(double value) {
  value = std::nearbyint(value);
  // Written as a negation because NaN fails every comparison and must not reach the integer cast.
  if (!(value > -1e9)) return -1000000000;  // also NaN
  if (value > 1e9) return 1000000000;
  return static_cast<int>(value);
}

int LinePitch(double heightOfA) { return std::max(1, ToPixel(heightOfA * kLinePitchFactor)); }

double NumberColumnWidth(double numberTextWidth, double gapPixels) { return numberTextWidth + gapPixels; }

double ScrollOffset(double steps) { return steps * kScrollStepPixels; }

}  // namespace cb
