#include "calculator/core/settings_load.h"

#include <algorithm>

#include "calculator/core/document_file.h"
#include "calculator/core/formula_table_rules.h"
#include "calculator/core/options_rules.h"
#include "common/core/code_page.h"

namespace cb {

namespace {

bool IsCreationKey(const SettingKey& key) {
  std::wstring_view name(key.Key);
  return name == setting_keys::kFontName || name == setting_keys::kFontSize || name == setting_keys::kShowLineNumbers;
}

// The default of a text key, 8-bit.
std::string DefaultText(std::wstring_view key) {
  for (const SettingKey& k : SettingKeys())
    if (key == k.Key) return WideToAnsiString(k.Default);
  return {};
}

// A face the options window lists: not empty, not a vertical face ("@"),
// and short enough for a font's face name.
bool IsListedFontName(const std::string& name) {
  const std::wstring face = AnsiToWide(name);
  return IsListedFontFace(face) && face.size() < kFaceNameRoom;
}

// "没声" or a key sound the options window lists: a file of the sound folder
// named 键音*.wav (the letters in either case), never a path out of it.
bool IsListedKeySound(const std::string& sound) {
  const std::wstring name = AnsiToWide(sound);
  if (name == kNoKeySound) return true;
  constexpr std::wstring_view prefix = L"键音", suffix = L".WAV";
  if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix)) return false;
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return false;
  return KeySoundItemMatches(suffix, WideToAnsiString(name.substr(name.size() - suffix.size())));
}

void ReadKey(CalculatorState& state, const SettingKey& key, const SettingsReader& read,
             std::wstring_view marginDefault) {
  const bool isMargin = std::wstring_view(key.Key) == setting_keys::kPadMargin;
  std::wstring_view def = key.Default ? std::wstring_view(key.Default) : marginDefault;
  std::wstring value = read(setting_keys::kSection, key.Key, def);
  if (key.TextField) state.*key.TextField = WideToAnsiString(value);
  else if (key.IntField) state.*key.IntField = isMargin ? PadMarginToInt(value) : SettingToInt(value);
  else if (key.DocumentField) state.Document.*key.DocumentField = SettingToInt(value);
}

// The number of keys "0", "1", ... present in section "公式" without a gap
// from "0" (at most the table's size), and whether any numbered key is there.
struct FormulaKeysPresent {
  int Consecutive = 0;
  bool Any = false;
};

FormulaKeysPresent CountFormulaKeys(const SettingsReader& read) {
  // A default no settings file holds tells a missing key from an empty one.
  constexpr std::wstring_view kAbsent = L"\x1";
  FormulaKeysPresent present;
  bool gap = false;
  for (int i = 0; i < kUserFormulaCount; ++i) {
    const bool there = read(setting_keys::kFormulaSection, std::to_wstring(i), kAbsent) != kAbsent;
    if (there) present.Any = true;
    else gap = true;
    if (there && !gap) present.Consecutive = i + 1;
  }
  return present;
}

// Section "公式": 数量 and entries 0 to count - 1 (entries above emptied). When
// 数量 is missing or empty and the section holds no numbered key, the ten
// defaults are written and taken, and the result is true (the first-run
// mark). When 数量 is missing but formulas are there, the keys from "0" up to
// the first gap are counted and that count is written: a default never
// replaces a formula the user wrote.
bool ReadUserFormulas(UserFormulaTable& table, const SettingsReader& read, const SettingsWriter& write) {
  namespace k = setting_keys;
  for (std::string& entry : table) entry.clear();
  std::wstring countText = read(k::kFormulaSection, k::kFormulaCount, L"");
  if (countText.empty()) {
    const FormulaKeysPresent present = CountFormulaKeys(read);
    if (present.Any) {
      countText = std::to_wstring(present.Consecutive);
      write(k::kFormulaSection, k::kFormulaCount, countText);
    }
  }
  if (countText.empty()) {
    for (std::size_t i = 0; i < kDefaultUserFormulas.size(); ++i) {
      write(k::kFormulaSection, std::to_wstring(i), AnsiToWide(kDefaultUserFormulas[i]));
      table[i] = std::string(kDefaultUserFormulas[i]);
    }
    // Without the count every start would count as the first and write the
    // ten defaults over the user's formulas 0 to 9 again.
    write(k::kFormulaSection, k::kFormulaCount, std::to_wstring(kDefaultUserFormulas.size()));
    return true;
  }
  const int count = std::min<int>(SettingToInt(countText), kUserFormulaCount);
  for (int i = 0; i < count; ++i)
    table[static_cast<std::size_t>(i)] = WideToAnsiString(read(k::kFormulaSection, std::to_wstring(i), L""));
  // A key missing below "数量" would end the table there for every reader and
  // the next save would write a smaller count: close the gap, in the file too.
  const int firstMoved = CompactUserFormulas(table);
  if (firstMoved >= 0) WriteUserFormulaKeys(table, firstMoved, write);
  return false;
}

}  // namespace

