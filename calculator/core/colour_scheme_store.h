// The colour-scheme window (ColorSetForm) without its window: the list of
// stored schemes, the selected one and its colours, and what each button,
// click and close does to section "ThemesWin" of the settings file and to
// the colours in use.
//
// Window-free: the window mirrors SchemeWindowState into its lists (List2 the
// names with SelectedScheme selected, List1 the three colour rows) and does
// what each handler's SchemeWindowUpdate asks for. The settings file, the
// input box, the message box and the colour dialog come in through
// SchemeWindowHost, so tests script them. Every change is written at once,
// one key at a time; scheme texts are never cached. Nothing here throws.
//
// Scheme number = list row + 1 = ini key. Stored texts are
// name|c1|c2|c3|c4 (colour_schemes.h) where a change writes the colours in
// use: TitleBarColor, WindowColor, SpareColor, LineNumberColor.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/core/calculator_state.h"
#include "calculator/core/colour_schemes.h"

namespace cb {

// Message-box types and answer (the MessageBox values).
inline constexpr unsigned kSchemeErrorBox = 0x10;     // MB_ICONERROR
inline constexpr unsigned kSchemeQuestionBox = 0x24;  // MB_YESNO | MB_ICONQUESTION
inline constexpr int kSchemeAnswerYes = 6;            // IDYES

inline constexpr std::wstring_view kDuplicateSchemeMessage = L"方案名称已经存在，请另外取名。";
inline constexpr std::wstring_view kLastSchemeMessage = L"配色只剩余最后1个了，不可以再删除，不然没得用了。";
inline constexpr std::wstring_view kDeleteSchemeQuestion = L"你真的要删除这个配色方案吗？";

// One question of the input box; the answer "" means Cancel or nothing typed.
struct SchemeNameRequest {
  std::wstring_view Title;
  std::wstring_view Prompt;
  std::wstring DefaultText;
  int MaxLength = 260;
};

// What the window provides. The colour dialog is asked with result type 2,
// no alpha, no COLORREF and the colour's PackedHsb, and answers "" for no
// choice or "&H" + 8 hex digits of the chosen PackedHsb.
struct SchemeWindowHost {
  SettingsReader Read;
  SettingsWriter Write;
  SectionReader ReadSection;
  std::function<void(std::wstring_view section)> DeleteSection;
  std::function<std::wstring(const SchemeNameRequest&)> AskName;
  std::function<int(std::wstring_view text, unsigned type)> ShowMessage;  // ShowProductMessage
  std::function<std::wstring(PackedHsb initial)> PickColor;
  SchemeColors* Colors = nullptr;  // the colours in use
};

// The window's state while it is open.
struct SchemeWindowState {
  int StoredSchemeNumber = 0;                    // WThemID when shown, then what 确定 stores
  int SelectedScheme = -1;                       // row of the scheme list, -1 none
  std::vector<std::wstring> Names;               // the scheme list's rows
  std::array<PackedHsb, 4> ShownSchemeColors{};  // c1..c4 of the selected scheme
  SchemeColors OpeningColors;                    // the colours in use when the window opened
};

// What the window must do after a handler.
struct SchemeWindowUpdate {
  bool ListChanged = false;    // rebuild the scheme list from Names, select SelectedScheme
  bool ColorsChanged = false;  // repaint the colour rows and call ApplySchemeColors
  bool Close = false;          // close the window
};

// The rows of the colour list: 0 "标题栏" c1, 1 "主窗体" c2, 2 "行号" c4.
inline constexpr int kSchemeColorRows = 3;
inline constexpr int kSchemeColorRowHeight = 30;
inline constexpr int kSchemeColorBlockLeft = 85;
// The ShownSchemeColors index a colour row stands for (row 2 is c4), -1 for no row.
int SchemeColorIndex(int row);

// The scheme list of the section's key lines (as SectionReader gives them,
// code page 936): in file order, each line but WThemID's adds the text of its
// value before the first "|"; WThemID's value, read as an integer, is the
// stored number (0 when absent).
struct SchemeSection {
  std::vector<std::wstring> Names;
  int StoredNumber = 0;
};
SchemeSection ParseSchemeSection(std::string_view keyLines);

// The window was shown: the defaults are written (after the section is
// deleted) only when the section holds no scheme, so the user's schemes are
// never replaced; the list is filled; the scheme WThemID names is selected,
// or the first one when it names none; the selection is previewed.
SchemeWindowUpdate ColorSetFormShown(SchemeWindowState& state, const SchemeWindowHost& host);

// Row `row` of the scheme list was selected (-1 none): its stored text is
// read and, when usable, becomes ShownSchemeColors and the colours in use
// (c1, c2, c4; SpareColor stays). An unusable text changes no colour.
SchemeWindowUpdate PreviewScheme(SchemeWindowState& state, const SchemeWindowHost& host, int row);

// A left-button release at (x, y) in pixels over the colour list whose top
// visible row is `topRow`: true when it edits a colour, that is x is at
// least 85 units and the row under it exists (fewer than 3 rows down).
bool ColorListClickEdits(int x, int y, int topRow, double scaleX, double scaleY);

// Edits the colour of colour row `row` through the colour dialog: stores key
// SelectedScheme + 1 = name|colours in use and applies them. Nothing happens
// without a selected scheme, for a row that does not exist, for no choice,
// or for "&HFFFFFFFF" (the dialog's row without colour is no scheme colour).
SchemeWindowUpdate EditSchemeColor(SchemeWindowState& state, const SchemeWindowHost& host, int row);

// 新增: asks a name (default "新的配色方案"); every "|" is removed from it
// (nothing left counts as no answer); an existing name is refused with
// kDuplicateSchemeMessage. Otherwise key n + 1 = name|colours in use, the
// name is appended and selected (no preview; the colours in use stay).
SchemeWindowUpdate NewScheme(SchemeWindowState& state, const SchemeWindowHost& host);

// 更名: asks a new name for the selected scheme (default its name), with the
// same rules as NewScheme; the unchanged name is a duplicate too. The row
// text changes and the key is stored as name|colours in use.
SchemeWindowUpdate RenameScheme(SchemeWindowState& state, const SchemeWindowHost& host);

// 删除: refuses with kLastSchemeMessage when fewer than 2 schemes are left,
// asks "<name>\r\n你真的要删除这个配色方案吗？" and goes on only on Yes. The
// later schemes move down one key and key n is deleted; the row at the same
// place (or the new last row) is selected and previewed. WThemID keeps
// naming the scheme in use: deleting one below it writes WThemID - 1,
// deleting the one in use writes the new selection's number.
SchemeWindowUpdate DeleteScheme(SchemeWindowState& state, const SchemeWindowHost& host);

// 确定: WThemID = the selected scheme's number, and the window closes.
// Without a selected scheme nothing happens.
SchemeWindowUpdate ColorSetOk(SchemeWindowState& state, const SchemeWindowHost& host);

// Every close (取消, caption bar, system menu): when the selection is not the
// stored scheme, the stored scheme is selected and previewed again; when
// WThemID names no listed scheme, the colours in use at opening come back.
SchemeWindowUpdate ColorSetFormClosing(SchemeWindowState& state, const SchemeWindowHost& host);

}  // namespace cb
