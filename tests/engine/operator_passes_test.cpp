/*
 * Checks the passes that rewrite an expression text one operator at a time, and the helpers that
 * find names and operands for them. Small tables pin the helpers down first; then a plain second
 * implementation, which searches the text again after each replacement, serves as the yardstick.
 * Random and long inputs go through both, and the outcome and the final text must agree. Both
 * sides share the operand reader and the decimal arithmetic, so the comparison tests the order and
 * placing of replacements, not the sums themselves. Positions given to the helpers count from 1,
 * while splice offsets count from 0.
 */
#include "engine/operator_passes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/character_lists.h"
#include "engine/decimal_arithmetic.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/function_pass.h"
#include "engine/signs.h"
#include "engine/user_formula.h"

namespace cb {
namespace {

const std::string kNames = BuildNameList({});

TEST(IsStandaloneName, NeedsOperatorsOrAFunctionNameAround) {
  EXPECT_TRUE(IsStandaloneName("PI", 1, 2, kNames));
  EXPECT_TRUE(IsStandaloneName("2*PI", 3, 2, kNames));
  EXPECT_TRUE(IsStandaloneName("PI+1", 1, 2, kNames));
  EXPECT_FALSE(IsStandaloneName("PI2", 1, 2, kNames));
  EXPECT_FALSE(IsStandaloneName("2PI", 2, 2, kNames));
  EXPECT_FALSE(IsStandaloneName("EXP", 1, 1, kNames));
  // Three bytes ending one before the byte in front of the name.
  EXPECT_TRUE(IsStandaloneName("HEF1E", 5, 1, kNames));
  // Here the name would be the "1", with "F" in front of it, so the three bytes before that are
  // not "HEF". For the "E" at 5 they are, which makes it stand alone by this test; the constants
  // pass therefore has to leave out hexadecimal arguments itself.
  EXPECT_FALSE(IsStandaloneName("HEF1E", 4, 1, kNames));
}

TEST(BuildNameList, AddsUserFormulaNamesUpToTheFirstEmptyEntry) {
  // A name is the part before the first "|", put in upper case. "noname" has no bar and adds
  // nothing, and the empty entry ends the table, so "Late" is not reached.
  const std::string formulas[] = {"Ssa|a*b/2|x", "noname", "Ab|a+1", "", "Late|1"};
  EXPECT_EQ(BuildNameList(formulas),
            "SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,"
            "BYT,BYF,SSA,AB,");
}

TEST(IsOperatorOperand, NeedsOperandCharactersOnBothSides) {
  EXPECT_TRUE(IsOperatorOperand("1+2", 2, 1));
  // A "-" counts as an operand character on the left, so this passes although GetOperands then
  // reads an empty left operand at the same place.
  EXPECT_TRUE(IsOperatorOperand("2-*3", 3, 1));
  EXPECT_TRUE(IsOperatorOperand("(+.", 2, 1));
  EXPECT_FALSE(IsOperatorOperand("+2", 1, 1));
  EXPECT_FALSE(IsOperatorOperand("2+", 2, 1));
  EXPECT_FALSE(IsOperatorOperand("A+2", 2, 1));
  EXPECT_FALSE(IsOperatorOperand("2+A", 2, 1));
  // Group apostrophes beside the operator belong to the operands.
  EXPECT_TRUE(IsOperatorOperand("1'000'*2", 7, 1));
  EXPECT_TRUE(IsOperatorOperand("1*'2", 2, 1));
  EXPECT_FALSE(IsOperatorOperand("'*2", 2, 1));
  // Apostrophes are stepped over in search of an operand character, and behind these two the text
  // ends.
  EXPECT_FALSE(IsOperatorOperand("2*''", 2, 1));
}

struct OperandCase {
  std::string text;
  std::size_t position;
  std::string left, right;
};

// Operands keep their blanks, commas and apostrophes, because their lengths tell how much of the
// text a value replaces. A second point ends an operand: "1.2.3" before the operator gives "2.3",
// and "4.5.6" after it gives "4.5".
TEST(GetOperands, ReadsOperandsAsTheyStand) {
  const OperandCase cases[] = {
      {"1+2", 2, "1", "2"},
      {"-5-5", 3, "-5", "5"},
      {"2--3", 2, "2", "-3"},
      {"2-*3", 3, "", "3"},
      {"5,-3+1", 5, "-3", "1"},  // a sign opening a value of a list ends the operand
      {"1,234.5+1", 8, "1,234.5", "1"},
      {"1.2.3+4.5.6", 6, "2.3", "4.5"},
      {"A12*3B", 4, "12", "3"},
      {"1 2'3*4", 6, "1 2'3", "4"},
      {"3-2-1", 4, "2", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Operands operands = GetOperands(c.text, c.position);
    EXPECT_EQ(operands.left, c.left);
    EXPECT_EQ(operands.right, c.right);
  }
}

// Lower-case "e" must stay, or the exponent of a number such as 1e+020 would be taken for the
// constant.
TEST(ReplaceConstants, ReplacesStandaloneUpperCaseNamesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"PI", "3.1415926535897932384626433832795"},
      {"E", "2.718282"},
      {"E+E", "2.718282+2.718282"},
      {"PI2", "PI2"},
      {"PIE", "PIE"},
      {"EXP", "EXP"},
      {"1e+020", "1e+020"},
      // An E of a hexadecimal argument is a digit.
      {"HEF1E", "HEF1E"},
      {"HEFEE+E", "HEFEE+2.718282"},
      {"E-HEF1E-E*HEF2E", "2.718282-HEF1E-2.718282*HEF2E"},
      {"2HEF1E", "2HEF12.718282"},  // no call: a digit before HEF
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    std::string text = in;
    EXPECT_EQ(ReplaceConstants(text, kNames), PassOutcome::Continue);
    EXPECT_EQ(text, out);
  }
}

TEST(EvaluateBrackets, PassesInnerErrorsOnAndMarksTextResults) {
  auto echo = [](std::string_view inside) { return EvalResult{"[" + std::string(inside) + "]", EvalKind::Text}; };
  std::string text = "(a)";
  bool holdsText = false;
  EXPECT_EQ(EvaluateBrackets(text, echo, holdsText), PassOutcome::Continue);
  EXPECT_EQ(text, "[a]");
  EXPECT_TRUE(holdsText);

  // The flag is still true from the call before, so this also shows that the pass resets it. Text
  // is marked only when the bracket's result is the whole text; here a "1" stands in front.
  text = "1(a)";
  EXPECT_EQ(EvaluateBrackets(text, echo, holdsText), PassOutcome::Continue);
  EXPECT_EQ(text, "1[a]");
  EXPECT_FALSE(holdsText);

  // The first ")" closes the bracket, and the unmatched one stays in the text.
  text = "(a)b)";
  EXPECT_EQ(EvaluateBrackets(text, echo, holdsText), PassOutcome::Continue);
  EXPECT_EQ(text, "[a]b)");
}

// The passes rewritten in place, as the plainest reading of them: each
// operator searched from the start of the whole text, the text rebuilt around
// each value. The passes build their text in one sweep instead and must give
// exactly these texts and outcomes.
struct Reference {
  std::string text;
  PassOutcome outcome = PassOutcome::Continue;

