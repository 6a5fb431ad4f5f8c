/*
 * Applies a changed option to both the CalculatorState and the stored settings. Each save sets the
 * field first and then hands the same value as text to the caller's SettingsWriter, so memory and
 * store agree. Check options go through a shared table, number options through a NumberOption that
 * carries field, key and range.
 */
#include "calculator/core/options_rules.h"

#include <algorithm>

#include "calculator/core/pad_typing_rules.h"
#include "common/core/code_page.h"

namespace cb {

// An entry's place is the index SaveCheckOption takes, so reordering the entries changes which
// setting an index saves.
const std::array<CheckOption, kCheckOptionCount>& CheckOptions() {
  namespace k = setting_keys;
  using S = CalculatorState;
  static const std::array<CheckOption, kCheckOptionCount> options = {{
      {&S::SaveOnClose, k::kSaveOnClose},
      {&S::CopyResult, k::kCopyResult},
      {&S::GroupThousands, k::kGroupThousands},
      {&S::GroupTenThousands, k::kGroupTenThousands},
      {&S::ReplaceOperators, k::kReplaceOperators},
      {&S::NotebookMode, k::kNotebookMode},
      {&S::ResultToClipboard, k::kResultToClipboard},
      {&S::GroupWithBlanks, k::kGroupWithBlanks},
      {&S::SpeakResults, k::kSpeakResults},
      {&S::EdgeAutoHide, k::kEdgeAutoHide},
      {&S::ShowLineNumbers, k::kShowLineNumbers},
  }};
  return options;
}

void SaveCheckOption(CalculatorState& state, int index, bool checked, const SettingsWriter& write) {
  // An index outside the table changes neither the state nor the store.
  if (index < 0 || index >= kCheckOptionCount) return;
  const CheckOption& option = CheckOptions()[static_cast<std::size_t>(index)];
  state.*option.Field = checked ? -1 : 0;
  write(setting_keys::kSection, option.Key, checked ? L"-1" : L"0");
}

std::int32_t NumberOptionValue(const NumberOption& option, std::wstring_view text) {
  return std::clamp(SettingToInt(text), option.Min, option.Max);
}

std::int32_t SaveNumberOption(CalculatorState& state, const NumberOption& option, std::wstring_view text,
                              const SettingsWriter& write) {
  const std::int32_t value = NumberOptionValue(option, text);
  state.*option.Field = value;
  write(setting_keys::kSection, option.Key, std::to_wstring(value));
  // The clamped value is returned, as it may differ from what the text says.
  return value;
}

void SaveKeyboardPosition(CalculatorState& state, int index, const SettingsWriter& write) {
  state.KeyboardPosition = index;
  write(setting_keys::kSection, setting_keys::kKeyboardPosition, std::to_wstring(index));
}

void SaveFontName(CalculatorState& state, std::wstring_view face, const SettingsWriter& write) {
  state.FontName = WideToAnsiString(face);
  // The text is converted back from the 8-bit field, so the store gets the name as the state holds
  // it, not as it was passed in.
  write(setting_keys::kSection, setting_keys::kFontName, AnsiToWide(state.FontName));
}

bool SaveKeySound(CalculatorState& state, std::wstring_view item, const SettingsWriter& write) {
  state.KeySound = WideToAnsiString(item);
  write(setting_keys::kSection, setting_keys::kKeySound, AnsiToWide(state.KeySound));
  return KeySoundChosen(state);
}

bool KeySoundItemMatches(std::wstring_view item, std::string_view keySound) {
  const std::wstring stored = AnsiToWide(keySound);
  // Only a to z are folded, so the match does not depend on the locale; other letters must be
  // identical. Texts of different length do not match.
  auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
  return std::equal(item.begin(), item.end(), stored.begin(), stored.end(),
                    [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

// Windows lists the vertical-writing variants of fonts with a leading @. The empty test must come
// first, as front() needs a character.
bool IsListedFontFace(std::wstring_view face) { return !face.empty() && face.front() != L'@'; }

}  // namespace cb
