#include "engine/function_pass.h"

namespace cb {

// Pass-through until the built-in functions are evaluated: no call is replaced.
PassOutcome EvaluateFunctions(std::string& text, FormulaTexts formulas, bool& holdsTextResult) {
  (void)text;
  (void)formulas;
  (void)holdsTextResult;
  return PassOutcome::Continue;
}

}  // namespace cb
