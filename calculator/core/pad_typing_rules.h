// The pad's rules for typed characters and results: the operator and
// notebook-keypad mappings, the key sound of a character, the plain-number
// test, and the cut and grouping of a result. Pure functions; window-free.
#pragma once

#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"

namespace cb {

// A typed operator replaced by its full-width sign ("+" and 加 → ＋, "*" → ×,
// "/" → ÷, "[" → "(", ...); other characters unchanged.
wchar_t SubstituteOperator(wchar_t c);

// The laptop keypad: u i o j k l m (either case) → 4 5 6 1 2 3 0, "0" → ÷,
// p → ×, ÷ and "?" → ＋, ":" and ";" → －; other characters unchanged.
wchar_t MapNotebookKey(wchar_t c);

// Both mappings as the settings ask for them: the substitution when
// ReplaceOperators is -1, then the keypad when NotebookMode is non-zero.
wchar_t MapTypedCharacter(wchar_t c, const CalculatorState& state);

// A key sound is chosen when KeySound is neither empty nor 没声.
bool KeySoundChosen(const CalculatorState& state);

// The file to play after a character (as inserted; 8 for Backspace, 0 after
// an evaluation), 8-bit: with spoken results on (-1) the word for digits,
// operators, brackets, point and power, else KeySound; empty when nothing
// plays (no key sound chosen, or code 0).
std::string KeySoundFileFor(wchar_t c, const CalculatorState& state);

// True when every character is one of , - . / 0-9 ' and the blank; the empty
// text is a plain number.
bool IsPlainNumber(std::string_view text);

// Cuts the fraction after the first "." to `places` digits (no rounding; a
// negative count counts as 0), then drops trailing "0"s and a bare ".". A
// text with no more than `places` fraction digits is returned unchanged. A
// cut that leaves "-0" gives "0".
std::string CutDecimals(std::string_view result, int places);

// Groups the digits of a number text: the integer part from the right and
// the fraction from the left in groups of `size`, `separator` between groups;
// a leading "-" is never part of a group.
std::string GroupDigits(std::string_view result, int size, std::string_view separator);

// The result as the pad writes it: the cut, then grouping by thousands (","
// or a blank) when GroupThousands is -1, else by ten-thousands ("'" or a
// blank) when GroupTenThousands is -1, each only for a plain number. With
// both options on only the thousands apply: grouping the already grouped
// text again would count its separators as digits.
std::string FormatNumberResult(std::string_view result, const CalculatorState& state);

}  // namespace cb
