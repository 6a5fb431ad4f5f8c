/*
 * Packs small settings of labels, frames and timers into 32-bit flag words, derives text formats
 * from them and builds a shadow's alpha table. Setters take a word and return a changed copy, so
 * the caller must store the result; bits outside the field pass through. The two format functions
 * read the fields back through the getters. MakeShadowTemplate stands apart and uses no flags.
 */
#include "framework/core/control_flags.h"

#include <algorithm>

#include "framework/core/dpi_math.h"

namespace cb {

namespace {

std::uint32_t Field(std::uint32_t flags, int shift, std::uint32_t mask) { return (flags >> shift) & mask; }

std::uint32_t WithField(std::uint32_t flags, int shift, std::uint32_t mask, std::uint32_t value, std::uint32_t max) {
  // Clamp before masking: a frame border width of 20 becomes 15, while masking alone would leave
  // 20 & 0xF = 4.
  value = std::min(value, max);
  return (flags & ~(mask << shift)) | ((value & mask) << shift);
}

std::uint32_t WithBit(std::uint32_t flags, int bit, std::uint32_t on) {
  // Just the low byte counts, so 256 switches the bit off.
  return (on & 0xFF) ? (flags | (1u << bit)) : (flags & ~(1u << bit));
}

}  // namespace

std::uint32_t SetLabelAlignment(std::uint32_t f, std::uint32_t a) { return WithField(f, 16, 0xFF, a, 8); }
std::uint32_t LabelAlignment(std::uint32_t f) { return Field(f, 16, 0xFF); }
std::uint32_t SetLabelBorderStyle(std::uint32_t f, std::uint32_t s) { return WithField(f, 24, 0xFF, s, 255); }
std::uint32_t LabelBorderStyle(std::uint32_t f) { return Field(f, 24, 0xFF); }
std::uint32_t SetLabelMnemonic(std::uint32_t f, std::uint32_t on) { return WithBit(f, 2, on); }
bool LabelMnemonic(std::uint32_t f) { return (f >> 2) & 1; }
std::uint32_t SetLabelEllipsis(std::uint32_t f, std::uint32_t on) { return WithBit(f, 3, on); }
bool LabelEllipsis(std::uint32_t f) { return (f >> 3) & 1; }

std::uint32_t SetFrameBorderWidth(std::uint32_t f, std::uint32_t w) { return WithField(f, 12, 0xF, w, 15); }
std::uint32_t FrameBorderWidth(std::uint32_t f) { return Field(f, 12, 0xF); }
std::uint32_t SetFrameCornerRadius(std::uint32_t f, std::uint32_t r) { return WithField(f, 16, 0xFF, r, 9); }
std::uint32_t FrameCornerRadius(std::uint32_t f) { return Field(f, 16, 0xFF); }
std::uint32_t SetFrameCaptionAlignment(std::uint32_t f, std::uint32_t a) { return WithField(f, 24, 0xFF, a, 5); }
std::uint32_t FrameCaptionAlignment(std::uint32_t f) { return Field(f, 24, 0xFF); }

std::uint32_t LabelDrawFormat(std::uint32_t flags) {
  // Three rows of left, centre, right: top, middle, bottom. The top row alone wraps, because
  // DrawText honours DT_VCENTER and DT_BOTTOM only for single-line text.
  static constexpr std::uint32_t kAlign[9] = {kDtLeft | kDtWordBreak,
                                              kDtCenter | kDtWordBreak,
                                              kDtRight | kDtWordBreak,
                                              kDtLeft | kDtVCenter | kDtSingleLine,
                                              kDtCenter | kDtVCenter | kDtSingleLine,
                                              kDtRight | kDtVCenter | kDtSingleLine,
                                              kDtLeft | kDtBottom | kDtSingleLine,
                                              kDtCenter | kDtBottom | kDtSingleLine,
                                              kDtRight | kDtBottom | kDtSingleLine};
  // The word may not have come through SetLabelAlignment, so a field above 8 must be capped to
  // stay inside the table.
  std::uint32_t format = kAlign[std::min<std::uint32_t>(LabelAlignment(flags), 8)];
  if (!LabelMnemonic(flags)) format |= kDtNoPrefix;
  if (LabelEllipsis(flags)) format |= kDtWordEllipsis;
  return format | kDtExpandTabs;
}

std::uint32_t FrameCaptionFormat(std::uint32_t flags) {
  const std::uint32_t a = FrameCaptionAlignment(flags);
  const std::uint32_t h = a == 1 ? kDtCenter : a == 2 ? kDtRight : kDtLeft;
  return h | kDtSingleLine | kDtExpandTabs;
}

std::uint32_t SetTimerEnabledBit(std::uint32_t f, bool on) { return on ? (f | 1u) : (f & ~1u); }
bool TimerEnabledBit(std::uint32_t f) { return f & 1u; }
std::uint32_t SetTimerIntervalBits(std::uint32_t f, std::uint32_t ms) {
  // An interval of 1000 puts 0x03E8 in the upper half; the lower half, with the enabled bit, is
  // kept.
  return (f & 0xFFFFu) | (std::min<std::uint32_t>(ms, 0xFFFF) << 16);
}
std::uint32_t TimerIntervalBits(std::uint32_t f) { return f >> 16; }

void MakeShadowTemplate(std::uint8_t (&alpha)[kShadowTemplateSize * kShadowTemplateSize]) {
  // Distance from the edge 0..24 (24 = the centre).
  static constexpr int kEdge[25] = {1,   1,   2,   4,   8,   13,  20,  29,  40,  53,  69,  84, 100,
                                    115, 130, 142, 152, 161, 167, 171, 175, 177, 178, 178, 178};
  static constexpr int kDiagonal[25] = {0,  0,  0,  0,   0,   0,   0,   1,   2,   4,   10,  17, 29,
                                        46, 66, 88, 112, 132, 148, 161, 169, 174, 177, 178, 178};
  constexpr int n = kShadowTemplateSize;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Folding both coordinates to the nearer edge gives the four quarters the same values: x 0
      // and x 48 both have dx 0.
      const int dx = std::min(x, n - 1 - x), dy = std::min(y, n - 1 - y);
      const int near = std::min(dx, dy), far = std::max(dx, dy);
      int value;
      // The diagonal needs its own case: at the centre near is 24 and the division below would be
      // by zero.
      if (far == near) {
        value = kDiagonal[near];
      } else {
        // 0 on the diagonal, 1 on the middle row or column.
        const double t = static_cast<double>(far - near) / (24 - near);
        // With near 10 and far 17, t is 0.5 and the value is 10 + 59 * 0.5 = 39.5, which rounds to
        // 40.
        value = RoundHalfEvenInt(kDiagonal[near] + (kEdge[near] - kDiagonal[near]) * t);
      }
      alpha[y * n + x] = static_cast<std::uint8_t>(value);
    }
  }
}

}  // namespace cb
