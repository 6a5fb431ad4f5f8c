/*
 * Tests arithmetic on decimal numbers held as text, and the helpers that tidy such texts. Table
 * rows for the five operations go through Check, which compares the result character for
 * character, so trimming and signs count as much as the value. Failures such as a zero divisor are
 * ordinary result texts in code page 936, which is why expected errors pass through Gbk. Add,
 * subtract and multiply are exact, divide has a rule for its last place, and power ends in a
 * double.
 */
#include "engine/decimal_arithmetic.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

// The fields are std::string so that rows can be assembled with Repeat.
struct Case {
  std::string a, b, expected;
};

// Error texts are written in UTF-8 here and compared in code page 936.
std::string Gbk(const char8_t* utf8) { return Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(utf8))); }

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// The operation sees the local copies through views; comparing them with the row afterwards
// reveals an operation that wrote into its operands.
void Check(std::string (*op)(std::string_view, std::string_view), const Case& c) {
  SCOPED_TRACE("[" + c.a + "] [" + c.b + "]");
  const std::string a = c.a, b = c.b;
  EXPECT_EQ(op(a, b), c.expected);
  EXPECT_EQ(a, c.a);  // operands unchanged
  EXPECT_EQ(b, c.b);
}

TEST(DecimalAdd, AddsExactly) {
  // Empty operands count as 0, and results lose their trailing zeros and a minus before zero. In
  // 1e5 the letter is a zero digit, so the sum is 105 + 1 = 106. The rows of 200 nines push one
  // carry through the whole length, on either side of the point.
  const Case cases[] = {
      {"0.1", "0.2", "0.3"},
      {"999", "1", "1000"},
      {"1.50", "2.50", "4"},
      {".5", ".25", "0.75"},
      {"", "", "0"},
      {" 3 ", "4", "7"},
      {"-1", "2", "1"},
      {"1", "-2", "-1"},
      {"-1", "-2", "-3"},
      {"5.", "5", "10"},
      {"007", "0.0", "7"},
      {"-0", "0", "0"},
      {"-0", "-0", "0"},
      {"-1", "1", "0"},
      {"0.000", "-0.0", "0"},
      {"1e5", "1", "106"},  // a digit position holding a letter counts as 0
      {Repeat('9', 200), "1", "1" + Repeat('0', 200)},
      {"0." + Repeat('9', 200), "0." + Repeat('0', 199) + "1", "1"},
  };
  for (const auto& c : cases) Check(DecimalAdd, c);
}

TEST(DecimalSubtract, SubtractsExactly) {
  // The long rows borrow through 200 digits: 10^200 - 1 leaves 200 nines, and 1 - 10^-200 leaves
  // 200 nines after the point.
  const Case cases[] = {
      {"5", "5.0", "0"},
      {"1", "2", "-1"},
      {"-1", "-2", "1"},
      {"-1", "2", "-3"},
      {"1", "-2", "3"},
      {"10.5", "0.25", "10.25"},
      {"0", "0", "0"},
      {"-0", "0", "0"},
      {"0", "-0", "0"},
      {"", "3", "-3"},
      {"3", "", "3"},
      {".5", "5.", "-4.5"},
      {"1" + Repeat('0', 200), "1", Repeat('9', 200)},
      {"1", "0." + Repeat('0', 199) + "1", "0." + Repeat('9', 200)},
  };
  for (const auto& c : cases) Check(DecimalSubtract, c);
}

TEST(DecimalMultiply, MultipliesExactly) {
  // The operands' fraction lengths add up before trimming: 0.2 * 0.3 has two places and gives
  // 0.06, while 1.25 * 8 is 10.00 and shrinks to 10.
  const Case cases[] = {
      {"0.2", "0.3", "0.06"},
      {"0.5", "0.25", "0.125"},
      {"-2", "3", "-6"},
      {"-2", "-3", "6"},
      {"12", "12", "144"},
      {"1.25", "8", "10"},
      {"", "5", "0"},
      {"-0", "5", "0"},
      {"0.0", "-7", "0"},
      {".5", ".5", "0.25"},
      {"5.", "2", "10"},
      {"0.001", "0.001", "0.000001"},
      {"123456789", "987654321", "121932631112635269"},
      {Repeat('9', 30), Repeat('9', 30), Repeat('9', 29) + "8" + Repeat('0', 29) + "1"},
  };
  for (const auto& c : cases) Check(DecimalMultiply, c);
}

