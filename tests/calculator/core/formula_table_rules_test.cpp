/*
 * Checks that gaps in the user formula table are closed, both by the compacting function alone and
 * as part of loading the settings. Counting stops at the first empty entry, so a gap would hide
 * the formulas behind it. The load tests read from FakeIni, compare what was written back, and in
 * one case save through FormulaEditor and load again to show that the repaired file holds.
 */
#include "calculator/core/formula_table_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/core/formula_editor.h"
#include "calculator/core/settings_load.h"
#include "common/core/code_page.h"
#include "fake_ini.h"

namespace cb {
namespace {

using test::FakeIni;

// The result is the first index whose content changed, or -1 when nothing had to move.
TEST(CompactUserFormulas, ClosesGapsInOrder) {
  auto table = std::make_unique<UserFormulaTable>();
  EXPECT_EQ(CompactUserFormulas(*table), -1);
  (*table)[0] = "A|1|";
  (*table)[1] = "B|2|";
  EXPECT_EQ(CompactUserFormulas(*table), -1);
  (*table)[4] = "C|3|";
  (*table)[199] = "D|4|";
  // Slot 2 is empty, so the count stops there although 4 and 199 are filled.
  EXPECT_EQ(CountUserFormulas(*table), 2);
  // The entries from 4 and 199 move to 2 and 3 in their old order; 2 is the first slot changed.
  EXPECT_EQ(CompactUserFormulas(*table), 2);
  EXPECT_EQ(CountUserFormulas(*table), 4);
  EXPECT_EQ((*table)[2], "C|3|");
  EXPECT_EQ((*table)[3], "D|4|");
  EXPECT_TRUE((*table)[4].empty());
  EXPECT_TRUE((*table)[199].empty());
}

// Loads section "公式" of `ini` as the start-up does.
std::unique_ptr<CalculatorState> Load(FakeIni& ini) {
  // A new state for each call, so a second load knows nothing but what stands in the file.
  auto state = std::make_unique<CalculatorState>();
  std::vector<std::string> names;
  std::wstring separators;
  LoadSettingsValues(*state, names, separators, ini.Reader(), ini.Writer(), 96, {});
  return state;
}

TEST(FormulaTableLoad, AMissingKeyBelowTheCountLosesNoFormula) {
  FakeIni ini;
  ini.Set(L"公式", L"数量", L"5");
  // Key "2" is left out below the count of 5, which makes a gap in the middle of the table.
  for (int i : {0, 1, 3, 4}) ini.Set(L"公式", std::to_wstring(i), L"F" + std::to_wstring(i) + L"|a|x");
  auto state = Load(ini);
  EXPECT_EQ(CountUserFormulas(state->UserFormulaTable), 4);
  EXPECT_EQ(state->UserFormulaTable[2], "F3|a|x");
  // Writing starts at the first changed index: entries 0 and 1 are left alone, and the count drops
  // from 5 to 4.
  EXPECT_EQ(ini.Writes, (std::vector<FakeIni::Write>{
                            {L"公式", L"2", L"F3|a|x"}, {L"公式", L"3", L"F4|a|x"}, {L"公式", L"数量", L"4"}}));

  // A save of the first formula afterwards, then the next start: all four are there.
  std::vector<std::string> names;
  FormulaEditor editor(state->UserFormulaTable, names, ini.Writer(),
                       [](std::wstring_view, std::uint32_t) { return 1; });
  editor.Fill();
  // The boxes are unchanged, but the report alone makes an edit pending, as a save needs.
  editor.FormulaEdited(editor.Boxes());
  ASSERT_TRUE(editor.SaveFormula({L"G0", L"b", L""}));
  auto next = Load(ini);
  EXPECT_EQ(CountUserFormulas(next->UserFormulaTable), 4);
  EXPECT_EQ(next->UserFormulaTable[0], "G0|b|");
  EXPECT_EQ(next->UserFormulaTable[3], "F4|a|x");
}

TEST(FormulaTableLoad, ADenseTableIsNotWritten) {
  FakeIni ini;
  // The count is one too high, but the missing key is the last one. No entry moves, so even the
  // count is left as it is.
  ini.Set(L"公式", L"数量", L"3");
  for (int i : {0, 1}) ini.Set(L"公式", std::to_wstring(i), L"F" + std::to_wstring(i) + L"|a|x");
  auto state = Load(ini);
  EXPECT_EQ(CountUserFormulas(state->UserFormulaTable), 2);
  EXPECT_TRUE(ini.Writes.empty());
}

}  // namespace
}  // namespace cb
