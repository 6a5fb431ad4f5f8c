// The pad's evaluator over the expression engine.
#pragma once

#include "calculator/core/pad_model.h"

namespace cb {

// Evaluates a line with EvalExpression and the user formulas of `formulas`,
// read at each call (the table belongs to the GUI thread, where the pad
// runs); the result keeps the kind the engine gave it.
PadEvaluator EngineEvaluator(const UserFormulaTable& formulas);

}  // namespace cb
