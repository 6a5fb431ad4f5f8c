// What one pass of EvalExpression tells the evaluation after it has run on the
// working text.
#pragma once

namespace cb {

enum class PassOutcome {
  Continue,  // go on with the next step; the working text holds the rewritten text
  Repeat,    // ExpandUserFormula only: it replaced at least one call, so the
             // text is normalised and swept again
  End,       // the working text now holds this level's result (an error text);
             // no later step runs
};

}  // namespace cb