void ReadMainFormSettings(CalculatorState& state, const SettingsReader& read) {
  for (const SettingKey& key : SettingKeys())
    if (IsCreationKey(key)) ReadKey(state, key, read, {});
  BoundLoadedSettings(state);
}

void BoundLoadedSettings(CalculatorState& state) {
  PadDocument& d = state.Document;
  // The pad paints Lines[FirstLine - 1 ...] and puts the caret on CaretLine:
  // both must name one of the 1000 lines.
  d.FirstLine = std::clamp(d.FirstLine, 1, kPadLineCount);
  d.CaretLine = std::clamp(d.CaretLine, 1, kPadLineCount);
  d.CaretColumn = std::clamp(d.CaretColumn, 1, kMaxStoredCaretColumn);
  d.ScrollX = std::clamp(d.ScrollX, 0, kMaxStoredScrollX);
  // Every other value as a window can set it, so that the options window
  // shows what the program does and a hand-edited value does nothing the
  // windows cannot undo.
  for (const CheckOption& option : CheckOptions())
    if (state.*option.Field != 0) state.*option.Field = -1;
  for (const NumberOption* option : {&kTransparencyOption, &kDecimalPlacesOption, &kWindowEdgeOption})
    state.*option->Field = std::clamp(state.*option->Field, option->Min, option->Max);
  // A size of 0 or below would give a zero line pitch, which the pad divides by.
  if (state.FontSize < 1) state.FontSize = kDefaultFontSize;
  state.FontSize = std::clamp(state.FontSize, kMinStoredFontSize, kMaxStoredFontSize);
  if (state.KeyboardPosition < 0 || state.KeyboardPosition >= static_cast<int>(kKeyboardPositionItems.size()))
    state.KeyboardPosition = 0;
  if (!IsListedFontName(state.FontName)) state.FontName = DefaultText(setting_keys::kFontName);
  if (state.KeySound.empty()) state.KeySound = WideToAnsiString(kNoKeySound);
  else if (!IsListedKeySound(state.KeySound)) state.KeySound = DefaultText(setting_keys::kKeySound);
}

void KeepKeySoundInFolder(CalculatorState& state, const std::vector<std::wstring>& folderSounds) {
  if (state.KeySound == WideToAnsiString(kNoKeySound)) return;
  for (const std::wstring& name : folderSounds)
    if (KeySoundItemMatches(name, state.KeySound)) return;
  state.KeySound = DefaultText(setting_keys::kKeySound);
}

SettingsLoadOutcome LoadSettingsValues(CalculatorState& state, std::vector<std::string>& functionNames,
                                       std::wstring& separators, const SettingsReader& read,
                                       const SettingsWriter& write, int screenPixelsPerInch,
                                       std::string_view documentBytes) {
  SettingsLoadOutcome outcome;
  const std::wstring marginDefault = PadMarginDefaultText(screenPixelsPerInch);
  for (const SettingKey& key : SettingKeys())
    if (!IsCreationKey(key)) ReadKey(state, key, read, marginDefault);
  outcome.FirstRun = ReadUserFormulas(state.UserFormulaTable, read, write);
  functionNames = BuildFunctionNameList(state.UserFormulaTable);
  separators = std::wstring(kSeparatorCharacters);
  const DocumentRead document = ReadStartupDocument(documentBytes, state.Document);
  outcome.ShowHelpText = outcome.FirstRun && !document.HadContent;
  outcome.DocumentLossy = document.Lossy;
  outcome.DocumentLinesCut = document.LinesCut;
  BoundLoadedSettings(state);
  return outcome;
}

ScrollBarPosition RestoreScrollBar(std::int32_t currentMax, std::int32_t storedValue) {
  return {std::max(currentMax, storedValue), storedValue};
}

}  // namespace cb
