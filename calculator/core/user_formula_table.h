// The 200 user formulas. Their entries are read by the engine's rule
// (engine/formula_entry.h: ReadFormulaEntry, UppercaseAscii,
// FindUserFormula), so that the pad, the status text and the engine agree on
// every name; a table converts to the engine's FormulaTexts as it is.
//
// The table type and the ten defaults live in engine/default_formulas.h, where
// the engine's tools and tests reach them too.
#pragma once

#include "engine/default_formulas.h"
#include "engine/formula_entry.h"

namespace cb {

inline constexpr int kUserFormulaCount = static_cast<int>(kMaxUserFormulas);

}  // namespace cb
