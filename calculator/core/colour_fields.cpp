/*
 * Keeps the dialog's eight edit fields and its current colour in step. Typed text goes through one
 * of two change handlers, which refuse input while FieldsUpdating is set, parse the text, and
 * update CurrentColor and CurrentHsb together. They then call RefreshColorFields with a skip code
 * that spares the field being typed in. Only those two forms are stored; the HSL and ARGB texts
 * are derived from them at each refresh.
 */
#include "calculator/core/colour_fields.h"

#include <algorithm>
#include <array>

#include "common/core/colour_text.h"

namespace cb {

namespace {

bool IsFieldIndex(int index) { return index >= 0 && index <= 3; }

// The high byte decides the width: 0x000000FF gives "0000FF", 0x800000FF gives "800000FF".
std::wstring SizedHex(std::uint32_t value) { return HexDigits(value, value >> 24 ? 8 : 6); }

// The exchange is its own inverse, so it serves both directions between COLORREF and ARGB:
// 0x80112233 becomes 0x80332211 and back again.
std::uint32_t SwapRedBlue(std::uint32_t value) {
  return (value & 0xFF00FF00u) | (value & 0xFF) << 16 | (value >> 16 & 0xFF);
}

// Hue, saturation, brightness and alpha of a PackedHsb, as the component fields show them.
std::array<int, 4> HsbParts(PackedHsb hsb) {
  // The hue mask covers bits 14 to 22, so the system bit (23) never leaks into the hue.
  return {static_cast<int>(hsb >> 14 & 0x1FF), static_cast<int>(hsb >> 7 & 0x7F), static_cast<int>(hsb & 0x7F),
          static_cast<int>(hsb >> 24)};
}

constexpr std::array<int, 4> kHsbPartLimits = {360, 100, 100, 255};

// A decimal integer: blanks skipped, an optional sign, digits up to the
// first other character; saturates far outside every field's range.
long long ReadDecimal(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  long long value = 0;
  // The cap is applied after each digit, so the product stays near ten million and cannot overflow
  // however long the text is. "12a" gives 12, and "-5" gives -5, which the caller clamps to 0.
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    value = std::min(value * 10 + (text[i] - L'0'), 1000000LL);
  return negative ? -value : value;
}

// Holds FieldsUpdating for the length of one refresh.
class FieldsUpdatingScope {
 public:
  explicit FieldsUpdatingScope(ColorDialogState& state) : state_(state) { state_.FieldsUpdating = true; }
  // The flag is cleared, not restored to an earlier value, so two scopes must never nest on one
  // state.
  ~FieldsUpdatingScope() { state_.FieldsUpdating = false; }
  FieldsUpdatingScope(const FieldsUpdatingScope&) = delete;
  FieldsUpdatingScope& operator=(const FieldsUpdatingScope&) = delete;

 private:
  ColorDialogState& state_;
};

}  // namespace

std::wstring HexFieldText(const ColorDialogState& s, int index) {
  switch (index) {
    case 0: return SizedHex(s.CurrentColor);
    case 1: return SizedHex(s.CurrentHsb);
    case 2: return SizedHex(HsbToHsl(s.CurrentHsb));
    case 3: return HexDigits(SwapRedBlue(s.CurrentColor), 8);
    default: return L"";
  }
}

void RefreshColorFields(ColorDialogState& s, int skip, const ColorFieldWriter& write) {
  // This test must precede the scope: a nested refresh would otherwise clear the flag on leaving
  // while the outer one is still writing.
  if (s.FieldsUpdating) return;
  FieldsUpdatingScope updating(s);
  if (skip != 1) {
    // Skip 4, for example, leaves out hex field 1; skip 0 and 2 match no index, so all four are
    // written.
    for (int i = 0; i < 4; ++i)
      if (skip != i + 3) write(ColorField::Hex, i, HexFieldText(s, i));
  }
  if (skip == 2) return;
  if (s.Mode == kRgbPage) {
    for (int i = 0; i <= s.LastComponent && i < 4; ++i)
      write(ColorField::Component, i, std::to_wstring(s.CurrentColor >> (8 * i) & 0xFF));
  } else {
    const std::array<int, 4> parts = HsbParts(s.CurrentHsb);
    for (int i = 0; i < 4; ++i) write(ColorField::Component, i, std::to_wstring(parts[static_cast<std::size_t>(i)]));
  }
}

bool HexFieldChanged(ColorDialogState& s, int index, std::wstring_view text, const ColorFieldWriter& write) {
  if (s.FieldsUpdating || !IsFieldIndex(index)) return false;
  const std::uint32_t v = ParseHexColorText(text);
  switch (index) {
    case 0:
      s.CurrentColor = v;
      s.CurrentHsb = RgbToHsb(v);
      break;
    case 1:
      s.CurrentHsb = ClampPackedHsb(v);
      s.CurrentColor = HsbToRgb(s.CurrentHsb);
      break;
    case 2:
      // The typed value is an HSL colour: convert it before the COLORREF is
      // computed, or the COLORREF would still be the previous colour's.
      s.CurrentHsb = ClampPackedHsb(HslToHsb(ClampPackedHsb(v)));
      s.CurrentColor = HsbToRgb(s.CurrentHsb);
      break;
    // The index was checked above, so only field 3, the ARGB, arrives here.
    default:
      s.CurrentColor = SwapRedBlue(v);
      s.CurrentHsb = RgbToHsb(s.CurrentColor);
      break;
  }
  RefreshColorFields(s, index + 3, write);
  return true;
}

bool ComponentFieldChanged(ColorDialogState& s, int index, std::wstring_view text, const ColorFieldWriter& write) {
  if (s.FieldsUpdating || !IsFieldIndex(index)) return false;
  const long long n = ReadDecimal(text);
  const auto at = static_cast<std::size_t>(index);
  if (s.Mode == kRgbPage) {
    const auto byte = static_cast<std::uint32_t>(std::clamp(n, 0LL, 255LL));
    const int shift = 8 * index;
    // The channel's byte is cleared before the new one is set, leaving the others alone: index 1
    // with 255 turns 0x00112233 into 0x0011FF33.
    s.CurrentColor = (s.CurrentColor & ~(0xFFu << shift)) | byte << shift;
    s.CurrentHsb = RgbToHsb(s.CurrentColor);
  } else {
    std::array<int, 4> parts = HsbParts(s.CurrentHsb);
    parts[at] = static_cast<int>(std::clamp(n, 0LL, static_cast<long long>(kHsbPartLimits[at])));
    s.CurrentHsb = ClampPackedHsb(MakePackedHsb(static_cast<unsigned>(parts[0]), static_cast<unsigned>(parts[1]),
                                                static_cast<unsigned>(parts[2]), static_cast<unsigned>(parts[3])));
    s.CurrentColor = HsbToRgb(s.CurrentHsb);
  }
  RefreshColorFields(s, 2, write);
  return true;
}

}  // namespace cb
