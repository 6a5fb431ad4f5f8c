/*
 * Pins down how text turns into numbers and numbers turn into text. The reading half feeds tables
 * of odd inputs to a prefix reader, then checks the zero test, half-to-even rounding and a
 * clamping integer reader that follow the same idea of a numeric beginning. The writing half
 * checks the digits kept and the switch to an exponent for doubles and singles. Doubles are
 * compared with EXPECT_EQ, so a result that is off in its last bit fails.
 */
#include "common/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cb {
namespace {

struct ReadCase {
  std::string text;
  double value;
};

// Reading stops at the first character that cannot continue the number, and what came before it
// counts: "1.5.6" gives 1.5, and "2.5e+" gives 2.5 because an exponent without digits is dropped.
// D works as an exponent letter like E. After &B only binary digits count, so "&B102" is read as
// binary 10, which is 2. "0x1F" is just the 0 before the x.
TEST(ReadNumberPrefix, ReadsTheLongestNumericBeginning) {
  const ReadCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"  12abc", 12},
      {"\t-3.5", -3.5},
      {"+7", 7},
      {"1.5.6", 1.5},
      {".5", 0.5},
      {"5.", 5},
      {"-", 0},
      {".", 0},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1d3", 1000},
      {"1D-2", 0.01},
      {"2.5e", 2.5},
      {"2.5e+", 2.5},
      {"1e+020", 1e20},
      {"&HFF", 255},
      {"&hff", 255},
      {"&O17", 15},
      {"&B101", 5},
      {"&B102", 2},
      {"&H", 0},
      {"&X1", 0},
      {"0x1F", 0},
      {"0X1F", 0},
      {"007", 7},
      {"1,234", 1},
      {"0.1", 0.1},
      {"3.1415926535897932384626433832795", 3.141592653589793},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0},
      {"0.000000000000000000001e21", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumberPrefix(c.text), c.value);
  }
}

// A long run of digits is no error in itself: 1 with 300 zeros is a finite double, while the
// second text is 1e-401, below the smallest double, and reads as 0.
TEST(ReadNumberPrefix, ReadsVeryLongDigitRuns) {
  std::string text = "1" + std::string(300, '0');
  EXPECT_EQ(ReadNumberPrefix(text), 1e300);
  EXPECT_EQ(ReadNumberPrefix("0." + std::string(400, '0') + "1"), 0);
}

// The digits decide, not the converted value: "1e-400" reads as 0 in the table above but is not
// zero here, because its mantissa holds a 1.
TEST(IsZeroNumberPrefix, DecidesOnTheDigits) {
  EXPECT_TRUE(IsZeroNumberPrefix(""));
  EXPECT_TRUE(IsZeroNumberPrefix("0"));
  EXPECT_TRUE(IsZeroNumberPrefix("-0.000"));
  EXPECT_TRUE(IsZeroNumberPrefix("abc"));
  EXPECT_TRUE(IsZeroNumberPrefix("0x12"));
  EXPECT_TRUE(IsZeroNumberPrefix("&H00"));
  EXPECT_FALSE(IsZeroNumberPrefix("&H0F"));
  EXPECT_FALSE(IsZeroNumberPrefix("1e-400"));
  EXPECT_FALSE(IsZeroNumberPrefix("0." + std::string(400, '0') + "1"));
  EXPECT_FALSE(IsZeroNumberPrefix(" -5"));
}

TEST(RoundHalfEven, RoundsHalvesToEven) {
  const double cases[][2] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {3.5, 4},   {-0.5, 0}, {-1.5, -2},
                             {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    // EXPECT_EQ compares with ==, so for -0.5 a result of -0.0 passes as 0 too.
    EXPECT_EQ(RoundHalfEven(c[0]), c[1]);
  }
}

TEST(ReadIntegerPrefix, RoundsAndClamps) {
  EXPECT_EQ(ReadIntegerPrefix("12"), 12);
  EXPECT_EQ(ReadIntegerPrefix("2.5"), 2);
  EXPECT_EQ(ReadIntegerPrefix("3.5px"), 4);
  EXPECT_EQ(ReadIntegerPrefix("-1"), -1);
  EXPECT_EQ(ReadIntegerPrefix(""), 0);
  EXPECT_EQ(ReadIntegerPrefix("1e20"), 2147483647);
  // The smallest int is written as a subtraction because 2147483648 alone does not fit a 32-bit
  // int.
  EXPECT_EQ(ReadIntegerPrefix("-1e20"), -2147483647 - 1);
}

struct WriteCase {
  double value;
  std::string text;
};

TEST(DoubleToText, WritesSixteenDigitsAndThreeDigitExponents) {
  const WriteCase cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1, "-1"},
      {1024, "1024"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.3"},
      {1.4142135623730951, "1.414213562373095"},
      {1e20, "1e+020"},
      {1.5e20, "1.5e+020"},
      {1e16, "1e+016"},
      {9999999999999998, "9999999999999998"},
      {1e15, "1000000000000000"},
      {123456789012345.6, "123456789012345.6"},
      {0.0001, "0.0001"},
      {0.00001, "1e-005"},
      {1.5e-7, "1.5e-007"},
      {1.7453292519943295e-7, "1.745329251994329e-007"},
      {-2.5e16, "-2.5e+016"},
      {1e300, "1e+300"},
      {1.7976931348623157e308, "1.797693134862316e+308"},
      {4.9406564584124654e-324, "4.940656458412465e-324"},
      {0.1 + 0.2, "0.3"},
      {2.0 / 3.0, "0.6666666666666666"},
      {std::numeric_limits<double>::infinity(), "1.#INF"},
      {-std::numeric_limits<double>::infinity(), "-1.#INF"},
      {std::numeric_limits<double>::quiet_NaN(), "-1.#IND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DoubleToText(c.value), c.text);
  }
}

TEST(DoubleToText, RoundingCanCarryIntoTheExponent) {
  // 9999999999999999.5 is not a double; the nearest ones round to 1e16 at 16 digits.
  EXPECT_EQ(DoubleToText(99999999999999999.0), "1e+017");
  EXPECT_EQ(DoubleToText(0.000099999999999999999), "0.0001");
}

TEST(SingleToText, WritesSevenDigits) {
  EXPECT_EQ(SingleToText(0.1f), "0.1");
  EXPECT_EQ(SingleToText(1.0f / 3.0f), "0.3333333");
  EXPECT_EQ(SingleToText(96.0f / 96.0f), "1");
  EXPECT_EQ(SingleToText(1.25f), "1.25");
  EXPECT_EQ(SingleToText(1e20f), "1e+020");
  // Eight digits are one too many: 16777216 rounds to 1677722 at seven digits, and a 0 fills the
  // last place.
  EXPECT_EQ(SingleToText(16777216.0f), "16777220");
  EXPECT_EQ(SingleToText(0.0f), "0");
}

}  // namespace
}  // namespace cb
