#include "engine/operator_passes.h"

#include <gtest/gtest.h>

#include <string>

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
  EXPECT_FALSE(IsStandaloneName("HEF1E", 4, 1, kNames));
}

TEST(BuildNameList, AddsUserFormulaNamesUpToTheFirstEmptyEntry) {
  const std::string formulas[] = {"Ssa|a*b/2|x", "noname", "Ab|a+1", "", "Late|1"};
  EXPECT_EQ(BuildNameList(formulas),
            "SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,"
            "BYT,BYF,SSA,AB,");
}

TEST(IsOperatorOperand, NeedsOperandCharactersOnBothSides) {
  EXPECT_TRUE(IsOperatorOperand("1+2", 2, 1));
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
  EXPECT_FALSE(IsOperatorOperand("2*''", 2, 1));
}

struct OperandCase {
  std::string text;
  std::size_t position;
  std::string left, right;
};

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

  text = "1(a)";
  EXPECT_EQ(EvaluateBrackets(text, echo, holdsText), PassOutcome::Continue);
  EXPECT_EQ(text, "1[a]");
  EXPECT_FALSE(holdsText);

  text = "(a)b)";
  EXPECT_EQ(EvaluateBrackets(text, echo, holdsText), PassOutcome::Continue);
  EXPECT_EQ(text, "[a]b)");
}

}  // namespace
}  // namespace cb
