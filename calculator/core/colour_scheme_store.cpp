/*
 * Runs the colour scheme window: it loads the stored schemes, previews, edits, adds, renames and
 * deletes them, and settles which colours stay when the window closes. Storage, questions and the
 * live colours are all reached through SchemeWindowHost, so a preview recolours the program at
 * once. Row r of Names belongs to key r + 1 of the section, and StoredSchemeNumber counts from 1
 * in the same way. ColorSetFormShown has to run first, because it fills the names and saves the
 * opening colours that closing may need. The window actions return a SchemeWindowUpdate that says
 * what the caller must refresh.
 */
#include "calculator/core/colour_scheme_store.h"

#include <algorithm>
#include <cmath>

#include "calculator/core/colour_dialog_model.h"
#include "common/core/code_page.h"
#include "common/core/colour_text.h"
#include "common/core/text_ops.h"

namespace cb {

namespace {

constexpr std::wstring_view kNewSchemeTitle = L"新增方案名称";
constexpr std::wstring_view kRenameSchemeTitle = L"修改方案名称";
constexpr std::wstring_view kSchemeNamePrompt = L"输入方案名称";
constexpr std::wstring_view kNewSchemeDefault = L"新的配色方案";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Compares without regard to ASCII case and independently of the locale. The length test comes
// first so that kUpper[i] stays in range.
bool IsSchemeInUseKey(std::string_view key) {
  constexpr std::string_view kUpper = "WTHEMID";
  if (key.size() != kUpper.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i] >= 'a' && key[i] <= 'z' ? static_cast<char>(key[i] - 'a' + 'A') : key[i];
    if (c != kUpper[i]) return false;
  }
  return true;
}

std::wstring SchemeKey(int number) { return std::to_wstring(number); }

// Guards the indexing of Names: a selection of -1 and an empty list both fail it.
bool HasRow(const SchemeWindowState& s, int row) { return row >= 0 && static_cast<std::size_t>(row) < s.Names.size(); }

// The stored text of a scheme under `name` with the colours in use.
std::wstring SchemeTextInUse(std::wstring_view name, const SchemeColors& c) {
  return FormatColorScheme({std::wstring(name), c.TitleBarColor, c.WindowColor, c.SpareColor, c.LineNumberColor});
}

// SelectedScheme must name a row. The colours written are those in *host.Colors, not
// ShownSchemeColors, so a caller that changes a colour has to update the live set first.
void StoreSelectedScheme(const SchemeWindowState& s, const SchemeWindowHost& host) {
  host.Write(kSchemeSection, SchemeKey(s.SelectedScheme + 1),
             SchemeTextInUse(s.Names[static_cast<std::size_t>(s.SelectedScheme)], *host.Colors));
}

// State and store change together, because ColorSetFormClosing later compares the state's number
// with the selection.
void WriteSchemeInUse(SchemeWindowState& s, const SchemeWindowHost& host, int number) {
  s.StoredSchemeNumber = number;
  host.Write(kSchemeSection, kSchemeInUseKey, std::to_wstring(number));
}

// Asks for a scheme name: "" for no answer. A "|" would end the name inside
// the stored text and shift every colour field, so none is kept.
std::wstring AskSchemeName(const SchemeWindowHost& host, std::wstring_view title, std::wstring defaultText) {
  std::wstring answer = host.AskName({title, kSchemeNamePrompt, std::move(defaultText), 260});
  // "A|B" becomes "AB"; an answer of nothing but bars becomes empty and counts as no answer.
  answer.erase(std::remove(answer.begin(), answer.end(), L'|'), answer.end());
  return answer;
}

bool RefusedAsDuplicate(const SchemeWindowState& s, const SchemeWindowHost& host, const std::wstring& name) {
  // The comparison is exact, so names that differ only in case are separate schemes.
  if (std::find(s.Names.begin(), s.Names.end(), name) == s.Names.end()) return false;
  host.ShowMessage(kDuplicateSchemeMessage, kSchemeErrorBox);
  return true;
}

}  // namespace

// Maps a row of the colour list to its place among a scheme's four colours. Place 2, the spare
// colour, has no row, so row 2 jumps to 3; -1 makes EditSchemeColor do nothing.
int SchemeColorIndex(int row) {
  switch (row) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 3;
    default: return -1;
  }
}

