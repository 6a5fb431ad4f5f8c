// Step 2 of EvalExpression: rewrites the Chinese, full-width and other
// alternative forms of digits, operators, brackets, the point, the comma and the quote
// marks into ASCII, and deletes blanks and control characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/user_formula.h"

namespace cb {

// Rewrites the working text (code page 936) in place. Never ends the
// evaluation and has no error of its own.
void NormalizeExpression(std::string& text);

// "负" (negative) where a sign may stand (signs.h: first in the text, after
// an operator, "(", "," or a function's name) becomes the sign "-": "负3加5"
// is -3+5. One that begins the name of one of `formulas` stays, and so does
// one inside a word. Returns false, leaving the text as it was, when a "负"
// stands where only an operator may (after a number, ")", "%" or a
// constant): "3负2" would read as a number it is not, and the line is an error.
bool TakeNegativeWords(std::string& text, const std::vector<UserFormula>& formulas);

// Whether the text holds the bytes of "负" at all: most lines do not, and
// then need neither TakeNegativeWords nor the formulas it reads.
bool HoldsNegativeWord(std::string_view text);

}  // namespace cb