// Nines give the largest possible digit products, so sums and carries reach their peak. With n = 8
// the square is 9999999800000001: 7 nines, an 8, 7 zeros and a 1.
TEST(DecimalMultiply, LongOperandsCarryAcrossLimbs) {
  // (10^n - 1)^2 = 10^2n - 2*10^n + 1 for operands past the accumulation block.
  for (std::size_t n : {8u, 9u, 17u, 100u, 1000u, 9000u}) {
    SCOPED_TRACE(n);
    std::string nines = Repeat('9', n);
    EXPECT_EQ(DecimalMultiply(nines, nines), Repeat('9', n - 1) + "8" + Repeat('0', n - 1) + "1");
  }
}

TEST(DecimalDivide, DividesWithTheFixedQuotientLength) {
  const std::string byZero = Gbk(u8"错误：除数不能为零");
  // A quotient that does not come out even is cut at 203 places and its last digit raised by one,
  // whatever follows: 1/3 ends in 4, not 3. Exact quotients stay as they are and may be longer, as
  // the row with 401 places shows. A divisor without a non-zero digit, such as abc, gives the
  // zero-divisor text even for 0/0.
  const Case cases[] = {
      {"10", "4", "2.5"},
      {"1", "8", "0.125"},
      {"1", "0.0001", "10000"},
      {"7", "7", "1"},
      {"5.", "2", "2.5"},
      {"1.25", "0.5", "2.5"},
      {"-1", "4", "-0.25"},
      {"1", "3", "0." + Repeat('3', 202) + "4"},
      {"2", "3", "0." + Repeat('6', 202) + "7"},
      {"5", "0", byZero},
      {"0", "0", byZero},
      {"5", "-0.00", byZero},
      {"5", "abc", byZero},
      {"-0", "3", "0"},
      {"6", "-3", "-2"},
      {"-6", "-3", "2"},
      {".5", "2", "0.25"},
      {"100", "4", "25"},
      {"1000", "1", "1000"},
      // 1/7 truncated at 203 places ends ...1428|5 and gains a unit: ...6.
      {"1", "7",
       "0." +
           [] {
             std::string s;
             while (s.size() < 203) s += "142857";
             // 34 copies make 204 digits. Digit 203 is the fifth of its copy, a 5, so 202 digits
             // are kept and 5 + 1 = 6 is appended.
             return s.substr(0, 202) + "6";
           }()},
      // Value below the smallest double: zero is decided on the digits.
      {"0." + Repeat('0', 400) + "1", "1", "0." + Repeat('0', 400) + "1"},
      {"1", "0." + Repeat('0', 400) + "1", "1" + Repeat('0', 401)},
      // A divisor whose numeric prefix is not zero but whose digits all are.
      {"1", "&HF", byZero},
  };
  for (const auto& c : cases) Check(DecimalDivide, c);
}

// Covers the raised last digit when it stays put, when it must not happen because the division is
// exact, and when it ripples through 203 nines to give 1.
TEST(DecimalDivide, RoundsLastPlaceUpThroughNines) {
  // 2/3 at 203 places ends ...6667; a carry through the point: 0.999.../x.
  std::string q = DecimalDivide("1", "9");
  EXPECT_EQ(q, "0." + Repeat('1', 202) + "2");
  // 10^203 - 1 over 10^203 ... (0.999..9 with 210 nines) / 1 is exact.
  EXPECT_EQ(DecimalDivide("0." + Repeat('9', 210), "1"), "0." + Repeat('9', 210));
  // (3*10^250 - 1) / (3*10^250) truncates to 203 nines; the unit carries
  // through all of them and over the point.
  EXPECT_EQ(DecimalDivide("2" + Repeat('9', 250), "3" + Repeat('0', 250)), "1");
}

TEST(DecimalDivide, LongOperands) {
  std::string a = "1" + Repeat('0', 1000);
  std::string b = "3" + Repeat('0', 999);
  EXPECT_EQ(DecimalDivide(a, b), "3." + Repeat('3', 202) + "4");
  // The product divides evenly, so no unit may be added and the 1001 digits must return unchanged.
  EXPECT_EQ(DecimalDivide(DecimalMultiply(a, "7"), "7"), a);
}

