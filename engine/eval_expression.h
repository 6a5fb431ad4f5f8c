// The entry of the expression engine: one line of text in, one result out.
#pragma once

#include <string>
#include <string_view>

#include "engine/eval_result.h"
#include "engine/formula_texts.h"

namespace cb {

// Evaluates `text` (code page 936, any bytes, possibly empty) through the
// eleven steps: upper-casing, normalisation, user formulas (repeated while a
// sweep expands a call), brackets (each pair one nested evaluation),
// constants, powers, built-in functions, percent, products, sums and the
// finish (fraction cut to 200 digits, TrimNumber, blanks trimmed).
//
// `formulas` are the user formulas ("name|expression|description"), read
// from index 0 up to the first empty text; the engine keeps no reference to
// them after the call. The result carries its kind: Error texts contain
// "错误" (the first error passes unchanged up every bracket level), Overflow
// texts contain "e+". Bracket nesting past kMaxBracketDepth, a working text
// past kMaxExpressionBytes and formulas expanding past kMaxFormulaSweeps end
// in Error too. Keeps no state, takes no lock, never throws.
EvalResult EvalExpression(std::string_view text, FormulaTexts formulas = {});

// Step 1: every byte "a" to "z" becomes "A" to "Z" in place; other bytes stay.
void UppercaseExpression(std::string& text);

// Step 11, in place: blanks are trimmed at both ends; then a text that is
// one plain number (an optional "-", digits and at most one ".") is cut to
// 200 characters after its point (no rounding) and goes through TrimNumber,
// a negative zero ("-0") becoming "0". Any other text (a list such as
// "1.5,20", a solver's answer) keeps every character.
void FinishResult(std::string& text);

}  // namespace cb
