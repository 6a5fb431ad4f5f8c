// The colour dialog without its window: the current colour, the history of
// chosen colours, the rows of the two list pages, the accept path and the
// result texts that OpenColorDialog and the export hand back.
//
// Window-free: the window keeps one ColorDialogModel for the life of the
// process, routes its notifications here and draws from the model. System
// colours are read through ModelSystemColor (common/core/colour_model.h), which
// tests replace. Nothing here throws, posts a message or touches a window:
// where the dialog must close or repaint, a function says so in its result.
//
// Colours are 32-bit values as the dialog keeps them: `Color` a COLORREF with
// alpha in the high byte, `Hsb` a PackedHsb; kNoColor (-1) in either means
// none (the system row "不使用或系统默认").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/colour_model.h"
#include "framework/core/color_value.h"

namespace cb {

// The pages, equal to the index of the page button Option1(i).
enum ColorDialogPage : int {
  kHistoryPage = 0,
  kSystemPage = 1,
  kPalettePage = 2,
  kRgbPage = 3,
  kHsbPage = 4,
};
inline constexpr int kColorDialogPageCount = 5;

// The result types of OpenColorDialog: 0 a COLORREF, 1 a GDI+ ARGB, 2 a
// PackedHsb, anything else a value with its description.
enum ColorResultType : int { kResultColorref = 0, kResultArgb = 1, kResultPackedHsb = 2 };

// One colour of the history or of a list row.
struct ColorEntry {
  std::uint32_t Color = 0;  // COLORREF + alpha byte, or kNoColor
  std::uint32_t Hsb = 0;    // PackedHsb (may carry the system bit), or kNoColor
  std::wstring Label;       // what the lists show
  std::wstring Expression;  // source text such as "GetSysColor(COLOR_MENU)"; empty from a page
  bool operator==(const ColorEntry&) const = default;
};

// The dialog's values that outlive each opening.
struct ColorDialogState {
  int Mode = kPalettePage;                                 // page shown
  std::uint32_t CurrentColor = 0;                          // the colour being chosen (ColorEntry::Color form)
  std::uint32_t CurrentHsb = 0;                            // the same as a PackedHsb (ColorEntry::Hsb form)
  std::array<int, kColorDialogPageCount> ModeListIndex{};  // last list row selected per page
  int LastComponent = 2;                                   // 3 when the call asked for alpha
  int HoverCell = -1;                                      // palette cell under the mouse, row * 18 + column
  RgbColor HoverColor = 0;                                 // that cell's colour
  bool FieldsUpdating = false;                             // set while the dialog writes its own edit fields
  bool ScreenPicking = false;                              // set while a screen pick is under way
};

// Everything the dialog keeps: its state, the history (newest first, no two
// entries with the same Color and Hsb, never written to disk) and the rows
// behind the list of pages 0 and 1.
struct ColorDialogModel {
  ColorDialogState State;
  std::vector<ColorEntry> History;
  std::vector<ColorEntry> ListRows;
};

// The start of an opening: LastComponent from the alpha flag, then the
// initial colour. Both given: taken as they are; only the COLORREF: the HSB
// is computed from it; only the PackedHsb: the COLORREF is computed from it;
// neither (both kNoColor): the colour of the previous opening stays. A
// given PackedHsb that is no system colour has its saturation and brightness
// cut to 100 (the fields hold up to 127, which would wrap the colour).
void BeginColorDialog(ColorDialogState& state, bool withAlpha, std::uint32_t initialColorref, std::uint32_t initialHsb);

// A PackedHsb with saturation and brightness cut to 100 and a hue above 360
// cut to 360; system colours (bit 23) and kNoColor are returned unchanged.
PackedHsb ClampPackedHsb(PackedHsb value);

// The accept path: the entry with the current Color and Hsb moves to the
// front with this label and expression, or a new entry is put there. The
// caller then marks its call as answered and closes the dialog.
void AcceptColor(ColorDialogModel& model, std::wstring_view label, std::wstring_view expression);

// The label that a double-click on a picker page accepts (pages 2 to 4):
// palette "RGB=" + 6 hex digits of the COLORREF; RGB page "ARGB=" + 8 digits
// when the alpha byte is set, else "RGB=" + 6; HSB page "HSB=h,s,b" of the
// current PackedHsb's fields, ":" + alpha when its alpha byte is set. Any
// other page gives "".
std::wstring PickerAcceptLabel(const ColorDialogState& state);

// What OpenColorDialog returns: "" when the call was not answered or the
// history is empty; otherwise ColorResultText of history entry 0.
std::wstring ColorDialogResult(bool answered, const std::vector<ColorEntry>& history, int resultType);

// The text of a chosen colour for a result type:
//   0: "&H" + 6 digits of the COLORREF, "&HFFFFFFFF" for no colour;
//   1: "&H" + 8 digits of the ARGB (alpha byte as is, red and blue swapped),
//      "&HFFFFFFFF" for no colour;
//   2: "&H" + 8 digits of the PackedHsb;
//   other: the expression, or a value in "&H" notation, then " '" and what
//      it is: "&H0000FF 'GDI的颜色值。RGB=255,0,0",
//      "GetSysColor(COLOR_BTNFACE) '按钮表面", "&H... 'HSB模型颜色值。GDI的颜色值=&H...".
std::wstring ColorResultText(const ColorEntry& chosen, int resultType);

// The export's number for OpenColorDialog's text: "" gives -1 (no choice),
// else the "&H" value, so "&HFFFFFFFF" is -1 as well.
std::int32_t ColorResultToColorref(std::wstring_view text);

// Entering a page: Mode := page; the palette forgets its hover cell; the
// list pages refill ListRows (the history in order, or the 31 system rows
// read now). Returns the list row to select on pages 0 and 1 (ModeListIndex
// of the page, -1 when it names no row), -1 on the other pages. The slider
// pages then need RefreshColorFields(0) (colour_fields.h).
int EnterColorDialogPage(ColorDialogModel& model, int page);

// Appends a row { colour, RgbToHsb(colour), label, expression }; a row
// without colour (kNoColor) keeps kNoColor as its Hsb, so that choosing it
// again from the history is the same entry, not white.
void AddColorListRow(std::vector<ColorEntry>& rows, std::uint32_t colour, std::wstring_view label,
                     std::wstring_view expression);

// The system page: 31 rows. Row 0 "不使用或系统默认" has no colour; row r
// stands for system colour index r - 1 for rows 1-25 and r for rows 26-30
// (index 25 has no row).
inline constexpr int kSystemColorRowCount = 31;
inline constexpr std::wstring_view kNoColorLabel = L"不使用或系统默认";
struct SystemColorRow {
  std::wstring_view Label;
  std::wstring_view Expression;
  int Index;  // GetSysColor index, -1 for row 0
};
const std::array<SystemColorRow, kSystemColorRowCount>& SystemColorRows();

// Adds the 31 system rows, each colour read through ModelSystemColor now.
void FillSystemColors(std::vector<ColorEntry>& rows);

// A row of the list chosen by the user (LBN_SELCHANGE): the current colour
// becomes the row's; on the history page the Hsb is the row's, on the system
// page it is the system bit plus the row's index (kNoColor for row 0).
// ModeListIndex of the page remembers the row. False, and nothing changed,
// for a row that does not exist.
bool ColorListSelect(ColorDialogModel& model, int row);

// A double-click on a list row: AcceptColor with the row's label and
// expression. False, and nothing changed, for a row that does not exist.
bool ColorListDoubleClick(ColorDialogModel& model, int row);

// The dialog's window kept on the screen: where the right or bottom edge
// lies beyond the full-screen size, the window is moved back to end there;
// left and top overhangs stay. `moved` is false when neither changed.
struct DialogOrigin {
  int Left, Top;
  bool Moved;
};
DialogOrigin KeepDialogOnScreen(int left, int top, int width, int height, int screenWidth, int screenHeight);

}  // namespace cb
