/*
 * Keeps 4-bit fields in a flags word, where the enum's value is the field's shift, and turns a
 * direction into the end points of a segment on the box.
 */
#include "framework/careline/core/line_rules.h"

#include <algorithm>

namespace cb {

std::uint32_t SetLineField(std::uint32_t flags, LineField field, std::uint32_t value) {
  const int shift = static_cast<int>(field);
  const std::uint32_t cap = field == LineField::Direction ? 5u : 15u;
  // Without the cap a larger value would spill into the next field: 20 as pen width would also set
  // bit 28, part of the direction.
  return (flags & ~(0xFu << shift)) | (std::min(value, cap) << shift);
}

std::uint32_t LineFieldValue(std::uint32_t flags, LineField field) { return (flags >> static_cast<int>(field)) & 0xF; }

LineSegment LineForDirection(const Box& box, std::uint32_t direction) {
  const float l = static_cast<float>(box.left), t = static_cast<float>(box.top);
  const float r = l + static_cast<float>(box.width), b = t + static_cast<float>(box.height);
  switch (direction) {
    case 0: return {l, t, r, t};
    case 1: return {l, t, l, b};
    case 2: return {r, t, r, b};
    case 3: return {l, b, r, b};
    case 4: return {l, t, r, b};
    default: return {l, b, r, t};
  }
}

}  // namespace cb