  // Ending replaces the whole text by the result or error and records the outcome, so a caller
  // whose Splice failed only has to return `outcome`.
  PassOutcome End(std::string_view result) {
    text.assign(result);
    return outcome = PassOutcome::End;
  }
  PassOutcome End(EngineError error) { return End(EngineErrorText(error)); }
  bool Splice(std::size_t start, std::size_t count, std::string_view value) {
    // A negative value takes the place of a sign right before it.
    if (start > 0 && !value.empty() && value[0] == '-' && IsSignAt(text, start - 1)) {
      // Both minus signs go, since they cancel: a sign followed by the value -6 leaves 6.
      --start;
      ++count;
      value.remove_prefix(1);
    }
    // The length is checked before the text changes, and a text of exactly the bound is still
    // accepted. Subtracting first cannot wrap, as the replaced span lies within the text.
    if (text.size() - count + value.size() > kMaxExpressionBytes) {
      End(EngineError::ExpressionTooLong);
      return false;
    }
    text.replace(start, count, value);
    return true;
  }
  // Position from 1 of the first operator `c`, 0 when none; a "-" first or
  // after "," is a sign.
  std::size_t First(char c) const {
    // Starting at 1 for "-" skips a leading sign and also keeps text[at - 1] in range.
    for (std::size_t at = text.find(c, c == '-' ? 1 : 0); at != std::string::npos; at = text.find(c, at + 1)) {
      if (c != '-' || text[at - 1] != ',') return at + 1;
    }
    return 0;
  }
  static std::string Clean(std::string_view operand) {
    std::string t(operand);
    return CleanNumber(t);
  }

