// Function pass: the call tests, the argument reader and one sweep of
// EvaluateFunctions over working texts (already upper-cased and normalised,
// as the evaluator hands them over).
#include "engine/function_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/core/code_page.h"
#include "engine/user_formula.h"

namespace cb {
namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::array<std::string, 3> kFormulas = {"Ssa|a*b/2|", "Ab|a+1|", ""};

struct Swept {
  std::string text;
  PassOutcome outcome;
  bool holds_text;
};

Swept Sweep(std::string text) {
  bool holds_text = false;
  const PassOutcome outcome = EvaluateFunctions(text, BuildNameList(kFormulas), holds_text);
  return {AnsiToUtf8(text), outcome, holds_text};
}

struct Case {
  const char* text;
  const char8_t* result;
};

TEST(EvaluateFunctions, ComputesTheMathematicalFunctionsInDegrees) {
  // Values pinned here agree between glibc and the MinGW runtime (extended
  // precision on both); the angles use the long double nearest to pi/180.
  const Case cases[] = {
      {"SIN30", u8"0.5"},
      {"COS60", u8"0.5"},
      {"TAN45", u8"1"},
      {"ATN1", u8"45"},
      {"SIN90", u8"1"},
      {"COS90", u8"0"},  // multiples of 90 are reduced exactly
      {"SIN180", u8"0"},
      {"SIN-180", u8"0"},
      {"COS180", u8"-1"},
      {"SIN270", u8"-1"},
      {"COS120", u8"-0.5"},
      {"SIN-30", u8"-0.5"},
      {"SIN390", u8"0.5"},
      {"SIN3600030", u8"0.5"},
      {"TAN135", u8"-1"},
      {"TAN-45", u8"-1"},
      {"SIN45", u8"0.7071067811865476"},
      {"TAN60", u8"1.732050807568877"},
      {"ATN-1", u8"-45"},
      {"ATN2", u8"63.43494882292201"},
      {"LOG10", u8"2.302585092994046"},
      {"EXP1", u8"2.718281828459045"},
      {"COS0", u8"1"},
      {"SIN0", u8"0"},
      {"ATN0", u8"0"},
      {"EXP0", u8"1"},
      {"LOG1", u8"0"},
      {"ABS-5", u8"5"},
      {"ABS5", u8"5"},
      {"SQR16", u8"4"},
      {"SQRSQR16", u8"2"},
      {"SQR1,600", u8"40"},
      {"SQR2", u8"1.414213562373095"},
      {"INT-2.5", u8"-3"},
      {"FIX-2.5", u8"-2"},
      {"INT2.5", u8"2"},
      {"SGN-7", u8"-1"},
      {"SGN0", u8"0"},
      {"SGN3", u8"1"},
      {"SIN", u8"0"},
      {"SIN+5", u8"0+5"},
      {"SIN*2", u8"0*2"},
      {"2SIN30", u8"2SIN30"},                  // a name after a digit is no call
      {"SINCOS60", u8"0.008726535498373935"},  // a name right after another name is a call
      {"ABS-0", u8"0"},
      {"SQR-0", u8"0"},
      {"EXP-20", u8"0.000000002061153622438558"},  // E notation expanded into digits
      {"EXP40", u8"235385266837020000"},
      {"ABS12345678901234567890", u8"12345678901234570000"},
      {"XYZ5", u8"XYZ5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Swept s = Sweep(c.text);
    EXPECT_EQ(s.outcome, PassOutcome::Continue);
    EXPECT_EQ(s.text, Utf8(c.result));
    EXPECT_FALSE(s.holds_text);
  }
}

// The sine and the tangent are odd, the cosine even: a negative angle keeps
// every digit of its magnitude's value (adding 360 first lost up to the whole
// value of a tiny angle).
TEST(EvaluateFunctions, NegativeAnglesMirrorPositiveOnes) {
  for (const char* angle : {"0.0000000000000001", "0.00001", "0.0001", "1", "30.5", "89.999", "100", "359.9", "1000"}) {
    for (const char* name : {"SIN", "TAN"}) {
      SCOPED_TRACE(std::string(name) + angle);
      const std::string positive = Sweep(name + std::string(angle)).text;
      const std::string negated = positive == "0"   ? positive
                                  : positive[0] == '-' ? positive.substr(1)
                                                       : "-" + positive;
      EXPECT_EQ(Sweep(name + std::string("-") + angle).text, negated);
    }
    EXPECT_EQ(Sweep(std::string("COS-") + angle).text, Sweep(std::string("COS") + angle).text) << angle;
  }
  // Against the exact sine to 16 digits: sin(1e-16 degrees) = 1.745329251994330e-18.
  EXPECT_EQ(Sweep("SIN-0.0000000000000001").text, "-0.00000000000000000174532925199433");
}

// A negative value takes the place of a sign right before its call, so the
// text still means the value.
TEST(EvaluateFunctions, ANegativeValueCancelsTheSignBeforeItsCall) {
  const Case cases[] = {
      {"-SGN-2", u8"1"},
      {"2*-SGN-2", u8"2*1"},
      {"2--SGN-2", u8"2-1"},  // the first "-" is an operator, the second a sign
      {"2-SGN-2", u8"2--1"},  // an operator keeps the value's sign after it
      {"-ABS-2", u8"-2"},
      {"-INT-2.5*-FIX-2.5", u8"3*2"},
      {"1,-SGN-2", u8"1,1"},
      {"SGN-SGN-2", u8"1"},  // the argument's sign meets the value's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Swept s = Sweep(c.text);
    EXPECT_EQ(s.outcome, PassOutcome::Continue);
    EXPECT_EQ(s.text, Utf8(c.result));
  }
}

TEST(EvaluateFunctions, NonFiniteValuesEndWithAnError) {
  const Case cases[] = {
      {"LOG0", u8"Log 参数错误"},        {"LOG-1", u8"Log 参数错误"},   {"SQR-1", u8"Sqr 参数错误"},
      {"TAN90", u8"Tan 参数错误"},       {"TAN-270", u8"Tan 参数错误"}, {"EXP1000", u8"Exp 参数错误"},
      {"1+EXP1000*2", u8"Exp 参数错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Swept s = Sweep(c.text);
    EXPECT_EQ(s.outcome, PassOutcome::End);
    EXPECT_EQ(s.text, Utf8(c.result));
  }
}

TEST(EvaluateFunctions, HandsListsToTheNamedFunctions) {
  const Case cases[] = {
      {"WDA2024,1,1", u8"1"},
      {"DAD2024,1,15,10", u8"2024年01月25日"},
      {"DDF2024,1,1,2024,12,31", u8"365"},
      {"PJS1,2", u8"1.5"},
      {"PJS1.5,2.5", u8"2"},  // each value may carry its own point
      {"PJS1.5,20", u8"10.75"},
      {"MXS12,18", u8"6"},
      {"MIS4,6,8", u8"24"},
      {"HEX255", u8"FF"},
      {"HEX-255", u8"-FF"},
      {"OCT64", u8"100"},
      {"BYT5", u8"101"},
      {"HEFFF", u8"255"},
      {"HEF1E", u8"30"},
      {"HEFFF+1", u8"255+1"},
      {"OCF777", u8"511"},
      {"BYF101", u8"5"},
      {"RSD6,6,6,6", u8"共有1种解法，如下：\r\n6＋6＋6＋6=24"},
      {"1+WDA2024,1,1", u8"1+1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Swept s = Sweep(c.text);
    EXPECT_EQ(s.outcome, PassOutcome::Continue);
    EXPECT_EQ(s.text, Utf8(c.result));
  }
}

TEST(EvaluateFunctions, ReportsTextResults) {
  EXPECT_TRUE(Sweep("HEX255").holds_text);
  EXPECT_TRUE(Sweep("DAD2024,1,15,10").holds_text);
  EXPECT_TRUE(Sweep("RSD1,1,1,1").holds_text);
  // Base digits are a text even where they read like a number.
  EXPECT_TRUE(Sweep("HEX9").holds_text);
  EXPECT_TRUE(Sweep("BYT5").holds_text);
  EXPECT_FALSE(Sweep("HEF1E").holds_text);
  EXPECT_FALSE(Sweep("PJS1,2").holds_text);
  EXPECT_FALSE(Sweep("WDA2024,1,1").holds_text);
}

TEST(EvaluateFunctions, NamedErrorsEndTheEvaluation) {
  const Case cases[] = {
      {"WDA2022", u8"Wda 参数错误"},
      {"1+WDA2022+2", u8"Wda 参数错误"},
      {"DAD2024,1,15", u8"Dad 参数错误"},
      {"DDF1,2,3,4,5", u8"Ddf 参数错误"},
      {"PJS5", u8"Pjs 参数错误"},
      {"MXS12", u8"Mxs 参数错误"},
      {"MIS0,4", u8"Mis 参数错误"},
      {"RSD1,2,3", u8"Rsd 参数错误"},
      {"RSD21,1,1,1", u8"Rsd 第1个参数错误"},
      {"HEX1.5", u8"Hex 参数错误"},
      {"OCT0.5", u8"Oct 参数错误"},
      {"BYT2.5", u8"Byt 参数错误"},
      {"HEF1.5", u8"16进制逆转换错误，参数不正确。"},
      {"HEF-1", u8"16进制逆转换错误，参数不正确。"},
      {"OCF8", u8"8进制逆转换错误，参数不正确。"},
      {"BYF2", u8"2进制逆转换错误，参数不正确。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Swept s = Sweep(c.text);
    EXPECT_EQ(s.outcome, PassOutcome::End);
    EXPECT_EQ(s.text, Utf8(c.result));
  }
}

TEST(EvaluateFunctions, StopsAtTheTextBound) {
  // Each solver answer is about a hundred times longer than its call: the
  // sweep ends as soon as a splice would pass the bound, before thousands of
  // long splices. Fifty answers still fit.
  std::string calls;
  for (int i = 0; i < 50; ++i) calls += "RSD1,2,3,4+";
  const Swept fits = Sweep(calls);
  EXPECT_EQ(fits.outcome, PassOutcome::Continue);
  for (int i = 0; i < 3000; ++i) calls += "RSD1,2,3,4+";
  const Swept s = Sweep(calls);
  EXPECT_EQ(s.outcome, PassOutcome::End);
  EXPECT_EQ(s.text, Utf8(u8"错误：表达式太长"));
}

TEST(IsFunctionCall, LooksAtTheBytesBesideTheName) {
  const std::string names = BuildNameList(kFormulas);
  EXPECT_TRUE(IsFunctionCall("SIN30", 1, 3, names));
  EXPECT_TRUE(IsFunctionCall("1+SIN30", 3, 3, names));
  EXPECT_TRUE(IsFunctionCall("(SIN)", 2, 3, names));
  EXPECT_TRUE(IsFunctionCall("SIN", 1, 3, names));      // nothing after: empty argument
  EXPECT_FALSE(IsFunctionCall("2SIN30", 2, 3, names));  // a digit before
  EXPECT_FALSE(IsFunctionCall("SINX", 1, 3, names));    // a letter after
  EXPECT_FALSE(IsFunctionCall("SIN,3", 1, 3, names));
  EXPECT_TRUE(IsFunctionCall("COSSIN30", 4, 3, names));  // another name before
  EXPECT_TRUE(IsFunctionCall("SSASIN30", 4, 3, names));  // a user formula's name before
  EXPECT_FALSE(IsFunctionCall("XYZSIN30", 4, 3, names));
  EXPECT_FALSE(IsFunctionCall("HEFA", 1, 3, names));
  EXPECT_TRUE(IsHexCall("HEFA", 1, 3, names));
  EXPECT_FALSE(IsHexCall("HEFG", 1, 3, names));
}

TEST(GetFunctionArgument, ReadsOneNumberListFromTheStart) {
  const struct {
    const char* text;
    std::size_t start;
    const char* argument;
  } cases[] = {
      {"SIN30+1", 4, "30"},
      {"SIN-30", 4, "-30"},
      {"SIN--30", 4, "-"},
      {"SIN3-0", 4, "3"},
      {"SIN1.5.5", 4, "1.5"},        // one point per value
      {"PJS1.5,2.5", 4, "1.5,2.5"},  // each value its own point
      {"PJS1.5,2.5.5", 4, "1.5,2.5"},
      {"PJS1,000'5 6", 4, "1,000'5 6"},
      {"PJS-5,-3-1", 4, "-5,-3"},  // a sign opens each value
      {"PJS5,--3", 4, "5,-"},
      {"SIN", 4, ""},
      {"SIN(", 4, ""},
      {"-5", 1, "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetFunctionArgument(c.text, c.start), c.argument);
  }
}

}  // namespace
}  // namespace cb
