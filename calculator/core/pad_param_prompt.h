// When Enter on a pad line asks for a function's arguments instead of
// evaluating it, and what it asks: the ParamPrompt request, the upper-cased
// function name, "," and the argument count. Pure functions; window-free.
#pragma once

#include <string>
#include <string_view>

#include "calculator/core/user_formula_table.h"

namespace cb {

// The last word of `line`: the text after the last character that belongs to
// `separators` (the whole line when none does).
std::wstring_view LastWord(std::wstring_view line, std::wstring_view separators);

// The count text of a built-in function by its upper-cased name (",1" for
// SIN, ",3" for WDA, ",10000" for PJS, ...); empty for any other word.
std::string_view BuiltinArgumentCount(std::string_view upperName);

// The number of different letters A to Z that stand alone in an upper-cased
// formula expression (neither neighbour is a letter A to Z).
int CountFormulaParameters(std::string_view upperExpression);

// The request for Enter with the caret at the end of `line` (8-bit, code page
// 936): the last word upper-cased, "," and its count, when the word is a
// built-in name or a user formula with at least one parameter (the table is
// searched from entry 0 up to the first empty entry); empty otherwise, and
// always empty for an empty word.
std::string ArgumentRequest(std::wstring_view line, std::wstring_view separators, const UserFormulaTable& formulas);

}  // namespace cb