  // "+"/"-" or "*"/"/".
  PassOutcome Pair(char first, char second) {
    const bool sums = first == '+';
    // Each value shifts what follows it, so both searches start again. The leftmost operator of
    // the pair goes first, which gives them equal rank: "8/2*4" becomes "4*4", then "16".
    for (;;) {
      const std::size_t a = First(first);
      const std::size_t b = First(second);
      if (a == 0 && b == 0) return outcome;
      const bool isFirst = b == 0 || (a != 0 && a < b);
      const std::size_t p = isFirst ? a : b;
      if (!IsOperatorOperand(text, p, 1)) {
        return End(sums ? (isFirst ? EngineError::AddOperand : EngineError::SubtractOperand)
                        : (isFirst ? EngineError::MultiplyOperand : EngineError::DivideOperand));
      }
      const Operands o = GetOperands(text, p);
      const std::string l = Clean(o.left);
      const std::string r = Clean(o.right);
      const std::string v = sums ? (isFirst ? DecimalAdd(l, r) : DecimalSubtract(l, r))
                                 : (isFirst ? DecimalMultiply(l, r) : DecimalDivide(l, r));
      if (IsErrorText(v)) return End(v);
      // In "1+12*3" p is 5 and the left operand has 2 bytes, so the splice starts at 4 - 2 = 2 and
      // covers 2 + 1 + 1 = 4 bytes: "1+36".
      if (!Splice(p - 1 - o.left.size(), o.left.size() + 1 + o.right.size(), v)) return outcome;
    }
  }

  PassOutcome Powers() {
    // The leftmost "^" goes first, so "2^3^2" is worked out as (2^3)^2.
    for (std::size_t p = First('^'); p != 0; p = First('^')) {
      if (!IsOperatorOperand(text, p, 1)) return End(EngineError::PowerOperand);
      const Operands o = GetOperands(text, p);
      std::string v = DecimalPower(Clean(o.left), Clean(o.right));
      // A value with "e+" is no error, yet it ends the pass too and becomes the whole result,
      // dropping the rest of the line.
      if (IsErrorText(v) || v.find("e+") != std::string::npos) return End(v);
      if (v.find('#') != std::string::npos) {
        return End(v.find("INF") != std::string::npos ? EngineError::PowerExponentTooLong
                                                      : EngineError::PowerNotANumber);
      }
      // No "e+" can be left here, so only another form of exponent remains to be written out.
      ExpandExponent(v);
      if (!Splice(p - 1 - o.left.size(), o.left.size() + 1 + o.right.size(), v)) return outcome;
    }
    return outcome;
  }

  PassOutcome Percent() {
    for (std::size_t p = First('%'); p != 0; p = First('%')) {
      if (!InOperandList(static_cast<unsigned char>(text[0]))) return End(EngineError::DivideOperand);
      const Operands o = GetOperands(text, p);
      // There is no right operand, so only the left one and the "%" are replaced. "50%%" becomes
      // "0.5%", then "0.005".
      if (!Splice(p - 1 - o.left.size(), o.left.size() + 1, DecimalDivide(Clean(o.left), "100"))) return outcome;
    }
    return outcome;
  }

