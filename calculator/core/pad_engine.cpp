/*
 * Adapts the expression engine to the pad; the evaluator holds the formula table by reference, so
 * the table must outlive it.
 */
#include "calculator/core/pad_engine.h"

#include "engine/eval_expression.h"

namespace cb {

PadEvaluator EngineEvaluator(const UserFormulaTable& formulas) {
  return [&formulas](const std::string& line) {
    EvalResult result = EvalExpression(line, FormulaTexts(formulas));
    return PadEvaluation{std::move(result.text), result.kind};
  };
}

}  // namespace cb