TEST(DecimalPower, FollowsTheTextRulesThenTheDouble) {
  // The order of the rules matters. A zero base wins over everything, so 0^0 is 0 and an oversized
  // exponent is not reported. Exponents 0 and 1 come next, ahead of the length limit on the base,
  // so a 101-digit base to the power 1 returns as typed. What remains is computed as a double and
  // written with up to 16 significant digits and a three-digit exponent.
  const Case cases[] = {
      {"2", "10", "1024"},
      {"10", "20", "1e+020"},
      {"2", "0.5", "1.414213562373095"},
      {"2", "-1", "0.5"},
      {"0", "0", "0"},
      {"", "5", "0"},
      {"5", "", "1"},
      {"5", "0", "1"},
      {"5", "1", "5"},
      {"0.0", "2", "0"},
      {"-.0", "2", "0"},
      {"-0.00", "3", "0"},
      // A zero base is zero whatever its text: with the zero and the negative
      // exponents that the double would make 1 or an infinity.
      {"-0", "0", "0"},
      {"-.0", "0", "0"},
      {".0", "0", "0"},
      {"0.00", "0", "0"},
      {"+0", "0", "0"},
      {"-", "0", "0"},
      {"-0", "-1", "0"},
      {"-0.00", "-1", "0"},
      {"0.0", "-2", "0"},
      {"-0", "1", "0"},
      {"-0", "1234567", "0"},
      // A zero exponent likewise, before the base's length is looked at.
      {"5", "-0", "1"},
      {"5", "-.0", "1"},
      {"-5", "0.00", "1"},
      {"1" + Repeat('0', 100), "-0", "1"},
      {"-.5", "3", "-0.125"},
      {"-2", "2", "4"},
      {"-2", "3", "-8"},
      {"2", "-30", "9.313225746154785e-010"},
      {"1" + Repeat('0', 100), "2", Gbk(u8"错误：被乘方数太大")},
      {"2", "123456", Gbk(u8"错误：次方数太大")},
      {"1" + Repeat('0', 100), "1", "1" + Repeat('0', 100)},
      {Repeat('9', 100), "123456", Gbk(u8"错误：次方数太大")},
      {"10", "400", "1.#INF"},
      {"-8", "0.5", "-1.#IND"},
  };
  for (const auto& c : cases) Check(DecimalPower, c);
}

TEST(TrimNumber, NormalisesInPlace) {
  // Zeros go from the front of the whole part and the end of the fraction, but 100 keeps its own.
  // A lone point holds no digit and becomes empty, whereas .0 becomes 0.
  const std::pair<std::string, std::string> cases[] = {
      {"12.3400", "12.34"}, {"00.50", "0.5"}, {"000", "0"}, {"100", "100"},
      {".5", "0.5"},        {"0.", "0"},      {"", ""},     {".", ""},
      {"5.000", "5"},       {"0.0", "0"},     {"007", "7"}, {"-00.50", "-00.5"},  // the sign is not looked at
      {"10.0", "10"},       {".0", "0"},      {".000", "0"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    std::string text = in;
    // The result is both returned and left in the argument, so both are checked.
    EXPECT_EQ(TrimNumber(text), out);
    EXPECT_EQ(text, out);
  }
}

TEST(CleanNumber, RemovesSeparatorsInPlace) {
  std::string text = "1,234'567 8";
  EXPECT_EQ(CleanNumber(text), "12345678");
  EXPECT_EQ(text, "12345678");
}

TEST(ExpandExponent, WritesPlainDigits) {
  // The point moves by the exponent: 1.5e-007 goes seven places left to 0.00000015. Texts without
  // an exponent stay as they are, and so does 1e+99999, which would need 100000 digits.
  const std::pair<std::string, std::string> cases[] = {
      {"1.5e+020", "150000000000000000000"},
      {"-2.5e+016", "-25000000000000000"},
      {"1e+020", "100000000000000000000"},
      {"1.5e-007", "0.00000015"},
      {"1.745329251994329e-007", "0.0000001745329251994329"},
      {"123.45", "123.45"},
      {"1.234567890123456e+003", "1234.567890123456"},
      {"1.#INF", "1.#INF"},
      {"1e+99999", "1e+99999"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    std::string text = in;
    ExpandExponent(text);
    EXPECT_EQ(text, out);
  }
}

// Stricter than the operations above, which take 5. and empty text as operands. A digit must
// follow the point, and exponent forms are refused, so a DecimalPower result like 1e+020 does not
// pass until it is expanded.
TEST(IsNumberText, AcceptsOnlyTrimmedNumbers) {
  EXPECT_TRUE(IsNumberText("0"));
  EXPECT_TRUE(IsNumberText("-12.5"));
  EXPECT_FALSE(IsNumberText(""));
  EXPECT_FALSE(IsNumberText("-"));
  EXPECT_TRUE(IsNumberText("-.5"));
  EXPECT_FALSE(IsNumberText("-."));
  EXPECT_FALSE(IsNumberText("-"));
  EXPECT_FALSE(IsNumberText("5."));
  EXPECT_FALSE(IsNumberText("1e+020"));
  EXPECT_FALSE(IsNumberText("FF"));
  EXPECT_FALSE(IsNumberText("1.2.3"));
}

}  // namespace
}  // namespace cb
