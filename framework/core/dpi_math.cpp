#include "framework/core/dpi_math.h"

#include <cmath>
#include <limits>

namespace cb {

float DpiRatioFromLogicalPixels(int logicalPixelsPerInch) {
  if (logicalPixelsPerInch <= 0) return 1.0f;
  return static_cast<float>(logicalPixelsPerInch / 96.0);
}

float ScaleByRatio(float value, float ratio) {
  return value * ratio;
}

float UnscaleByRatio(float value, float ratio) {
  if (!(ratio > 0.0f)) return value;
  return value / ratio;
}

int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // Ties to even, whatever rounding mode the process runs in.
  double floor = std::floor(value);
  double diff = value - floor;
  double rounded;
  if (diff > 0.5) {
    rounded = floor + 1.0;
  } else if (diff < 0.5) {
    rounded = floor;
  } else {
    rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
  }
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace cb
