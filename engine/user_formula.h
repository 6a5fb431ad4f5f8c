// Step 3 of EvalExpression: one right-to-left sweep that replaces every call
// of a user formula by "(" + its expression with the arguments put in + ")",
// and the reading of a formula text "name|expression|description".
//
// Texts are 8-bit (code page 936). Nothing here throws.
#pragma once

#include <string>
#include <string_view>

#include "engine/formula_texts.h"
#include "engine/pass_outcome.h"

namespace cb {

// The fields of one formula text. The "|" separators are found character by
// character, so the trail byte of a double-byte character (億 is 83 7C) is
// never taken for one. `valid` is false for a text without "|" (it names no
// formula); the expression runs to the end when there is no second "|".
struct FormulaEntry {
  bool valid = false;
  std::string_view name;
  std::string_view expression;
};
FormulaEntry ReadFormulaEntry(std::string_view text);

// Sweeps the working text once. Returns Repeat when at least one call was
// replaced (EvalExpression then normalises and sweeps again, up to its own
// bound on repetitions and on the text's length), Continue when none was, and
// End with the error text "自定函数" + name + "的参数错误" in `text` for a
// call with too many arguments or a missing one, or End with the
// expression-too-long error when an expansion would take the text past
// kMaxExpressionBytes.
PassOutcome ExpandUserFormula(std::string& text, FormulaTexts formulas);

}  // namespace cb
