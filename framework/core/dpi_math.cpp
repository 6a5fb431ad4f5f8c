/*
 * Converts between 96-DPI units and pixels and rounds to int with defined results for extreme
 * input.
 */
#include "framework/core/dpi_math.h"

#include <cmath>
#include <limits>

namespace cb {

float DpiRatioFromLogicalPixels(int logicalPixelsPerInch) {
  if (logicalPixelsPerInch <= 0) return 1.0f;
  return static_cast<float>(logicalPixelsPerInch / 96.0);
}

float ScaleByRatio(float value, float ratio) { return value * ratio; }

float UnscaleByRatio(float value, float ratio) {
  // The negated test also catches a NaN ratio, for which ratio <= 0 would be false.
  if (!(ratio > 0.0f)) return value;
  return value / ratio;
}

int RoundHalfEvenInt(double value) {
  if (std::isnan(value)) return 0;
  double rounded = RoundHalfEven(value);
  // Clamp before the cast, since converting an out-of-range double to int is undefined.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace cb
