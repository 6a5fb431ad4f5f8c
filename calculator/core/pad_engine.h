// The pad's evaluator over the expression engine.
#pragma once

#include "calculator/core/pad_model.h"

namespace cb {

// Evaluates a line with EvalExpression and the user formulas of `formulas`,
// read at each call (the table belongs to the GUI thread, where the pad
// runs); a result counts as a number only when the engine says so.
PadEvaluator EngineEvaluator(const UserFormulaTable& formulas);

}  // namespace cb
