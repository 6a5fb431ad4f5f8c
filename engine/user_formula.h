// Step 3 of EvalExpression: one right-to-left sweep that replaces every call
// of a user formula by "(" + its expression with the arguments put in + ")".
#pragma once

#include <string>

#include "engine/formula_texts.h"
#include "engine/pass_outcome.h"

namespace cb {

// Sweeps the working text once. Returns Repeat when at least one call was
// replaced (EvalExpression then normalises and sweeps again, up to its own
// bound on repetitions and on the text's length), Continue when none was, and
// End with the error text "自定函数" + name + "的参数错误" in `text` for a
// call with too many arguments or a missing one.
PassOutcome ExpandUserFormula(std::string& text, FormulaTexts formulas);

}  // namespace cb
