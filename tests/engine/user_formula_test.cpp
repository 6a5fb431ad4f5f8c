// User formula expansion: one sweep of ExpandUserFormula over working texts
// (upper-cased and normalised).
#include "engine/user_formula.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/core/code_page.h"
#include "engine/engine_errors.h"

namespace cb {
namespace {

// The cast changes the type and not the bytes, since char8_t and char are distinct types.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Each record is name, body and description, split by bars. In the body a is the first argument, b
// the second, and so on to z, which Many uses to reach the 26th. The empty entry ends the list.
const std::array<std::string, 6> kFormulas = {"Ssa|a*b/2|desc",      "Stx|(a+b)*c/2|desc", "Ab|a+1|desc",
                                              "Dbl|Ssa(a,2)*2|desc", "Many|a+z|",          ""};

// One sweep: the text going in, the outcome, and the text left behind. Repeat means something was
// replaced and another sweep is due, Continue that the text stayed as it was.
struct Case {
  const char* text;
  PassOutcome outcome;
  const char8_t* result;
};

// The inserted body gets its own parentheses, so that 2*SSA(3,4) becomes 2*(3*4/2) and the
// operators around the call see one value. The arguments go in as typed without any: -3 and 4 give
// (-3*4/2).
TEST(ExpandUserFormula, ReplacesEachCallInOneSweep) {
  const Case cases[] = {
      {"SSA(3,4)", PassOutcome::Repeat, u8"(3*4/2)"},
      {"SSA3,4", PassOutcome::Repeat, u8"(3*4/2)"},
      {"2*SSA(3,4)", PassOutcome::Repeat, u8"2*(3*4/2)"},
      {"SSA(3,4)+SSA(1,2)", PassOutcome::Repeat, u8"(3*4/2)+(1*2/2)"},
      {"STX(1,2,3)", PassOutcome::Repeat, u8"((1+2)*3/2)"},
      {"2*(1+1)+SSA(3,4)", PassOutcome::Repeat, u8"2*(1+1)+(3*4/2)"},
      {"AB(5)", PassOutcome::Repeat, u8"(5+1)"},
      {"DBL(3)", PassOutcome::Repeat, u8"(SSA(3,2)*2)"},  // the next sweep expands SSA
      {"SSA(1,2,3)", PassOutcome::Repeat, u8"(1*2/2)"},   // the third argument is ignored
      {"SSA(3,4,)", PassOutcome::Repeat, u8"(3*4/2)"},
      {"SSA(-3,4)", PassOutcome::Repeat, u8"(-3*4/2)"},
      {"SSA(1.5,2)", PassOutcome::Repeat, u8"(1.5*2/2)"},
      {"SSA(1.5,2.5)", PassOutcome::Repeat, u8"(1.5*2.5/2)"},  // a point per value
      {"SSA(1,000,2)", PassOutcome::Repeat, u8"(1*000/2)"},
      {"SSA(3,4", PassOutcome::Repeat, u8"(3*4/2)"},  // no partner: only "(" goes
      {"(SSA(3,4))", PassOutcome::Repeat, u8"((3*4/2))"},
      {"2SSA(3,4)", PassOutcome::Continue, u8"2SSA(3,4)"},  // a digit before: no call
      {"SSB(3,4)", PassOutcome::Continue, u8"SSB(3,4)"},
      {"1+2", PassOutcome::Continue, u8"1+2"},
      {"", PassOutcome::Continue, u8""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The sweep rewrites the string it is given, so each case works on its own copy.
    std::string text = c.text;
    EXPECT_EQ(ExpandUserFormula(text, ReadUserFormulas(kFormulas)), c.outcome);
    EXPECT_EQ(text, Utf8(c.result));
  }
}

// An error replaces the whole text, including the "1+" in front of a call, and names the formula
// as the list spells it, not in the upper case of the input. An argument has to be a plain number:
// 1+2 is refused here.
TEST(ExpandUserFormula, MissingOrSurplusArgumentsEndWithTheFormulasError) {
  const char* cases[] = {"SSA(1)", "SSA(1,,2)", "SSA", "SSA*2", "SSA(1+2,3)", "1+SSA(1)"};
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::string text = c;
    EXPECT_EQ(ExpandUserFormula(text, ReadUserFormulas(kFormulas)), PassOutcome::End);
    EXPECT_EQ(AnsiToUtf8(text), Utf8(u8"自定函数Ssa的参数错误"));
  }
  // The upper limit of the alphabet: a takes the first value and z the 26th, which gives (1+26).
  std::string many = "MANY(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26)";
  EXPECT_EQ(ExpandUserFormula(many, ReadUserFormulas(kFormulas)), PassOutcome::Repeat);
  EXPECT_EQ(many, "(1+26)");
  // A 27th value has no letter left to stand for it and ends the expansion, unlike the surplus
  // third value of SSA, which is dropped.
  std::string too_many = "MANY(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27)";
  EXPECT_EQ(ExpandUserFormula(too_many, ReadUserFormulas(kFormulas)), PassOutcome::End);
  EXPECT_EQ(AnsiToUtf8(too_many), Utf8(u8"自定函数Many的参数错误"));
}

// The body repeats its argument seven times, so 10000 digits would grow to 70008 characters. The
// sweep gives up and leaves the error text, while 9000 digits still expand.
TEST(ExpandUserFormula, EndsBeforeTheTextOutgrowsItsBound) {
  const std::array<std::string, 2> formulas = {"Big|a+a+a+a+a+a+a|", ""};
  std::string text = "BIG(" + std::string(10000, '7') + ")";
  EXPECT_EQ(ExpandUserFormula(text, ReadUserFormulas(formulas)), PassOutcome::End);
  EXPECT_EQ(text, EngineErrorText(EngineError::ExpressionTooLong));
  std::string fits = "BIG(" + std::string(9000, '7') + ")";
  EXPECT_EQ(ExpandUserFormula(fits, ReadUserFormulas(formulas)), PassOutcome::Repeat);
  // Seven copies of the digits, six plus signs and the two parentheses: 63008 characters.
  EXPECT_EQ(fits.size(), 7 * 9000 + 6 + 2u);
}

// The gap in the second place hides Late. If the list were read past it, LATE would count as a
// call and the text would change.
TEST(ExpandUserFormula, StopsAtTheFirstEmptyEntry) {
  const std::array<std::string, 3> formulas = {"Ssa|a*b/2|", "", "Late|1|"};
  std::string text = "LATE";
  EXPECT_EQ(ExpandUserFormula(text, ReadUserFormulas(formulas)), PassOutcome::Continue);
  EXPECT_EQ(text, "LATE");
}

// The letters of sqr and pi stay untouched because they have letters beside them. Taken as
// parameters, p and i would ask for the 16th and 9th arguments, and the call has two. The body
// also comes out in upper case.
TEST(ExpandUserFormula, OnlyStandaloneLettersAreParameters) {
  const std::array<std::string, 2> formulas = {"Sq|sqr(a)+pi*b|", ""};
  std::string text = "SQ(16,2)";
  EXPECT_EQ(ExpandUserFormula(text, ReadUserFormulas(formulas)), PassOutcome::Repeat);
  EXPECT_EQ(text, "(SQR(16)+PI*2)");
}

}  // namespace
}  // namespace cb
