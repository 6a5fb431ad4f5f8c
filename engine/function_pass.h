// Step 7 of EvalExpression: one right-to-left sweep that evaluates every call
// of the 24 built-in functions, with the call tests and the argument reader
// that the user-formula step shares.
//
// Positions count bytes from 1, as in every pass of the evaluator; texts are
// code page 936. Nothing here throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pass_outcome.h"

namespace cb {

// Whether the name of `length` bytes at position `p` is a call: the byte after it
// is a digit, "-", ".", "(", "+", "*", "/", ")", "^" or nothing, and the byte
// before it is an operator or bracket, or there is none, or the three bytes
// before it followed by "," occur in `nameList` (BuildNameList).
bool IsFunctionCall(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList);

// IsFunctionCall for HEF, whose argument may begin with "A" to "F".
bool IsHexCall(std::string_view text, std::size_t p, std::size_t length, std::string_view nameList);

// The argument list that starts at position `start`, as it stands in the text: digits,
// ",", "'", blanks, a "-" opening the argument or a value of a list, and one
// point per comma-separated value. Ends at the first other byte or at the end; may be empty.
std::string_view GetFunctionArgument(std::string_view text, std::size_t start);

// The argument of each HEF call in `text`, as the HEF reader takes it: byte
// offsets from 0, `begin` inclusive and `end` exclusive, in text order, never
// empty. The constants pass leaves an "E" inside them alone: it is a digit.
struct HexArgumentSpan {
  std::size_t begin;
  std::size_t end;
};
std::vector<HexArgumentSpan> FindHexArguments(std::string_view text, std::string_view nameList);

// Sweeps the working text once, replacing each call by its value. SIN, COS
// and TAN take degrees (reduced exactly, so COS(90) is 0) and ATN gives
// degrees; the eleven mathematical functions compute in extended precision
// and write the double with 16 significant digits in plain digits.
// `nameList` (BuildNameList) recognises calls written right after another
// name. Returns Continue, or End with a function's error text in `text`: a
// named function's error, or "<Name> 参数错误" for a mathematical function
// whose value is not finite (LOG(0), SQR(-1), EXP(1000)), or the
// "表达式太长" error when a splice would grow the text past kMaxExpressionBytes.
// Sets `holdsTextResult` to true when it splices in the result of a function
// that gives a text rather than a number (HEX, OCT, BYT, DAD, RSD), even one
// that reads like a number ("101"); leaves it alone otherwise.
PassOutcome EvaluateFunctions(std::string& text, std::string_view nameList, bool& holdsTextResult);

}  // namespace cb
