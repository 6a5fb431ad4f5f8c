/*
 * Pins how colour values are turned into text and read back. Digit output has a fixed width that
 * pads or drops on the left, while parsing takes an optional prefix and stops at the first
 * character that is no digit. Packed values print either as a system index or as HSB parts.
 */
#include "common/core/colour_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace {

using cb::MakePackedHsb;

TEST(HexDigits, FixedCountUpperCaseLeadingZerosKeptHigherDigitsDropped) {
  EXPECT_EQ(cb::HexDigits(0xFF, 6), L"0000FF");
  EXPECT_EQ(cb::HexDigits(0x80000F, 8), L"0080000F");
  EXPECT_EQ(cb::HexDigits(0xABCDEF12, 6), L"CDEF12");
  EXPECT_EQ(cb::HexDigits(0xFFFFFFFF, 8), L"FFFFFFFF");
  EXPECT_EQ(cb::HexColorText(0xFF, 6), L"&H0000FF");
}

TEST(ParseHexColorText, OptionalPrefixBlanksAndDigitsUpToTheFirstOtherCharacter) {
  struct Case {
    const wchar_t* text;
    std::uint32_t value;
  };
  // The prefix is taken once, so the second "&" in "&H&HFF" ends the number at 0. Nine digits keep
  // the low 32 bits: 0x123456789 becomes 0x23456789.
  const Case cases[] = {
      {L"ff", 0xFF},
      {L"&HFF", 0xFF},
      {L"&hff", 0xFF},
      {L" FF ", 0xFF},
      {L"&H  1a", 0x1A},
      {L"", 0},
      {L"xyz", 0},
      {L"&H", 0},
      {L"12G4", 0x12},
      {L"FFFFFFFF", 0xFFFFFFFF},
      {L"123456789", 0x23456789},
      {L"&H&HFF", 0},
      {L"８", 0},  // a full-width digit is no hexadecimal digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.text));
    EXPECT_EQ(cb::ParseHexColorText(c.text), c.value);
  }
}

TEST(FormatPackedHsb, SystemColorHsbAndAlpha) {
  struct Case {
    cb::PackedHsb value;
    const wchar_t* text;
  };
  // In 0xFF80007F the bit 0x800000 selects the SYS form; the FF above it is not printed.
  const Case cases[] = {
      {0x80000F, L"SYS,15"},
      {0xFF80007F, L"SYS,127"},
      {MakePackedHsb(0, 0, 100), L"HSB=0,0,100"},
      {MakePackedHsb(359, 100, 50, 128), L"HSB=359,100,50:128"},
      {MakePackedHsb(360, 127, 127), L"HSB=360,127,127"},  // shown as stored
      {0, L"HSB=0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(cb::FormatPackedHsb(c.value), c.text);
  }
}

}  // namespace
