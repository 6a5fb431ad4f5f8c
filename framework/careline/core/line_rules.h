// The line control's flag bits and the segment each direction draws.
// Window-free; units are the record's 96-DPI units.
#pragma once

#include <cstdint>

#include "framework/core/geometry.h"

namespace cb {

// Flags: bit 1 visible, 8-11 end arrow width, 12-15 end arrow height,
// 16-19 start arrow width, 20-23 start arrow height, 24-27 pen width,
// 28-31 direction. Each field is capped (direction 5, the others 15); a
// negative argument counts as very large.
enum class LineField : int {
  EndCapWidth = 8,
  EndCapHeight = 12,
  StartCapWidth = 16,
  StartCapHeight = 20,
  PenWidth = 24,
  Direction = 28
};
std::uint32_t SetLineField(std::uint32_t flags, LineField field, std::uint32_t value);
std::uint32_t LineFieldValue(std::uint32_t flags, LineField field);

struct LineSegment {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // from (x1, y1), where the start arrow sits
  bool operator==(const LineSegment&) const = default;
};

// Direction 0 top edge, 1 left edge, 2 right edge, 3 bottom edge, 4 diagonal
// downwards, 5 diagonal upwards (each from its left or top end).
LineSegment LineForDirection(const Box& box, std::uint32_t direction);

}  // namespace cb
