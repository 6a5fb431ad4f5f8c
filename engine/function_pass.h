// Step 7 of EvalExpression: one right-to-left sweep that evaluates every call
// of the 24 built-in functions.
#pragma once

#include <string>

#include "engine/formula_texts.h"
#include "engine/pass_outcome.h"

namespace cb {

// Sweeps the working text once, replacing each call by its value. `formulas`
// extends the name list that recognises calls written right after another
// name. Returns Continue, or End with a named function's error text in `text`.
// Sets `holdsTextResult` to true when it splices in a named function's result
// that is a text rather than a number (a date, base digits, the solver's list),
// so that EvalExpression can report that kind when nothing later changes the
// text; leaves it alone otherwise.
PassOutcome EvaluateFunctions(std::string& text, FormulaTexts formulas, bool& holdsTextResult);

}  // namespace cb
