/*
 * Centres a window along one axis; the work-area variant centres first and clamps afterwards.
 */
#include "common/core/window_centring.h"

#include <cmath>

namespace cb {

int CentredStart(int areaStart, int areaEnd, int windowStart, int windowEnd) {
  // Summed as double, because adding two large int edges could overflow.
  const double sum = static_cast<double>(areaStart) + areaEnd - windowEnd + windowStart;
  return static_cast<int>(std::nearbyint(sum / 2.0));
}

int CentredStartInWorkArea(int ownerStart, int ownerEnd, int size, int workStart, int workEnd) {
  int start = CentredStart(ownerStart, ownerEnd, 0, size);
  if (start + size > workEnd) start = workEnd - size;
  if (start < workStart) start = workStart;
  return start;
}

}  // namespace cb
