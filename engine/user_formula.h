// Step 3 of EvalExpression: one right-to-left sweep that replaces every call
// of a user formula by "(" + its expression with the arguments put in + ")",
// and the formulas as the evaluation reads them once per line.
//
// Texts are 8-bit (code page 936). Nothing here throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/formula_texts.h"
#include "engine/pass_outcome.h"

namespace cb {

// One formula's fields as its text spells them (views into the caller's
// text); the expansion compares and splices them upper-cased.
struct UserFormula {
  std::string_view name;
  std::string_view expression;
};

// The formulas of a table (ReadFormulaEntry's rule, up to the first empty
// text) and the name list the call tests use: the built-in function names,
// then each formula's upper-cased name, each followed by ",". The formulas
// cannot change during an evaluation, so EvalExpression reads them once for
// every bracket level and every sweep. The texts must outlive the list.
struct UserFormulaList {
  std::vector<UserFormula> formulas;
  std::string nameList;
};
UserFormulaList ReadUserFormulas(FormulaTexts formulas);

// The name list alone: ReadUserFormulas(formulas).nameList.
std::string BuildNameList(FormulaTexts formulas);

// Sweeps the working text once. Returns Repeat when at least one call was
// replaced (EvalExpression then normalises and sweeps again, up to its own
// bound on repetitions and on the text's length), Continue when none was, and
// End with the error text "自定函数" + name + "的参数错误" in `text` for a
// call with too many arguments or a missing one, or End with the
// expression-too-long error when an expansion would take the text past
// kMaxExpressionBytes.
PassOutcome ExpandUserFormula(std::string& text, const UserFormulaList& formulas);

}  // namespace cb
