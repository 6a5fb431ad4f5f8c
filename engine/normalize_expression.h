// Step 2 of EvalExpression: rewrites the Chinese, full-width and other
// alternative forms of digits, operators, brackets, the point, the comma and the quote
// marks into ASCII, and deletes blanks and control characters.
#pragma once

#include <string>

namespace cb {

// Rewrites the working text (code page 936) in place. Never ends the
// evaluation and has no error of its own.
void NormalizeExpression(std::string& text);

}  // namespace cb
