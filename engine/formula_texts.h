// The user formulas as the engine reads them, without depending on the
// calculator's state: a view of the formula texts "name|expression|description"
// (code page 936) in table order, index 0 first. Readers stop at the first
// empty text. The caller owns the texts; they must outlive the evaluation.
// A calculator's UserFormulaTable (an array of 200 texts) converts to it as is.
#pragma once

#include <span>
#include <string>

namespace cb {

using FormulaTexts = std::span<const std::string>;

}  // namespace cb
