/*
 * Checks the conversion of a double into Chinese numerals, in financial or ordinary characters
 * according to a flag. The converter returns code page 936 bytes, which the shared helper turns
 * into UTF-8 to compare them with the tables. The tables go from single places through groups of
 * four digits to fractions, and the last tests fix which values give no text at all.
 */
#include "common/core/chinese_numerals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/core/code_page.h"

namespace {

struct Case {
  double value;
  const char* financial;  // UTF-8
  const char* ordinary;   // UTF-8
};

void ExpectNumerals(const Case& c) {
  SCOPED_TRACE(std::to_string(c.value));
  EXPECT_EQ(cb::AnsiToUtf8(cb::ToChineseNumerals(c.value, 0)), c.financial);
  EXPECT_EQ(cb::AnsiToUtf8(cb::ToChineseNumerals(c.value, 1)), c.ordinary);
}

TEST(ToChineseNumerals, SmallNumbersKeepEveryPlaceUnit) {
  // A leading one is spoken, so 10 reads "one ten" and not just "ten". Zeros at the end are
  // silent, as in 110, while one between digits is read, as in 101.
  const Case cases[] = {
      {0, "零", "零"},
      {7, "柒", "七"},
      {10, "壹拾", "一十"},
      {11, "壹拾壹", "一十一"},
      {20, "贰拾", "二十"},
      {101, "壹佰零壹", "一百零一"},
      {110, "壹佰壹拾", "一百一十"},
      {1010, "壹仟零壹拾", "一千零一十"},
      {1001, "壹仟零壹", "一千零一"},
  };
  for (const Case& c : cases) ExpectNumerals(c);
}

TEST(ToChineseNumerals, GroupUnitsAndZeroRuns) {
  // Digits are taken in groups of four, and an empty group loses its unit too. A run of zeros
  // gives one 零, and only if another digit follows, even across a group border: 1002003004 is 10,
  // 0200, 3004 and has one before 200, one before 3000 and one before 4.
  const Case cases[] = {
      {10000, "壹万", "一万"},
      {10001, "壹万零壹", "一万零一"},
      {100000, "壹拾万", "一十万"},
      {20000, "贰万", "二万"},
      {100000000, "壹亿", "一亿"},
      {100000001, "壹亿零壹", "一亿零一"},
      {100010000, "壹亿零壹万", "一亿零一万"},
      {120000000, "壹亿贰仟万", "一亿二千万"},
      {1002003004, "壹拾亿零贰佰万零叁仟零肆", "一十亿零二百万零三千零四"},
      {1000000000000.0, "壹兆", "一兆"},
      {1000000000000001.0, "壹仟兆零壹", "一千兆零一"},
      {999999999999.0, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖",
       "九千九百九十九亿九千九百九十九万九千九百九十九"},
      // The largest values below 1e16 (9999999999999999 itself is 1e16 as a double).
      {9999999999999998.0, "玖仟玖佰玖拾玖兆玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾捌",
       "九千九百九十九兆九千九百九十九亿九千九百九十九万九千九百九十八"},
  };
  for (const Case& c : cases) ExpectNumerals(c);
}

TEST(ToChineseNumerals, FractionDigitByDigit) {
  // Behind the point each digit is read singly, zeros included, without place units. 0.0001 still
  // has a text, while 0.00009 further down has none.
  const Case cases[] = {
      {305.07, "叁佰零伍点零柒", "三百零五点零七"}, {0.5, "零点伍", "零点五"},           {1.05, "壹点零伍", "一点零五"},
      {0.0001, "零点零零零壹", "零点零零零一"},     {10.25, "壹拾点贰伍", "一十点二五"},
  };
  for (const Case& c : cases) ExpectNumerals(c);
}

TEST(ToChineseNumerals, AnyNonZeroFlagIsOrdinary) {
  // The flag is tested against zero, not against 1.
  EXPECT_EQ(cb::ToChineseNumerals(12, -1), cb::ToChineseNumerals(12, 1));
  EXPECT_EQ(cb::ToChineseNumerals(12, 99), cb::ToChineseNumerals(12, 1));
}

TEST(ToChineseNumerals, NegativeZeroReadsAsZero) { EXPECT_EQ(cb::AnsiToUtf8(cb::ToChineseNumerals(-0.0, 0)), "零"); }

// Values whose text would carry a sign or an exponent: no numerals at all.
TEST(ToChineseNumerals, ValuesOutsideTheReadableRangeGiveEmpty) {
  const double values[] = {-1,
                           -0.5,
                           1e16,
                           1.5e16,
                           1e300,
                           0.00009,
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(cb::ToChineseNumerals(value, 0), "");
    EXPECT_EQ(cb::ToChineseNumerals(value, 1), "");
  }
}

TEST(ToChineseNumerals, TextIsCodePage936) {
  EXPECT_EQ(cb::ToChineseNumerals(10, 1), "\xD2\xBB\xCA\xAE");  // 一十
}

}  // namespace
