// Window-free arithmetic of the framework's 96-DPI units: the per-axis ratio
// and the conversions between 96-DPI units and pixels. The Win32 side reads
// the screen's logical pixels per inch once and calls these.
#pragma once

// RoundHalfEven (to a double) and the numeric-prefix reading come from the
// system's one implementation.
#include "common/core/number_text.h"

namespace cb {

// The ratio of an axis: logical pixels per inch over 96.0, as a single-precision
// float (96 -> 1.0f, 144 -> 1.5f, 120 -> 1.25f). A value of 0 or below gives 1.0f,
// so a failed device query never scales everything to nothing.
float DpiRatioFromLogicalPixels(int logicalPixelsPerInch);

// 96-DPI units -> pixels: value times ratio, single precision.
float ScaleByRatio(float value, float ratio);

// Pixels -> 96-DPI units: value divided by ratio, single precision. A ratio of
// 0 or below counts as 1.0f (never divides by zero).
float UnscaleByRatio(float value, float ratio);

// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
// the rule for every integer the framework stores. Values beyond the int range
// are clamped to it; NaN gives 0.
int RoundHalfEvenInt(double value);

}  // namespace cb
