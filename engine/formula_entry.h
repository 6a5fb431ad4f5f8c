// Reading the user-formula texts "name|expression|description" (code page
// 936), one rule for every reader: the engine's expansion and name list, and
// the calculator's argument prompt, status text and function-name list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/formula_texts.h"

namespace cb {

// The table is read from index 0 up to the first empty text, 200 texts at
// the most.
inline constexpr std::size_t kMaxUserFormulas = 200;

// The fields of one formula text. The "|" separators are found character by
// character, so the trail byte of a double-byte character (億 is 83 7C) is
// never taken for one. `valid` is false for a text without "|" (it names no
// formula). Without a second "|" the expression runs to the end and
// `hasDescription` is false; with one, the description is all that follows
// it, further "|" included.
struct FormulaEntry {
  bool valid = false;
  bool hasDescription = false;
  std::string_view name;
  std::string_view expression;
  std::string_view description;
};
FormulaEntry ReadFormulaEntry(std::string_view text);

// The byte "a" to "z" made "A" to "Z"; every other byte as it is.
inline char UppercaseAsciiByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `text` with every byte upper-cased by UppercaseAsciiByte, as the evaluator
// upper-cases a typed line (trail bytes of double-byte characters included):
// names compare equal exactly when the engine takes them for the same name.
std::string UppercaseAscii(std::string_view text);

// Calls `visit(index, entry)` for each text of `formulas` that names a
// formula, in table order, stopping at the first empty text (or after
// kMaxUserFormulas texts) or when `visit` returns false.
template <typename Visit>
void ForEachFormulaEntry(FormulaTexts formulas, Visit visit) {
  for (std::size_t i = 0; i < formulas.size() && i < kMaxUserFormulas; ++i) {
    if (formulas[i].empty()) return;
    const FormulaEntry entry = ReadFormulaEntry(formulas[i]);
    if (entry.valid && !visit(i, entry)) return;
  }
}

// The index of the first formula whose upper-cased name equals `upperName`,
// or -1 when no formula before the first empty text has that name.
int FindUserFormula(FormulaTexts formulas, std::string_view upperName);

}  // namespace cb