  PassOutcome Constants(std::string_view names) {
    for (std::size_t at = text.find("PI"); at != std::string::npos; at = text.find("PI", at + 1)) {
      if (IsStandaloneName(text, at + 1, 2, names) && !Splice(at, 2, "3.1415926535897932384626433832795")) {
        return outcome;
      }
    }
    for (std::size_t at = text.find('E'); at != std::string::npos; at = text.find('E', at + 1)) {
      bool inHexArgument = false;
      // The spans are found anew for each "E", because a replacement moves them: the first "E" of
      // "E+HEF1E" grows from 1 byte to 8 and pushes the argument 7 bytes on.
      for (const HexArgumentSpan& span : FindHexArguments(text, names)) {
        inHexArgument = inHexArgument || (span.begin <= at && at < span.end);
      }
      if (inHexArgument || !IsStandaloneName(text, at + 1, 1, names)) continue;
      if (!Splice(at, 1, "2.718282")) return outcome;
    }
    return outcome;
  }
};

// Texts made mostly of what the passes act on: digits, points, separators,
// signs, every operator, the constants' letters and a hexadecimal call. No
// "(": the brackets pass leaves none, and "(-1" would subtract forever.
std::string RandomText(std::mt19937& rng, std::size_t maxPieces) {
  // "-" and "+" are listed twice to be drawn twice as often, which makes runs of signs more
  // likely. Single letters can also join into names, as "P" and "I" do.
  static const std::vector<std::string> pieces = {"1",  "2", "3", "7", "0",   "25", "100", ".", ".5",  ",",
                                                  "'",  " ", "-", "-", "+",   "+",  "*",   "/", "^",   "%",
                                                  "PI", "E", "P", "I", "HEF", "1E", "A",   "e", "9999"};
  std::uniform_int_distribution<std::size_t> count(0, maxPieces);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string text;
  for (std::size_t n = count(rng); n > 0; --n) text += pieces[pick(rng)];
  return text;
}

struct PassUnderTest {
  const char* name;
  PassOutcome (*run)(std::string&);
  PassOutcome (*reference)(Reference&);
};

// The lambdas capture nothing, so they convert to plain function pointers. ReplaceConstants needs
// one because it also takes the name list.
const PassUnderTest kSweptPasses[] = {
    {"sums", EvaluateSums, [](Reference& r) { return r.Pair('+', '-'); }},
    {"products", EvaluateProducts, [](Reference& r) { return r.Pair('*', '/'); }},
    {"powers", EvaluatePowers, [](Reference& r) { return r.Powers(); }},
    {"percent", EvaluatePercent, [](Reference& r) { return r.Percent(); }},
    {"constants", [](std::string& t) { return ReplaceConstants(t, kNames); },
     [](Reference& r) { return r.Constants(kNames); }},
};

void ExpectSameAsInPlace(const PassUnderTest& pass, const std::string& input) {
  Reference reference{input};
  const PassOutcome expected = pass.reference(reference);
  std::string text = input;
  const PassOutcome outcome = pass.run(text);
  EXPECT_EQ(outcome, expected) << pass.name << " of \"" << input << "\"";
  EXPECT_EQ(text, reference.text) << pass.name << " of \"" << input << "\"";
}

TEST(OperatorPasses, GiveTheTextsOfTheRewriteInPlace) {
  // The fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 rng(20261212);
  for (int round = 0; round < 10000; ++round) {
    // Short texts and texts of a few hundred bytes, which the passes sweep.
    const std::string input = RandomText(rng, round % 3 == 0 ? 8 : round % 3 == 1 ? 40 : 160);
    for (const PassUnderTest& pass : kSweptPasses) ExpectSameAsInPlace(pass, input);
    // Stops after the first input that fails, once all the passes have reported on it, instead of
    // flooding the log.
    if (HasFailure()) return;
  }
}

// Long lines: many splices, values longer and shorter than what they
// replace, and the bound of the working text reached in the middle.
TEST(OperatorPasses, GiveTheTextsOfTheRewriteInPlaceOnLongLines) {
  const auto repeat = [](std::string_view first, std::string_view term, int count) {
    std::string line(first);
    for (int i = 0; i < count; ++i) line += term;
    return line;
  };
  struct LongLine {
    std::string text;
    const char* endsIn;  // the pass whose text passes the bound
  };
  // The third line has 64,161 bytes before its forty "1/3" turn into long fractions. In the
  // seventh each "PI" grows from 2 bytes to 33, taking 6,302 bytes towards 71,433.
  const LongLine lines[] = {
      {repeat("1", "+1.5-1.5", 500), nullptr},
      {repeat("1", "*2/2", 500), nullptr},
      {repeat("1", "+1/3", 40) + repeat("", "+1", 32000), "products"},
      {repeat("1", "^1", 500), nullptr},
      {repeat("1%", "+50%", 500), nullptr},
      {repeat("-1", "-1,-2+3", 300), nullptr},
      {repeat("PI", "-PI", 2100), "constants"},
      {repeat("E", "*E+HEF1E", 150), nullptr},
      {repeat("1.2.3", "+4.5.6", 500), nullptr},
      {repeat("1'000", "*'2", 500), nullptr},
  };
  for (const LongLine& line : lines) {
    for (const PassUnderTest& pass : kSweptPasses) {
      std::string text = line.text;
      // The error text is compared as well, because a pass also returns End for other errors.
      const bool ends = pass.run(text) == PassOutcome::End && text == EngineErrorText(EngineError::ExpressionTooLong);
      EXPECT_EQ(ends, line.endsIn != nullptr && std::string_view(line.endsIn) == pass.name) << pass.name;
      ExpectSameAsInPlace(pass, line.text);
    }
  }
}

}  // namespace
}  // namespace cb
