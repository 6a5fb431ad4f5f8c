/*
 * Keeps the formula table free of holes and writes it to the settings. CountUserFormulas stops at
 * the first hole, so a table read with holes needs CompactUserFormulas before
 * WriteUserFormulaKeys, or later entries are not written.
 */
#include "calculator/core/formula_table_rules.h"

#include <string>

#include "common/core/code_page.h"

namespace cb {

int CountUserFormulas(FormulaTexts formulas) {
  int count = 0;
  while (count < kUserFormulaCount && static_cast<std::size_t>(count) < formulas.size() &&
         !formulas[static_cast<std::size_t>(count)].empty())
    ++count;
  return count;
}

int CompactUserFormulas(UserFormulaTable& table) {
  int firstMoved = -1;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].empty()) continue;
    if (i != kept) {
      if (firstMoved < 0) firstMoved = static_cast<int>(kept);
      table[kept] = std::move(table[i]);
      // A moved-from string has unspecified content, and the count depends on vacated entries
      // being empty. For "a", "", "b" the result is "a", "b", "" and 1 is returned.
      table[i].clear();
    }
    ++kept;
  }
  return firstMoved;
}

int WriteUserFormulaKeys(const UserFormulaTable& table, int from, const SettingsWriter& write) {
  namespace k = setting_keys;
  const int count = CountUserFormulas(table);
  for (int p = from < 0 ? 0 : from; p < count; ++p)
    write(k::kFormulaSection, std::to_wstring(p), AnsiToWide(table[static_cast<std::size_t>(p)]));
  write(k::kFormulaSection, k::kFormulaCount, std::to_wstring(count));
  return count;
}

}  // namespace cb
