// The on-screen keyboard's keys without a window: what each tab, key and
// cell shows, what it types into the pad and its help text for the status
// cell. Key indices are those of KeyboardHitTest (keyboard_layout.h):
// 1-5 the tabs, 6-25 the standard keys (page 0), 26-55 the function cells
// (page 1), 56-255 the user-formula cells (page 2, cell 56 + i for entry i).
//
// The user-formula cells read a copy of the table that the keyboard's thread
// got from the GUI thread: the editor may reassign the live entries at any
// time. Entries are 8-bit (code page 936); faces and help texts come out as
// wide texts. Pure functions; never throw but for allocation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/pad_model.h"
#include "engine/formula_texts.h"

namespace cb {

inline constexpr int kKeyboardTabCount = 5;
inline constexpr int kFirstStandardKey = 6;
inline constexpr int kFirstFunctionCell = 26;
inline constexpr int kFirstFormulaCell = 56;
inline constexpr int kLastKeyboardKey = 255;

// The face drawn on a tab, key or cell: the tab texts, the standard keys'
// double-byte faces ("７", "÷", "Λ", ...), the function names ("Sin", "&H"),
// a user formula's name (the text before its first "|"). Empty for cells
// 40 and 55, for an entry without "|" and for any other index: such cells
// are not drawn.
std::wstring KeyboardKeyFace(int key, FormulaTexts formulas);

// A face as it fits a cell `width` wide, measured by `measure` (the width of
// a text in the cell's font, in the same units): the face itself when it
// fits, else its longest beginning that fits with "…" after it (never
// splitting a surrogate pair), else "…" alone. Long user-formula names would
// otherwise cover their neighbours.
using TextMeasure = std::function<int(std::wstring_view text)>;
std::wstring ClipKeyFace(std::wstring_view face, int width, const TextMeasure& measure);

// What a click on key 6 to 255 types, in order, for the pad's
// TypeKeyboardKeys: each UTF-16 unit of the key's text as a character
// (Backspace is character 8, "＝" character 13, "Ocf" types "OCf"); for the
// functions with brackets and for a user formula whose formula text (between
// its first and second "|") is not IsPlainNumber, then "(", ")" and a
// key-down of VK_LEFT so that the caret ends between the brackets. "pi", "e",
// "&H" and "0x" get no brackets. Empty (nothing typed) for tabs, cells 40 and
// 55, an entry without "|", and any index outside 6 to 255. An entry with
// only one "|" types its name without brackets.
std::vector<PadInput> KeyboardKeyInputs(int key, FormulaTexts formulas);

// The status-cell text for the key under the mouse: the help texts of the
// tabs, standard keys and function cells; for a user formula with a first
// and a second "|", "公式：" + formula text + CR LF + description. Empty for
// 0, cells 40 and 55, an entry with fewer than two "|", and any index
// outside 1 to 255: the empty text empties the status cell.
std::wstring KeyboardHelpText(int key, FormulaTexts formulas);

}  // namespace cb