SchemeSection ParseSchemeSection(std::string_view keyLines) {
  SchemeSection section;
  std::vector<std::string> lines;
  if (SplitText(keyLines, "\r\n", lines) < 1) return section;
  for (const std::string& line : lines) {
    const std::string_view view = TrimBlanks(line);
    const std::size_t equals = view.find('=');
    if (view.empty() || equals == std::string_view::npos) continue;
    // Converted before the search for "|": in code page 936 that byte can be
    // the second half of a Chinese character.
    const std::wstring value = AnsiToWide(TrimBlanks(view.substr(equals + 1)));
    // The number of the scheme in use shares the section with the schemes, so it is taken out here
    // and adds no row to the names.
    if (IsSchemeInUseKey(TrimBlanks(view.substr(0, equals)))) {
      section.StoredNumber = SettingToInt(value);
    } else {
      // "Blue|1|2|3|4" gives "Blue", and a value without a bar is taken whole. Names follow the
      // order of the lines while the other functions use position + 1 as the key, so the section
      // must list its schemes in order from key 1.
      section.Names.push_back(value.substr(0, value.find(L'|')));
    }
  }
  return section;
}

SchemeWindowUpdate ColorSetFormShown(SchemeWindowState& s, const SchemeWindowHost& host) {
  std::string lines = host.ReadSection(kSchemeSection);
  // Only a section without any scheme gets the defaults: writing them over
  // keys 1 to 29 would replace the user's own schemes.
  if (!SectionHoldsScheme(lines)) {
    host.DeleteSection(kSchemeSection);
    WriteDefaultSchemes(host.Read, host.Write);
    // Read again so that the parse below sees the defaults just written.
    lines = host.ReadSection(kSchemeSection);
  }
  SchemeSection section = ParseSchemeSection(lines);
  s.Names = std::move(section.Names);
  s.StoredSchemeNumber = section.StoredNumber;
  // Saved before PreviewScheme overwrites the live colours; ColorSetFormClosing may put them back.
  s.OpeningColors = *host.Colors;
  const int stored = s.StoredSchemeNumber - 1;
  // A stored number of 3 selects row 2. A number that names no row falls back to row 0, and an
  // empty list to no selection.
  SchemeWindowUpdate update = PreviewScheme(s, host, HasRow(s, stored) ? stored : (s.Names.empty() ? -1 : 0));
  update.ListChanged = true;
  return update;
}

SchemeWindowUpdate PreviewScheme(SchemeWindowState& s, const SchemeWindowHost& host, int row) {
  s.SelectedScheme = HasRow(s, row) ? row : -1;
  if (s.SelectedScheme < 0) return {};
  const std::optional<ColorScheme> scheme =
      ParseColorScheme(host.Read(kSchemeSection, SchemeKey(s.SelectedScheme + 1), L""));
  // When the stored text does not parse, the selection has already moved but the shown and live
  // colours stay as they were.
  if (!scheme) return {};
  s.ShownSchemeColors = {scheme->C1, scheme->C2, scheme->C3, scheme->C4};
  host.Colors->TitleBarColor = scheme->C1;
  host.Colors->WindowColor = scheme->C2;
  host.Colors->LineNumberColor = scheme->C4;
  return {.ColorsChanged = true};
}

bool ColorListClickEdits(int x, int y, int topRow, double scaleX, double scaleY) {
  // A negative y would otherwise floor to a row above topRow and pass the final test, which checks
  // only the upper end.
  if (scaleX <= 0 || scaleY <= 0 || y < 0) return false;
  if (x < kSchemeColorBlockLeft * scaleX) return false;
  // Counting starts at topRow, so in a list scrolled by one a click in the first visible band
  // means row 1.
  const double row = topRow + std::floor(y / (kSchemeColorRowHeight * scaleY));
  return row < kSchemeColorRows;
}

SchemeWindowUpdate EditSchemeColor(SchemeWindowState& s, const SchemeWindowHost& host, int row) {
  const int index = SchemeColorIndex(row);
  if (index < 0 || !HasRow(s, s.SelectedScheme)) return {};
  const std::wstring answer = host.PickColor(s.ShownSchemeColors[static_cast<std::size_t>(index)]);
  if (answer.empty()) return {};
  const PackedHsb chosen = ParseHexColorText(answer);
  // The picker's row without colour answers "&HFFFFFFFF"; it is dropped like a cancelled pick, so
  // the scheme keeps its colour.
  if (chosen == kNoColor) return {};
  s.ShownSchemeColors[static_cast<std::size_t>(index)] = chosen;
  SchemeColors& c = *host.Colors;
  // The live colours must change before StoreSelectedScheme, which reads them; in the reverse
  // order the old colour would be saved.
  c.TitleBarColor = s.ShownSchemeColors[0];
  c.WindowColor = s.ShownSchemeColors[1];
  c.LineNumberColor = s.ShownSchemeColors[3];
  StoreSelectedScheme(s, host);
  return {.ColorsChanged = true};
}

