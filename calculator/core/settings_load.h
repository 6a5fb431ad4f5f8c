// Settings loading at start-up: "zir.ini" into the calculator state, as
// plain logic over a settings reader and writer. Window-free; the main
// window's shown handler wires the result to its scroll bars, its pad, its
// transparency and the update check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/calculator_state.h"
#include "calculator/core/options_rules.h"

namespace cb {

// Bounds that keep hand-edited values from breaking the pad's arithmetic,
// where no window sets the value.
inline constexpr std::int32_t kMaxStoredCaretColumn = 1000000;  // far past any typed line
inline constexpr std::int32_t kMaxStoredScrollX = 1000000;      // 5 000 000 pixels: x × 5 stays in range
// The pad font sizes the windows give: the font commands step down to 6, the
// options window up to 99 (a larger one leaves no line on the pad).
inline constexpr std::int32_t kMinStoredFontSize = 6;
inline constexpr std::int32_t kMaxStoredFontSize = kFontSizeOption.Max;
inline constexpr std::int32_t kDefaultFontSize = 12;
// A font's face name holds at most 31 characters.
inline constexpr std::size_t kFaceNameRoom = 32;

// The keys the main window's creation reads (字体名, 字体尺寸, 行号) with the
// font size bounded as BoundLoadedSettings does.
void ReadMainFormSettings(CalculatorState& state, const SettingsReader& read);

// Applied after every load. FirstLine and CaretLine within 1..1000,
// CaretColumn within 1..kMaxStoredCaretColumn, ScrollX within
// 0..kMaxStoredScrollX. Every value a window sets is held to what that
// window offers: a check box's value non-zero becomes -1; 透明度, 小数点
// and 边缘 within the options window's bounds; FontSize below 1 becomes the
// default 12, else within kMinStoredFontSize..kMaxStoredFontSize;
// KeyboardPosition outside the list's 0..3 becomes 0; a FontName the
// font list cannot hold (empty, a vertical "@" face, longer than a face
// name) becomes "宋体"; an empty KeySound becomes "没声", one that is
// neither "没声" nor a file name 键音*.wav becomes "键音01.WAV".
void BoundLoadedSettings(CalculatorState& state);

// After the load, with the names of the key sounds the sound folder holds
// (the options window's list): a KeySound that names none of them (letters
// in either case) becomes the default "键音01.WAV", as the list could not
// show it; "没声" stays.
void KeepKeySoundInFolder(CalculatorState& state, const std::vector<std::wstring>& folderSounds);

// What the caller does next with the outcome of LoadSettingsValues.
struct SettingsLoadOutcome {
  bool FirstRun = false;          // section "公式" had no "数量": the defaults were written
  bool ShowHelpText = false;      // first run and the document file had 3 bytes or fewer
  bool DocumentLossy = false;     // the document's bytes do not convert back: keep them aside before a save
  bool DocumentLinesCut = false;  // the pad does not hold the whole document: the close must not save it
};

// The window-free steps of the start-up load, in order: every key of section
// "设置" (边缘 defaulting by the screen's pixels per inch), the user formulas
// (made dense when keys below "数量" are missing: the moved entries and
// "数量" are written back, so no reader and no later save loses the formulas
// after a gap; on a first run the ten defaults are written under "0" to "9" and then
// "数量" = "10", so the next start is no first run), FunctionNameList,
// SeparatorSet, the document file's bytes read into the lines (UTF-16 or code
// page 936; empty when the file is missing), then BoundLoadedSettings.
// Hostile values never crash; failed writes are not reported.
SettingsLoadOutcome LoadSettingsValues(CalculatorState& state, std::vector<std::string>& functionNames,
                                       std::wstring& separators, const SettingsReader& read,
                                       const SettingsWriter& write, int screenPixelsPerInch,
                                       std::string_view documentBytes);

// A scroll bar restored to a stored position: the maximum is raised to the
// value when it is below it.
struct ScrollBarPosition {
  std::int32_t Max;
  std::int32_t Value;
};
ScrollBarPosition RestoreScrollBar(std::int32_t currentMax, std::int32_t storedValue);

}  // namespace cb
