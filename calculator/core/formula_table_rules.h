// Rules of the user-formula table as one dense list: how many entries are
// in use, compaction of a table read with holes, and the keys of section
// "公式" that hold it. Window-free; texts are 8-bit (code page 936).
#pragma once

#include "calculator/core/calculator_state.h"
#include "engine/formula_texts.h"

namespace cb {

// The number of used entries: from entry 0 up to the first empty one, at
// most 200. Every reader of the table stops at that first empty entry.
int CountUserFormulas(FormulaTexts formulas);

// Moves every non-empty entry down over the empty ones before it, keeping
// their order, and empties the rest. Returns the index of the first entry
// that moved, or -1 when the table was already dense (nothing changed).
int CompactUserFormulas(UserFormulaTable& table);

// Writes keys `from` up to the used count minus 1 of section "公式" with
// their entries, then "数量" with the used count, and returns that count.
// Keys at or above the count are left as they stand in the file.
int WriteUserFormulaKeys(const UserFormulaTable& table, int from, const SettingsWriter& write);

}  // namespace cb
