/*
 * Converts 32-bit colour values to hexadecimal or field text and reads hexadecimal back;
 * formatting and parsing both work on four bits per digit, and no state is shared.
 */
#include "common/core/colour_text.h"

namespace cb {

namespace {

int HexDigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

std::wstring HexDigits(std::uint32_t value, int digits) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  // A count below 1 would otherwise give an empty text or a huge size once cast.
  if (digits < 1) digits = 1;
  if (digits > 8) digits = 8;
  std::wstring text(static_cast<std::size_t>(digits), L'0');
  // Filled from the right, lowest four bits first, so 0x1A3 with two digits gives "A3".
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

std::wstring HexColorText(std::uint32_t value, int digits) { return L"&H" + HexDigits(value, digits); }

std::uint32_t ParseHexColorText(std::wstring_view text) {
  // The prefix is tested before blanks are skipped, so " &HFF" stops at the ampersand and gives 0.
  if (text.size() >= 2 && text[0] == L'&' && (text[1] == L'H' || text[1] == L'h')) text.remove_prefix(2);
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  std::uint32_t value = 0;
  for (wchar_t c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) break;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::wstring PackedFieldsText(std::uint32_t value) {
  // Shifts bind tighter than the masks: 0x3C3264 gives "240,100,100".
  return std::to_wstring(value >> 14 & 0x1FF) + L"," + std::to_wstring(value >> 7 & 0x7F) + L"," +
         std::to_wstring(value & 0x7F);
}

std::wstring FormatPackedHsb(PackedHsb value) {
  if (value & kHsbSystemFlag) return L"SYS," + std::to_wstring(value & 0x7F);
  std::wstring text = L"HSB=" + PackedFieldsText(value);
  if (const std::uint32_t alpha = value >> 24) text += L":" + std::to_wstring(alpha);
  return text;
}

}  // namespace cb
