#include "engine/eval_expression.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace cb {
namespace {

std::string FromUtf8(std::string_view utf8) { return Utf8ToAnsi(utf8); }
std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }
std::string Repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct Case {
  std::string line;      // UTF-8
  std::string expected;  // UTF-8
  EvalKind kind;
};

void CheckAll(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->line.size() > 80 ? c->line.substr(0, 80) + "..." : c->line);
    const std::string input = FromUtf8(c->line);
    EvalResult result = EvalExpression(input);
    EXPECT_EQ(AnsiToUtf8(result.text), c->expected);
    EXPECT_EQ(static_cast<int>(result.kind), static_cast<int>(c->kind));
  }
}

const std::string kThirds = Repeat("3", 200);

TEST(EvalExpression, EvaluatesTheOperatorsByPassOrder) {
  const Case cases[] = {
      {"", "", EvalKind::Text},
      {"()", "", EvalKind::Text},
      {"1+2*3", "7", EvalKind::Number},
      {"1-2+3", "2", EvalKind::Number},
      {"8/2/2", "2", EvalKind::Number},
      {"2*3/4", "1.5", EvalKind::Number},
      {"1/3", "0." + kThirds, EvalKind::Number},
      {"-1/3", "-0." + kThirds, EvalKind::Number},
      {"0.50", "0.5", EvalKind::Number},
      {"007", "7", EvalKind::Number},
      {"1,234.5+1", "1235.5", EvalKind::Number},
      {"0.1+0.2", "0.3", EvalKind::Number},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, BracketValuesJoinTheirNeighbours) {
  const Case cases[] = {
      {"2(3)", "23", EvalKind::Number},
      {"(1+2)(3+4)", "37", EvalKind::Number},
      {"(1)(2)(3)*2", "246", EvalKind::Number},
      {"1+(2)", "3", EvalKind::Number},
      {"((2))", "2", EvalKind::Number},
      {"(1+(2*3))", "7", EvalKind::Number},
      {"(1+2", U8(u8"括号错误"), EvalKind::Error},
      {"1+2)", "3)", EvalKind::Text},
      {"2*(1/0)", U8(u8"错误：除数不能为零"), EvalKind::Error},
      {"0/0", U8(u8"错误：除数不能为零"), EvalKind::Error},
      {"(1-1)/(2-2)", U8(u8"错误：除数不能为零"), EvalKind::Error},
      {"((1/0)+1)*2", U8(u8"错误：除数不能为零"), EvalKind::Error},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, PowersAndOverflow) {
  const Case cases[] = {
      {"2^3^2", "64", EvalKind::Number},
      {"2^3^2^2", "4096", EvalKind::Number},
      {"-2^2", "4", EvalKind::Number},
      {"3-2^2", "-1", EvalKind::Number},
      {"2^0.5", "1.414213562373095", EvalKind::Number},
      {"0^0", "0", EvalKind::Number},
      {"5^", U8(u8"乘方表达式错误"), EvalKind::Error},
      {"^5", U8(u8"乘方表达式错误"), EvalKind::Error},
      {"10^20", "1e+020", EvalKind::Overflow},
      {"5+10^20", "1e+020", EvalKind::Overflow},
      {"(10^20)+1", U8(u8"加的表达式错误"), EvalKind::Error},
      {"2^123456", U8(u8"错误：次方数太大"), EvalKind::Error},
      // Left open by the rules, settled here: a power below 0.0001 goes on
      // as plain digits, an infinite one and a NaN end with an error.
      {"2^-20", "0.00000095367431640625", EvalKind::Number},
      {"2^-20*1048576", "1", EvalKind::Number},
      {"10^400", U8(u8"错误：次方数太大"), EvalKind::Error},
      {"-8^0.5", U8(u8"错误：乘方结果不是数"), EvalKind::Error},
      // Roots: only the exponent's whole digits are bounded.
      {"27^(1/3)", "3", EvalKind::Number},
      {"8^(2/3)", "4", EvalKind::Number},
      {"2^0.333333", "1.259920758791332", EvalKind::Number},
      {"2^-123456", U8(u8"错误：次方数太大"), EvalKind::Error},
      // Whole exponents give the exact product while it has at most 16
      // digits, and the same text in every build.
      {"0.2^3", "0.008", EvalKind::Number},
      {"0.1^5", "0.00001", EvalKind::Number},
      {"1.1^10", "2.5937424601", EvalKind::Number},
      {"(-0.5)^3", "-0.125", EvalKind::Number},
      {"0.1^30", "0.000000000000000000000000000001", EvalKind::Number},
      {"1^9999", "1", EvalKind::Number},
      {"2^53", "9007199254740992", EvalKind::Number},
      {"2^54", "1.801439850948198e+016", EvalKind::Overflow},
      {"10^15", "1000000000000000", EvalKind::Number},
      {"10^16", "1e+016", EvalKind::Overflow},
      // The double path is the same in every build too.
      {"1.1^100", "13780.61233982238", EvalKind::Number},
      {"1.01^1000", "20959.15563781384", EvalKind::Number},
      {"10^-5", "0.00001", EvalKind::Number},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

// A sign binds to the base, so a zero base may arrive signed, typed or as a
// bracket's value: it is zero all the same, and so is a zero exponent.
TEST(EvalExpression, SignedZeroBasesAreZero) {
  const Case cases[] = {
      {"0^0", "0", EvalKind::Number},
      {"(-0)^0", "0", EvalKind::Number},
      {"-0^0", "0", EvalKind::Number},
      {"--0^0", "0", EvalKind::Number},
      {"-.0^0", "0", EvalKind::Number},
      {".0^0", "0", EvalKind::Number},
      {"-0.00^0", "0", EvalKind::Number},
      {U8(u8"负零^零"), "0", EvalKind::Number},
      {"3*-(1-1)^0", "0", EvalKind::Number},
      {"5--0^0", "5", EvalKind::Number},
      {"-0^0+1", "1", EvalKind::Number},
      {"0^-1", "0", EvalKind::Number},
      {"2*-0^-1", "0", EvalKind::Number},
      {"2*-.0^-1", "0", EvalKind::Number},
      {"-(2-2)^-3*7", "0", EvalKind::Number},
      {"-0^2^-1", "0", EvalKind::Number},
      {"2^-0", "1", EvalKind::Number},
      {"2^-(1-1)", "1", EvalKind::Number},
      {"(1-3)^-0.00", "1", EvalKind::Number},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, PercentDividesItsLeftOperand) {
  const Case cases[] = {
      {"50%", "0.5", EvalKind::Number},
      {"50%+1", "1.5", EvalKind::Number},
      {"200*50%", "100", EvalKind::Number},
      {"10%%", "0.001", EvalKind::Number},
      {"50%2", "0.52", EvalKind::Number},
      {"-50%", "-0.5", EvalKind::Number},
      {"+50%", U8(u8"除的表达式错误"), EvalKind::Error},
      {"%5", U8(u8"除的表达式错误"), EvalKind::Error},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, SignsAndMissingOperands) {
  const Case cases[] = {
      {"2--3", "5", EvalKind::Number},
      {"2+-3", "-1", EvalKind::Number},
      {"2*-3+1", "-5", EvalKind::Number},
      {"1--2*3", "7", EvalKind::Number},
      {"-5-5", "-10", EvalKind::Number},
      {"2-*3", "2", EvalKind::Number},
      {"2-+3", U8(u8"减的表达式错误"), EvalKind::Error},
      {"2++3", U8(u8"加的表达式错误"), EvalKind::Error},
      {"2**3", U8(u8"乘的表达式错误"), EvalKind::Error},
      {"5-", U8(u8"减的表达式错误"), EvalKind::Error},
      {"5*", U8(u8"乘的表达式错误"), EvalKind::Error},
      {"5/", U8(u8"除的表达式错误"), EvalKind::Error},
      {"+5", U8(u8"加的表达式错误"), EvalKind::Error},
      {"-5", "-5", EvalKind::Number},
      {"-.5", "-0.5", EvalKind::Number},  // the magnitude is trimmed, then the sign put back
      {"-.5+0", "-0.5", EvalKind::Number},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

// A sign binds to the factor right after it, wherever it stands: first, after
// any operator, "(" or ","; before a number, a bracket, a call, a constant or
// a factor with "%". Lines as users type them, with the values bc gives.
TEST(EvalExpression, SignsBindToTheFactorAfterThem) {
  const Case cases[] = {
      {"-(3-5)", "2", EvalKind::Number},
      {"-(-2)", "2", EvalKind::Number},
      {"-(-(2))", "2", EvalKind::Number},
      {"-(-(-(2)))", "-2", EvalKind::Number},
      {"10*-(3-5)", "20", EvalKind::Number},
      {"1+(-2)*(-3)", "7", EvalKind::Number},
      {"1+(0-2)*(0-3)", "7", EvalKind::Number},
      {"1+-2*-3", "7", EvalKind::Number},
      {"1-2*-3", "7", EvalKind::Number},
      {"5-(-2)*3", "11", EvalKind::Number},
      {"58+-12.42*(-88)", "1150.96", EvalKind::Number},
      {"1+-(-2)", "3", EvalKind::Number},
      {"6/-(1-3)", "3", EvalKind::Number},
      {"2^-(1-3)", "4", EvalKind::Number},
      {"-SGN(-2)", "1", EvalKind::Number},
      {"2*-SGN(-2)", "2", EvalKind::Number},
      {"(-(3-5))%", "0.02", EvalKind::Number},
      {"-(-50)%", "0.5", EvalKind::Number},
      {"2*-50%", "-1", EvalKind::Number},
      {"1--50%", "1.5", EvalKind::Number},
      {"2*-PI", "-6.283185307179586476925286766559", EvalKind::Number},
      {"-E*-1", "2.718282", EvalKind::Number},
      // After a constant a "-" is an operator, after a function's name a sign.
      {"E--2", "4.718282", EvalKind::Number},
      {"PI-(-1)", "4.1415926535897932384626433832795", EvalKind::Number},
      {"ABS--2", "2", EvalKind::Number},
      // The sign belongs to a power's base, after an operator too.
      {"2*-3^2", "18", EvalKind::Number},
      {"3--2^2", "-1", EvalKind::Number},
      {"-(-2)^2", "4", EvalKind::Number},
      {"(1-3)^3", "-8", EvalKind::Number},
      {"5-(1-3)^3", "13", EvalKind::Number},
      {"2^-2", "0.25", EvalKind::Number},
      // Signs typed together cancel in pairs.
      {"--2", "2", EvalKind::Number},
      {"---2", "-2", EvalKind::Number},
      {"--2+3", "5", EvalKind::Number},
      {"2---3", "-1", EvalKind::Number},
      {"2*--3", "6", EvalKind::Number},
      // Values of a list.
      {"(1,-(-2))", "1,2", EvalKind::Text},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, NegativeWordIsASign) {
  const Case cases[] = {
      {U8(u8"负3加5"), "2", EvalKind::Number},
      {U8(u8"负3"), "-3", EvalKind::Number},
      {U8(u8"3减负2"), "5", EvalKind::Number},
      {U8(u8"2乘负（1减3）"), "4", EvalKind::Number},
      {U8(u8"负负3"), "3", EvalKind::Number},
      {U8(u8"负.5"), "-0.5", EvalKind::Number},
      {U8(u8"ABS负3"), "3", EvalKind::Number},
      // Where only an operator may stand, 负 would make the line read as
      // another number.
      {U8(u8"3负2"), U8(u8"减的表达式错误"), EvalKind::Error},
      {U8(u8"(3)负2"), U8(u8"减的表达式错误"), EvalKind::Error},
      {U8(u8"50%负2"), U8(u8"减的表达式错误"), EvalKind::Error},
      {U8(u8"E负2"), U8(u8"减的表达式错误"), EvalKind::Error},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, ConstantsAndUnreducedNames) {
  const Case cases[] = {
      {"2*PI", "6.283185307179586476925286766559", EvalKind::Number},
      {"PI", "3.1415926535897932384626433832795", EvalKind::Number},
      {"pi", "3.1415926535897932384626433832795", EvalKind::Number},
      {"E", "2.718282", EvalKind::Number},
      {"E*2", "5.436564", EvalKind::Number},
      {"PI2", "PI2", EvalKind::Text},
      {"PIE", "PIE", EvalKind::Text},
      {"ABC", "ABC", EvalKind::Text},
      {"abc", "ABC", EvalKind::Text},
      // A typed "错误" makes the text an error for every caller's test.
      {U8(u8"ABC错误"), U8(u8"ABC错误"), EvalKind::Error},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, NegativeZeroReadsZero) {
  const Case cases[] = {
      {"-0", "0", EvalKind::Number},
      {"-0.000", "0", EvalKind::Number},
      {"0*-1", "0", EvalKind::Number},
      {"-1*0", "0", EvalKind::Number},
      {"-0-0", "0", EvalKind::Number},
      {"-0+0", "0", EvalKind::Number},
      // The quotient's digits past the 200th are cut: what is left is zero.
      {"-1/1" + Repeat("0", 201), "0", EvalKind::Number},
      // Written with a point and no whole part.
      {"-.0", "0", EvalKind::Number},
      {"-.00", "0", EvalKind::Number},
      {"(-.0)", "0", EvalKind::Number},
      {"-(-.000)", "0", EvalKind::Number},
      {"3-(-.0)", "3", EvalKind::Number},
      {"-.0*5", "0", EvalKind::Number},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

// A zero written without its whole part is zero, as operand and as result;
// a lone point holds no digit and stays empty.
TEST(EvalExpression, AZeroWithoutItsWholePartIsZero) {
  const Case cases[] = {
      {".0", "0", EvalKind::Number},
      {".00", "0", EvalKind::Number},
      {".0+.0+1", "1", EvalKind::Number},
      {"(.0+.0)*5", "0", EvalKind::Number},
      {"-.0+1", "1", EvalKind::Number},
      {".", "", EvalKind::Text},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(EvalExpression, OperandsBelowTheSmallestDoubleAreNotZero) {
  const std::string tiny = "0." + Repeat("0", 400) + "1";
  const Case cases[] = {
      {tiny + "/1", "0", EvalKind::Number},  // cut to 200 fraction digits
      {tiny + "*10^3", "0", EvalKind::Number},
      {"1/" + tiny, "1" + Repeat("0", 401), EvalKind::Number},
      {tiny + "%", "0", EvalKind::Number},
  };
  CheckAll(std::begin(cases), std::end(cases));
  // Before the cut the quotient is exact, not zero.
  EXPECT_EQ(EvalExpression("2*" + tiny + "/" + tiny).text, "2");
}

TEST(EvalExpression, AbsentOperatorIsAbsentInLongTexts) {
  const std::string big = "1" + Repeat("0", 10000);
  EXPECT_EQ(EvalExpression(big + "/2").text, "5" + Repeat("0", 9999));
  EXPECT_EQ(EvalExpression(big + "*2").text, "2" + Repeat("0", 10000));
  EXPECT_EQ(EvalExpression(big + "-1").text, Repeat("9", 10000));
  EXPECT_EQ(EvalExpression(big + "+1").text, "1" + Repeat("0", 9999) + "1");
  EXPECT_EQ(EvalExpression("1+" + big + "*2").text, "2" + Repeat("0", 9999) + "1");
}

TEST(EvalExpression, BoundsBracketDepth) {
  const std::string deepest = Repeat("(", 200) + "1+1" + Repeat(")", 200);
  EXPECT_EQ(EvalExpression(deepest).text, "2");
  EvalResult tooDeep = EvalExpression(Repeat("(", 201) + "1" + Repeat(")", 201));
  EXPECT_EQ(AnsiToUtf8(tooDeep.text), U8(u8"错误：括号嵌套太深"));
  EXPECT_EQ(tooDeep.kind, EvalKind::Error);
  // Far deeper nesting ends the same way and does not exhaust the stack.
  EvalResult veryDeep = EvalExpression(Repeat("(", 16000) + Repeat(")", 16000));
  EXPECT_EQ(AnsiToUtf8(veryDeep.text), U8(u8"错误：括号嵌套太深"));
}

TEST(EvalExpression, BoundsTheWorkingText) {
  EvalResult tooLong = EvalExpression(Repeat("1+", 40000) + "1");
  EXPECT_EQ(AnsiToUtf8(tooLong.text), U8(u8"错误：表达式太长"));
  EXPECT_EQ(tooLong.kind, EvalKind::Error);
  // Each division adds 203 digits to the running quotient: the bound ends it.
  EvalResult growing = EvalExpression("1" + Repeat("/3", 2000));
  EXPECT_EQ(AnsiToUtf8(growing.text), U8(u8"错误：表达式太长"));
}

TEST(EvalExpression, ManySiblingBracketsStayLinear) {
  EXPECT_EQ(EvalExpression(Repeat("(1)", 10000)).text, Repeat("1", 10000));
}

TEST(EvalExpression, LeavesTheCallersTextAlone) {
  const std::string line = "abc+1";
  EvalExpression(line);
  EXPECT_EQ(line, "abc+1");
}

TEST(FinishResult, CutsAndTrimsOnlyOnePlainNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"1." + Repeat("9", 250), "1." + Repeat("9", 200)},
      {"0.500", "0.5"},
      {"  12  ", "12"},
      {"-0", "0"},
      {"-0.0", "0"},
      {"-", "-"},
      {"ABC", "ABC"},
      {"5.", "5"},
      {".50", "0.5"},
      {".", ""},
      {"1.5.50", "1.5.50"},
      // Lists keep every digit for the function they belong to.
      {"1.5,20", "1.5,20"},
      {"0,5", "0,5"},
      {"2.50\r\n" + Repeat("9", 250), "2.50\r\n" + Repeat("9", 250)},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in.substr(0, 40));
    std::string text = in;
    FinishResult(text);
    EXPECT_EQ(text, out);
  }
}

TEST(UppercaseExpression, ChangesOnlyAsciiLetters) {
  std::string text = "sin(x)+\xC8\xFD\xBC\xD3";
  UppercaseExpression(text);
  EXPECT_EQ(text, "SIN(X)+\xC8\xFD\xBC\xD3");
}

}  // namespace
}  // namespace cb
