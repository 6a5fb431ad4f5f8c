// Base conversion: table tests of ToBase and FromBase.
#include "engine/base_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

// One table row: the input text, the base to convert to or from, and the expected result in UTF-8,
// error texts included.
struct Case {
  const char* text;
  int base;
  const char8_t* utf8_result;
};

// The expected texts are u8 literals: UTF-8 whatever the compiler's charset.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ToBase, WritesDecimalIntegersInBase16_8_2) {
  // Commas and apostrophes are skipped: 1,000 is 3*256 + 14*16 + 8, hence 3E8. The rows around
  // 18446744073709551615 cross the 64-bit limit, so a conversion through a machine integer would
  // fail. A refusal comes back as a text whose first word depends on the base.
  const Case cases[] = {
      {"255", 16, u8"FF"},
      {"16", 16, u8"10"},
      {"15", 16, u8"F"},
      {"10", 16, u8"A"},
      {"12", 16, u8"C"},
      {"05", 16, u8"05"},  // a value below the base comes back as typed
      {"0", 16, u8"0"},
      {"007", 16, u8"7"},
      {"1,000", 16, u8"3E8"},
      {"1'000", 16, u8"3E8"},
      {"4294967296", 16, u8"100000000"},
      {"123456789012345678901234567890", 16, u8"18EE90FF6C373E0EE4E3F0AD2"},
      {"18446744073709551615", 16, u8"FFFFFFFFFFFFFFFF"},
      {"18446744073709551616", 16, u8"10000000000000000"},
      {"2", 2, u8"10"},
      {"5", 2, u8"101"},
      {"1", 2, u8"1"},
      {"9", 8, u8"11"},
      {"64", 8, u8"100"},
      {"8", 8, u8"10"},
      {"7", 8, u8"7"},
      {"123456789012345678901234567890", 8, u8"143564417755415637016711617605322"},
      {"1000000000", 2, u8"111011100110101100101000000000"},
      {"", 16, u8""},
      // A negative integer keeps its sign; a zero fraction is dropped.
      {"-255", 16, u8"-FF"},
      {"-1", 2, u8"-1"},
      {"-0", 16, u8"0"},
      {"5.00", 16, u8"5"},
      {"255.", 16, u8"FF"},
      // A non-zero fraction is refused instead of joining the digits.
      {"1.5", 16, u8"Hex 参数错误"},
      {"0.016", 16, u8"Hex 参数错误"},
      {"-2.5", 8, u8"Oct 参数错误"},
      {"0.1", 2, u8"Byt 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    // ToBase answers in the ANSI code page, so its result is converted before the comparison with
    // UTF-8.
    EXPECT_EQ(AnsiToUtf8(ToBase(c.text, c.base)), Utf8(c.utf8_result));
  }
}

TEST(FromBase, ReadsDigitTextsBackToDecimal) {
  // Digits must be upper case and below the base: 1A gives 1*16 + 10 = 26, while ff, and 8 in base
  // 8, are refused. Signs, points and blanks are refused too, unlike in ToBase. An empty text
  // reads as 0, where ToBase returns it empty.
  const Case cases[] = {
      {"FF", 16, u8"255"},
      {"1A", 16, u8"26"},
      {"00FF", 16, u8"255"},
      {"777", 8, u8"511"},
      {"101", 2, u8"5"},
      {"FFFFFFFFFFFFFFFF", 16, u8"18446744073709551615"},
      {"111111111111111111111111111111111111111111111111111111111111", 2, u8"1152921504606846975"},
      {"18EE90FF6C373E0EE4E3F0AD2", 16, u8"123456789012345678901234567890"},
      {"3B9ACA00", 16, u8"1000000000"},
      {"", 16, u8"0"},
      {"0", 2, u8"0"},
      {"000", 8, u8"0"},
      {"G", 16, u8"16进制逆转换错误，参数不正确。"},
      {"ff", 16, u8"16进制逆转换错误，参数不正确。"},
      {"1.5", 16, u8"16进制逆转换错误，参数不正确。"},
      {"-1", 16, u8"16进制逆转换错误，参数不正确。"},
      {"1 2", 16, u8"16进制逆转换错误，参数不正确。"},
      {"8", 8, u8"8进制逆转换错误，参数不正确。"},
      {"2", 2, u8"2进制逆转换错误，参数不正确。"},
      {"A", 2, u8"2进制逆转换错误，参数不正确。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    EXPECT_EQ(AnsiToUtf8(FromBase(c.text, c.base)), Utf8(c.utf8_result));
  }
}

TEST(BaseConversion, RoundTripsLongNumbers) {
  // The texts are compared digit by digit and FromBase drops leading zeros, so the number must
  // start with a non-zero digit. The formula adds 400 more, running through all ten digits (3, 0,
  // 7, 4, ...).
  std::string digits = "9";
  for (int i = 0; i < 400; ++i) digits += static_cast<char>('0' + (i * 7 + 3) % 10);
  for (int base : {16, 8, 2}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(FromBase(ToBase(digits, base), base), digits);
  }
}

}  // namespace
}  // namespace cb
