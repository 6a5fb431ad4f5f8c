// The engine against an evaluator written from the documented meaning of a
// line (expression_reference.h), on generated lines with a sign in every
// place one may stand (signed_lines.h), typed in ASCII and again in Chinese
// and full-width forms. The reference itself is checked first on lines whose
// values are known.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "engine/eval_expression.h"
#include "tests/engine/expression_reference.h"
#include "tests/engine/signed_lines.h"

namespace cb {
namespace {

using reference::Decimal;
using reference::Natural;

std::string Ansi(const char8_t* utf8) { return Utf8ToAnsi(reinterpret_cast<const char*>(utf8)); }

reference::Answer Reference(std::string_view line) {
  static const std::vector<reference::Formula> formulas = reference::ReadFormulas(test::SignedLineFormulas());
  return reference::Evaluator(formulas).Evaluate(line);
}

std::string Engine(const std::string& line) { return EvalExpression(line, test::SignedLineFormulas()).text; }

TEST(ExpressionReference, DividesLongNaturals) {
  std::mt19937 rng(7);
  const auto digits = [&rng](std::size_t n) {
    std::string text(1, static_cast<char>('1' + rng() % 9));
    while (text.size() < n) text += static_cast<char>('0' + rng() % 10);
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    const Natural a = Natural::FromDigits(digits(1 + rng() % 120));
    const Natural b = Natural::FromDigits(digits(1 + rng() % 60));
    Natural q, r;
    Natural::Divide(a, b, q, r);
    ASSERT_LT(Compare(r, b), 0) << a.Digits() << " / " << b.Digits();
    ASSERT_EQ((q * b + r).Digits(), a.Digits()) << a.Digits() << " / " << b.Digits();
  }
  // A guess one too large, which the last step corrects by adding back.
  Natural q, r;
  Natural::Divide(Natural::FromDigits("4000000000000000000000000000"), Natural::FromDigits("2000000000000000000000000001"),
                  q, r);
  EXPECT_EQ(q.Digits(), "1");
  EXPECT_EQ(r.Digits(), "1999999999999999999999999999");
}

TEST(ExpressionReference, GivesTheKnownValues) {
  const std::string thirds(200, '3');
  struct Known {
    std::string line;
    std::string value;
  };
  const Known cases[] = {
      {"-(3-5)", "2"},
      {"-(-(-(2)))", "-2"},
      {"10*-(3-5)", "20"},
      {"1+-2*-3", "7"},
      {"58+-12.42*(-88)", "1150.96"},
      {"6/-(1-3)", "3"},
      {"2^-(1-3)", "4"},
      {"-SGN(-2)", "1"},
      {"(-(3-5))%", "0.02"},
      {"-.0", "0"},
      {"-(-.000)", "0"},
      {"2--3", "5"},
      {"2*-3+1", "-5"},
      {"1--2*3", "7"},
      {"-5-5", "-10"},
      {"-2^2", "4"},
      {"3-2^2", "-1"},
      {"2^3^2", "64"},
      {"-50%", "-0.5"},
      {"10%%", "0.001"},
      {"200*50%", "100"},
      {"1/3", "0." + thirds},
      {"-1/3", "-0." + thirds},
      {"1/3*3", "1"},  // 0.33…34 (203 places) times 3, then cut
      {"2/3", "0." + std::string(200, '6')},
      {"1/8", "0.125"},
      {"0/5", "0"},
      {"0/0", Ansi(u8"错误：除数不能为零")},
      {"---2", "-2"},
      {"INT(-2.5)", "-3"},
      {"FIX(-2.5)", "-2"},
      {"ABS(1/3)", "0.3333333333333333"},
      {"PJS(1,-2,4)", "1"},
      {"PJS(-(1),(2-4))", "-1.5"},
      {"2*PI", "6.283185307179586476925286766559"},
      {"-E", "-2.718282"},
      {"Ssa(-3,4)", "-6"},
      {"Neg(-3)", "3"},
      {"Sq(-3)", "9"},
      {"Dbl(-3)", "-6"},
      {"Stx(1,2,3)", "4.5"},
      {"0.5^-3", "8"},
      {"0^0", "0"},
      {"-0^0", "0"},
      {"-.0^-2", "0"},
      {"3*-(1-1)^0", "0"},
      {"5--0^0", "5"},
      {"2*-0^-1", "0"},
      {"2^-(1-1)", "1"},
      {"(1-3)^3", "-8"},
      {"1/0", Ansi(u8"错误：除数不能为零")},
      {"2*(1/(1-1))", Ansi(u8"错误：除数不能为零")},
  };
  for (const Known& known : cases) {
    SCOPED_TRACE(known.line);
    const reference::Answer answer = Reference(known.line);
    EXPECT_TRUE(answer.supported);
    EXPECT_EQ(answer.text, known.value);
  }
  // Outside the domain: an inexact power, a call or a constant as a power's
  // operand, a constant before "%", a function the reference does not know.
  for (const char* line : {"3^-1", "SGN(2)^2", "PI^2", "2^PI", "PI%", "SQR(4)", "2^0.5", "1+", "(1"}) {
    EXPECT_FALSE(Reference(line).supported) << line;
  }
}

// Many seeds of generated lines: every one the reference answers must come
// out of the engine the same, typed in ASCII and in the other forms.
TEST(SignedLines, EngineAgreesWithTheReference) {
  constexpr int kSeeds = 30;
  constexpr int kLinesPerSeed = 200;
  int compared = 0;
  int failures = 0;
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    test::RandomChoices choices(seed);
    for (int made = 0; made < kLinesPerSeed; ++made) {
      const std::string line = test::MakeSignedLine(choices);
      const reference::Answer expected = Reference(line);
      if (!expected.supported) continue;
      ++compared;
      const std::string dressed = test::DressLine(line, choices);
      for (const std::string& typed : {line, dressed}) {
        const std::string got = Engine(typed);
        if (got != expected.text && ++failures <= 10) {
          ADD_FAILURE() << "seed " << seed << ": " << AnsiToUtf8(typed) << "\n  engine    " << AnsiToUtf8(got)
                        << "\n  reference " << AnsiToUtf8(expected.text);
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
  // The run compares something: most lines lie inside the reference's domain.
  EXPECT_GT(compared, kSeeds * kLinesPerSeed / 2);
}

}  // namespace
}  // namespace cb