SchemeWindowUpdate NewScheme(SchemeWindowState& s, const SchemeWindowHost& host) {
  const std::wstring name = AskSchemeName(host, kNewSchemeTitle, std::wstring(kNewSchemeDefault));
  if (name.empty() || RefusedAsDuplicate(s, host, name)) return {};
  // Appended before the selection is set, so with five schemes the new one becomes row 5 and is
  // stored under key 6.
  s.Names.push_back(name);
  s.SelectedScheme = static_cast<int>(s.Names.size()) - 1;
  const SchemeColors& c = *host.Colors;
  // A new scheme starts as a copy of the live colours. StoredSchemeNumber is left alone, so the
  // scheme comes into use only through ColorSetOk.
  s.ShownSchemeColors = {c.TitleBarColor, c.WindowColor, c.SpareColor, c.LineNumberColor};
  StoreSelectedScheme(s, host);
  return {.ListChanged = true, .ColorsChanged = true};
}

SchemeWindowUpdate RenameScheme(SchemeWindowState& s, const SchemeWindowHost& host) {
  if (!HasRow(s, s.SelectedScheme)) return {};
  std::wstring& current = s.Names[static_cast<std::size_t>(s.SelectedScheme)];
  const std::wstring name = AskSchemeName(host, kRenameSchemeTitle, current);
  if (name.empty() || RefusedAsDuplicate(s, host, name)) return {};
  current = name;
  StoreSelectedScheme(s, host);
  return {.ListChanged = true};
}

SchemeWindowUpdate DeleteScheme(SchemeWindowState& s, const SchemeWindowHost& host) {
  if (!HasRow(s, s.SelectedScheme)) return {};
  const int n = static_cast<int>(s.Names.size());
  // At least one scheme has to remain, so the last one is refused before the question is asked.
  if (n < 2) {
    host.ShowMessage(kLastSchemeMessage, kSchemeErrorBox);
    return {};
  }
  const int deleted = s.SelectedScheme;
  const std::wstring question =
      s.Names[static_cast<std::size_t>(deleted)] + L"\r\n" + std::wstring(kDeleteSchemeQuestion);
  if (host.ShowMessage(question, kSchemeQuestionBox) != kSchemeAnswerYes) return {};

  // Closes the gap in the keys. With four schemes and row 1 deleted, key 3 is copied to 2 and key
  // 4 to 3, then key 4 is emptied. The order must ascend, or a text would be overwritten before it
  // is copied.
  for (int key = deleted + 1; key < n; ++key)
    host.Write(kSchemeSection, SchemeKey(key), host.Read(kSchemeSection, SchemeKey(key + 1), L""));
  host.Write(kSchemeSection, SchemeKey(n), L"");
  s.Names.erase(s.Names.begin() + deleted);
  // n - 2 is the last row after the removal: deleting row 3 of four selects row 2, while deleting
  // row 1 keeps row 1, now the next scheme.
  const int selected = std::min(deleted, n - 2);

  // WThemID names a position: keep it on the scheme in use, or on the one
  // that takes the deleted scheme's place.
  const int inUse = s.StoredSchemeNumber;
  // With four schemes and number 3 in use, deleting row 0 writes 2, deleting row 2 writes 3 again
  // for the scheme that moved up, and deleting row 3 writes nothing.
  if (inUse >= 1 && inUse <= n) {
    if (deleted + 1 < inUse) WriteSchemeInUse(s, host, inUse - 1);
    else if (deleted + 1 == inUse) WriteSchemeInUse(s, host, selected + 1);
  }

  // Has to follow the shifting of the keys, since it reads the colours from key selected + 1.
  SchemeWindowUpdate update = PreviewScheme(s, host, selected);
  update.ListChanged = true;
  return update;
}

SchemeWindowUpdate ColorSetOk(SchemeWindowState& s, const SchemeWindowHost& host) {
  if (!HasRow(s, s.SelectedScheme)) return {};
  // Only the number is written, as edits were stored when they were made. It now equals the
  // selection, so ColorSetFormClosing leaves the colours alone.
  WriteSchemeInUse(s, host, s.SelectedScheme + 1);
  return {.Close = true};
}

SchemeWindowUpdate ColorSetFormClosing(SchemeWindowState& s, const SchemeWindowHost& host) {
  if (s.StoredSchemeNumber == s.SelectedScheme + 1) return {};
  // The scheme in use is read back from the store, so edits made to it while the window was open
  // are kept and only the preview of another scheme is undone.
  if (HasRow(s, s.StoredSchemeNumber - 1)) {
    SchemeWindowUpdate update = PreviewScheme(s, host, s.StoredSchemeNumber - 1);
    update.ListChanged = true;
    return update;
  }
  // Reached when the stored number names no row, such as 0 with a scheme selected; the colours
  // saved at opening are then the only ones to return to.
  SchemeColors& c = *host.Colors;
  c.TitleBarColor = s.OpeningColors.TitleBarColor;
  c.WindowColor = s.OpeningColors.WindowColor;
  c.LineNumberColor = s.OpeningColors.LineNumberColor;
  return {.ColorsChanged = true};
}

}  // namespace cb
