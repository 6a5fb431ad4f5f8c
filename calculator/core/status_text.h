// The text of the main window's status cell: the size of the selection, or
// the caret's line and column with a short help for the word at the caret.
// Window-free: the caller writes the result into the button group's item 4.
#pragma once

#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"

namespace cb {

// The help of a built-in name or constant, looked up by the upper-cased word
// (ASCII, as "SIN"); empty when the word names none.
std::wstring_view BuiltinHelpText(std::string_view upperWord);

// The word around column `caretColumn` of `line`: from just after the nearest
// separator left of the caret (or column 1) up to just before the nearest
// separator at or right of it (or the line's end). May be empty; a caret past
// the line's end reads the line's last word.
std::wstring WordAtCaret(std::wstring_view line, int caretColumn, std::wstring_view separators);

// With any selection field set: "选择：" + the number of UTF-16 units of the
// selected text after a pass through code page 936 (CR LF counts two) +
// "个字符，". Otherwise "行" + CaretLine + ",列" + CaretColumn + two blanks +
// the word at the caret, followed by " : " and its help when the built-in
// table or a user formula (its text after the second "|", or the whole entry
// when it has none) knows the word. Never throws but for allocation.
std::wstring StatusText(const PadDocument& document, std::wstring_view separators, const UserFormulaTable& formulas);

}  // namespace cb
