// Reading formula texts: the fields of one entry, the upper-casing names
// compare by, and the lookup of a name in a table.
#include "engine/formula_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/code_page.h"

namespace cb {
namespace {

TEST(ReadFormulaEntry, SplitsAtBarsThatAreWholeCharacters) {
  // 億 is 83 7C in code page 936: its trail byte equals "|" and is no separator.
  const std::string entry = "Yi|a*100000000|" + Utf8ToAnsi(reinterpret_cast<const char*>(u8"一億"));
  const FormulaEntry f = ReadFormulaEntry(entry);
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.name, "Yi");
  EXPECT_EQ(f.expression, "a*100000000");
  const std::string chinese_name = Utf8ToAnsi(reinterpret_cast<const char*>(u8"億倍|a*2|x"));
  const FormulaEntry g = ReadFormulaEntry(chinese_name);
  ASSERT_TRUE(g.valid);
  EXPECT_EQ(g.name, Utf8ToAnsi(reinterpret_cast<const char*>(u8"億倍")));
  EXPECT_EQ(g.expression, "a*2");
  EXPECT_FALSE(ReadFormulaEntry("NoBar").valid);
  const FormulaEntry h = ReadFormulaEntry("N|expr");
  EXPECT_EQ(h.expression, "expr");
}

TEST(ReadFormulaEntry, KeepsTheDescriptionWithItsBars) {
  const FormulaEntry f = ReadFormulaEntry("Ssa|a*b/2|area|of a triangle");
  EXPECT_TRUE(f.hasDescription);
  EXPECT_EQ(f.description, "area|of a triangle");
  EXPECT_FALSE(ReadFormulaEntry("N|expr").hasDescription);
  EXPECT_TRUE(ReadFormulaEntry("N|expr|").hasDescription);
}

TEST(UppercaseAscii, ChangesEveryByteAToZAsTheEvaluatorDoes) {
  // The trail byte 0x61 of the double-byte character 81 61 is upper-cased
  // too: the evaluator's first step treats typed text byte by byte, so names
  // must compare the same way.
  EXPECT_EQ(UppercaseAscii("ssa\x81\x61z"), "SSA\x81\x41Z");
}

TEST(FindUserFormula, FindsTheFirstMatchBeforeTheFirstEmptyText) {
  const std::vector<std::string> formulas = {"noname", "Ssa|a*b/2|", "sSA|a|", "Ab|a+1", "", "Late|1|"};
  EXPECT_EQ(FindUserFormula(formulas, "SSA"), 1);
  EXPECT_EQ(FindUserFormula(formulas, "AB"), 3);
  EXPECT_EQ(FindUserFormula(formulas, "ssa"), -1);
  EXPECT_EQ(FindUserFormula(formulas, "LATE"), -1);
  EXPECT_EQ(FindUserFormula(formulas, "NONAME"), -1);
  EXPECT_EQ(FindUserFormula({}, "SSA"), -1);
}

}  // namespace
}  // namespace cb
