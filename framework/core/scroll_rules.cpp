/*
 * Converts between the logical range of a scroll bar and the range its window holds. With page
 * size 0 the window maximum is enlarged by an automatic page, and LogicalScrollMax takes that page
 * off again. The setters therefore go from window range to logical maximum, apply their bound, and
 * rebuild the window range.
 */
#include "framework/core/scroll_rules.h"

#include <cstdint>

#include "framework/core/dpi_math.h"

namespace cb {

int AutoScrollPage(int min, int logicalMax) {
  // The subtraction is done in double, so a range wider than int cannot overflow.
  const int page = RoundHalfEvenInt((static_cast<double>(logicalMax) - min) / 5.0);
  return page < 1 ? 1 : page;
}

int LogicalScrollMax(const ScrollWindowRange& w, int pageSize) { return pageSize == 0 ? w.Max - w.Page : w.Max; }

ScrollWindowRange ScrollWindowFor(int min, int logicalMax, int pageSize) {
  if (pageSize != 0) return {min, logicalMax, pageSize};
  const int page = AutoScrollPage(min, logicalMax);
  // Range 0 to 100 gets page 20 and window maximum 120; LogicalScrollMax then gives back 120 - 20
  // = 100.
  return {min, logicalMax + page, page};
}

ScrollWindowRange ScrollSetMax(const ScrollWindowRange& w, int pageSize, int max) {
  if (max < w.Min) max = w.Min;
  return ScrollWindowFor(w.Min, max, pageSize);
}

ScrollWindowRange ScrollSetMin(const ScrollWindowRange& w, int pageSize, int min) {
  const int logicalMax = LogicalScrollMax(w, pageSize);
  if (min > logicalMax) min = logicalMax;
  return ScrollWindowFor(min, logicalMax, pageSize);
}

ScrollWindowRange ScrollSetPageSize(const ScrollWindowRange& w, int pageSize, int newPage, int& storedPage) {
  // Must use the old page size, since that tells how the current window maximum was built.
  const int logicalMax = LogicalScrollMax(w, pageSize);
  // 64-bit, because the full int range plus 1 does not fit in an int.
  const long long limit = static_cast<long long>(logicalMax) - w.Min + 1;
  if (newPage > limit) newPage = static_cast<int>(limit);
  storedPage = newPage;
  return ScrollWindowFor(w.Min, logicalMax, newPage);
}

int ScrollBoundValue(const ScrollWindowRange& w, int pageSize, int value) {
  const int logicalMax = LogicalScrollMax(w, pageSize);
  if (value > logicalMax) value = logicalMax;
  // Checked last, so the minimum wins if the two bounds cross.
  if (value < w.Min) value = w.Min;
  return value;
}

bool ScrollStep(int code, int position, int min, int logicalMax, int smallChange, int largeChange, int track,
                int& newPosition) {
  newPosition = position;
  switch (static_cast<std::int16_t>(code)) {
    case 0:  // SB_LINEUP: a step past the minimum is ignored as a whole
      if (position - smallChange >= min) newPosition = position - smallChange;
      return true;
    case 1:  // SB_LINEDOWN
      if (position + smallChange <= logicalMax) newPosition = position + smallChange;
      return true;
    case 2:  // SB_PAGEUP: stops exactly at the minimum
      // With min 0 and a large change of 10, position 25 goes to 15, while position 10 or 7 goes
      // to 0.
      newPosition = (min + largeChange < position) ? position - largeChange : min;
      return true;
    case 3:  // SB_PAGEDOWN
      newPosition = (position < logicalMax - largeChange) ? position + largeChange : logicalMax;
      return true;
    case 5:  // SB_THUMBTRACK: the full 32-bit track position, not wParam's 16 bits
      newPosition = track > logicalMax ? logicalMax : track;
      return true;
    default: return false;
  }
}

}  // namespace cb
