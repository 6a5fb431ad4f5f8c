// The passes of EvalExpression that give an expression its arithmetic
// structure: brackets (step 4), constants (5), powers (6), percent (8),
// products (9) and sums (10), with the tests and the operand reader they share.
// Precedence comes from the order of the passes alone; within a pass the
// operators are taken from left to right.
//
// Texts are code page 936; positions count bytes from 1. Each pass rewrites
// the working text (constants, powers, percent, products and sums in one
// forward sweep, giving every intermediate text a rewrite in place would
// give) and returns Continue, or End with this level's
// result (an error text, or a power's "e+" overflow) in the text. A pass
// whose text would grow past kMaxExpressionBytes ends with
// "错误：表达式太长". Never throws.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/eval_result.h"
#include "engine/pass_outcome.h"

namespace cb {

// Whether the name of `length` bytes at position p is a whole token: the
// character after is in the operator list, and either the character before is
// too, or p > 4 and the three bytes at p - 4 to p - 2 are in `nameList`.
bool IsStandaloneName(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList);

// Whether the operator of `length` bytes at position p has an operand
// character (digit, "-", ".", "(") on both sides, group apostrophes right
// beside it passed over. An operator in the first or the last position never
// passes.
bool IsOperatorOperand(std::string_view text, std::size_t p, std::size_t length);

// The operands of the operator at position p, as they stand in the text
// (group separators included). The left one takes digits, the first point, ",",
// "'", blanks and a sign (signs.h: a "-" first in the text or right after an
// operator, "(", "," or a letter), which ends it: "5,-3+1" gives "-3" and
// "1", "1+-2*3" gives "-2" and "3", "1-2*3" gives "2" and "3"; the right one
// the same and a "-" right after the operator.
struct Operands {
  std::string_view left;
  std::string_view right;
};
Operands GetOperands(std::string_view text, std::size_t p);

// The partner of the "(" at byte offset `open` (from 0): the first ")" after
// it at depth 0, counting "(" up and ")" down; npos when there is none. The
// bracket pass and the user-formula expansion pair brackets alike.
std::size_t FindBracketPartner(std::string_view text, std::size_t open);

// Every pass below that splices a value in leaves a text that means the value:
// a negative value right after a sign takes the sign's place without either
// ("-(-2)" gives "2", "10*-(3-5)" gives "10*2").
//
// Step 4: while the text holds "(", the first "(" and its partner are replaced
// by `evaluate` of the text between them (EvalExpression one level deeper);
// a bracket right after "HEF" that holds only the digits 0-9 and A-F is
// replaced by those digits as they stand (HEF(E) is 14).
// Ends with "括号错误" for a "(" without partner, or with an inner result that
// holds "错误". Sets `holdsTextResult` when the text is now exactly an inner
// result of the kind Text, and clears it otherwise.
PassOutcome EvaluateBrackets(std::string& text, const std::function<EvalResult(std::string_view)>& evaluate,
                             bool& holdsTextResult);

// Step 5: the stand-alone names "PI" and "E" become
// "3.1415926535897932384626433832795" and "2.718282" (upper case only: the
// "e" of E notation is no constant). An "E" inside the argument of a HEF call
// is a hexadecimal digit and stays (0x1E, &H1E).
PassOutcome ReplaceConstants(std::string& text, std::string_view nameList);

// Step 6: every "^" with its operands becomes DecimalPower of them, from left
// to right (2^3^2 is 64). Ends with "乘方表达式错误" when an operand is missing,
// with the power's error, or with an "e+" power (the rest of the expression
// is dropped). A power written with "e-" is spliced in as plain digits; a
// power too large for a double ends with "错误：次方数太大" and one that is not
// a number with "错误：乘方结果不是数".
PassOutcome EvaluatePowers(std::string& text);

// Step 8: each "%" divides its left operand by 100; whatever follows the "%"
// stays ("50%2" gives "0.52"). Ends with "除的表达式错误" when the text does
// not begin with an operand character.
PassOutcome EvaluatePercent(std::string& text);

// Step 9: "*" and "/" from left to right. Ends with "乘的表达式错误" or
// "除的表达式错误" for a missing operand and with a division's error.
PassOutcome EvaluateProducts(std::string& text);

// Step 10: "+" and "-" from left to right; a "-" in the first position or
// right after a "," (opening a value of a list) is a sign. Ends with "加的表达式错误" or "减的表达式错误" for a missing operand.
PassOutcome EvaluateSums(std::string& text);

}  // namespace cb
