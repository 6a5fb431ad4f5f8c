#include "engine/user_formula.h"

namespace cb {

// Pass-through until user formulas are expanded: no call is replaced.
PassOutcome ExpandUserFormula(std::string& text, FormulaTexts formulas) {
  (void)text;
  (void)formulas;
  return PassOutcome::Continue;
}

}  // namespace cb
