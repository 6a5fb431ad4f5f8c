// The options window's rules without a window: which setting each check box,
// combo box and number box stores, under which key of section "设置", with
// which bounds. Each Save function stores the value in the CalculatorState
// field and writes its key at once through the injected writer (a failed
// write is not reported; the state keeps the value for this run); what the
// window does besides (repaint the pad, set the transparency, re-place the
// keyboard, play the sound) stays with the window. Window-free; never throws
// but for allocation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"

namespace cb {

// Check1(0) to Check1(10): the boolean each stores, as -1 (checked) or 0.
struct CheckOption {
  std::int32_t CalculatorState::*Field;
  const wchar_t* Key;
};
inline constexpr int kCheckOptionCount = 11;
const std::array<CheckOption, kCheckOptionCount>& CheckOptions();

// Stores -1 or 0 for check box `index` (0 to 10) and writes "-1" or "0".
// An index outside 0 to 10 does nothing.
void SaveCheckOption(CalculatorState& state, int index, bool checked, const SettingsWriter& write);

// Text1 to Text4: the number each stores and its bounds.
struct NumberOption {
  std::int32_t CalculatorState::*Field;
  const wchar_t* Key;
  std::int32_t Min;
  std::int32_t Max;
};
inline constexpr NumberOption kFontSizeOption{&CalculatorState::FontSize, setting_keys::kFontSize, 7, 99};
inline constexpr NumberOption kTransparencyOption{&CalculatorState::WindowTransparency,
                                                  setting_keys::kWindowTransparency, 0, 100};
inline constexpr NumberOption kDecimalPlacesOption{&CalculatorState::DecimalPlaces, setting_keys::kDecimalPlaces, 0,
                                                   200};
inline constexpr NumberOption kWindowEdgeOption{&CalculatorState::PadMargin, setting_keys::kPadMargin, 0, 99};

// The value a number box stores: the text read by the program's integer rule
// (SettingToInt: leading blanks and a sign allowed, 0 when the text does not
// begin with a number), then held within the option's bounds.
std::int32_t NumberOptionValue(const NumberOption& option, std::wstring_view text);

// Stores NumberOptionValue of the box's text, writes it in decimal and
// returns it. The box keeps what was typed.
std::int32_t SaveNumberOption(CalculatorState& state, const NumberOption& option, std::wstring_view text,
                              const SettingsWriter& write);

// Combo2's items, index = KeyboardPosition: right of, left of, below the main
// window, at the pad's caret.
inline constexpr std::array<const wchar_t*, 4> kKeyboardPositionItems = {L"zir窗口的右边", L"zir窗口的窗口左边",
                                                                         L"zir窗口的窗口底部", L"zir光标的位置"};

// Stores Combo2's selected index and writes it in decimal.
void SaveKeyboardPosition(CalculatorState& state, int index, const SettingsWriter& write);

// Stores Combo3's face (converted to code page 936) and writes it.
void SaveFontName(CalculatorState& state, std::wstring_view face, const SettingsWriter& write);

// Combo1's first item: no key sound.
inline constexpr const wchar_t* kNoKeySound = L"没声";
// The sound files Combo1 lists: this pattern in the program folder.
inline constexpr const wchar_t* kKeySoundPattern = L"声音\\键音*.wav";

// Stores Combo1's text (converted to code page 936) and writes it; returns
// true when the window is to play it once (neither empty nor "没声").
bool SaveKeySound(CalculatorState& state, std::wstring_view item, const SettingsWriter& write);

// Whether Combo1's item `item` shows the stored KeySound: "没声" exactly, a
// file name ignoring the case of the letters A to Z ("键音01.WAV" selects
// 键音01.wav).
bool KeySoundItemMatches(std::wstring_view item, std::string_view keySound);

// Whether Combo3 lists the font face `face`: neither empty nor a vertical
// face ("@").
bool IsListedFontFace(std::wstring_view face);

}  // namespace cb
