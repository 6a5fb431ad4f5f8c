// The colour dialog "calcboard_ColorDialog": a small topmost popup without a
// caption bar that opens at the mouse and lets the user choose one colour on
// five pages (history, system colours, palette, RGB(A) and HSB(A) sliders,
// with a screen pick on the slider pages). It has no modal loop and no OK
// button: a double-click on a page accepts, and it closes itself as soon as
// it stops being the foreground window (checked every 100 ms) or on Alt+F4.
//
// The caller waits, pumping messages, until the window is gone. What the
// dialog keeps between openings (page, colour, history, the list row of each
// page) lives in ColorDialog.Model for the life of the process; the rules
// themselves are window-free (calculator/core/colour_dialog_model.h,
// colour_fields.h, colour_pickers.h).
//
// The process's dialog object is constant-initialised, so that it holds its
// first state (the palette page) before any initialiser of the program has
// run: OPENCOLORDIALOG@8 is also called by programs that load calcboard.exe
// as a library (calculator/loaded_image.h).
// GUI thread of the caller only.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "calculator/core/colour_dialog_model.h"
#include "framework/control.h"
#include "framework/form.h"
#include "framework/standard_controls.h"
#include "framework/timer.h"

namespace cb {

// Control ids: Text2(0..3) 102-105, Text1(0..3) 106-109, Option1(0..4) 112-116.
inline constexpr int kColorText2Id = 102;     // component fields
inline constexpr int kColorText1Id = 106;     // hex fields
inline constexpr int kColorPicture3Id = 110;  // screen-pick button
inline constexpr int kColorTimer1Id = 111;
inline constexpr int kColorOption1Id = 112;   // page buttons
inline constexpr int kColorList1Id = 117;     // history and system rows
inline constexpr int kColorPicture1Id = 118;  // palette
inline constexpr int kColorPicture2Id = 119;  // RGB(A) sliders
inline constexpr int kColorPicture4Id = 120;  // HSB(A) sliders

inline constexpr wchar_t kColorDialogClass[] = L"calcboard_ColorDialog";

// The page buttons' glyphs in the project's icon font ("iconfont"): a clock
// for the history, a screen for the system colours, a palette.
inline constexpr wchar_t kHistoryGlyph = 0xE6B0;
inline constexpr wchar_t kSystemGlyph = 0xE6B1;
inline constexpr wchar_t kPaletteGlyph = 0xE600;

// The form object: the Form followed by its controls, then the dialog's
// process-wide model.
struct ColorDialogForm {
  Form form;
  std::array<TextBox, 4> Text2;  // red/hue, green/saturation, blue/brightness, alpha
  std::array<TextBox, 4> Text1;  // COLORREF, PackedHsb, PackedHsl, ARGB in hex
  Control Picture3;              // screen pick
  Timer Timer1;                  // foreground test and screen pick, 100 ms
  std::array<OptionButton, 5> Option1;
  ListBox List1;
  Control Picture1;  // palette
  Control Picture2;  // RGB(A)
  Control Picture4;  // HSB(A)
  ColorDialogModel Model;
};

// The process's colour dialog.
extern ColorDialogForm ColorDialog;

// Runs the dialog over `parent` and returns the chosen colour as text for
// `resultType` (ColorResultText: 0 "&H" + COLORREF, 1 ARGB, 2 PackedHsb,
// other a described value), or "" when the window closed without a choice.
// `withAlpha` non-zero adds the alpha row and field; `colorref` and
// `packedHsb` are the initial colour, -1 for none (both -1: the colour of the
// previous opening stays). The dialog opens at the mouse, pulled back only
// where it hangs off the right or bottom of the screen, on the page last
// shown. A second call while the dialog is open reuses its window: the accept
// answers the newer call, the older one returns "". Never throws.
std::wstring OpenColorDialog(HWND parent, int resultType, int withAlpha, std::int32_t colorref, std::int32_t packedHsb);

// Creates and shows the dialog without a modal loop, at the mouse; when its
// window exists it is activated instead. Returns the window, 0 when it could
// not be made.
HWND ShowColorDialogForm(ColorDialogForm& self, HWND parent);

// Shows page 0-4 (Option1's index) and places its controls; the list pages
// are refilled, the slider pages get their fields written.
void SetColorDialogMode(ColorDialogForm& self, int page);

}  // namespace cb

// calcboard's export (OPENCOLORDIALOG@8 in calcboard.def): the dialog for
// other programs. `colorref` is the initial colour or -1; the result is the
// chosen COLORREF, or -1 when the dialog closed without a choice or the row
// "不使用或系统默认" was chosen. It sets up what calcboard's start-up would
// (the application record from its own module, GDI+, the icon font) because
// a program that loads calcboard.exe runs none of it. Standard call; runs on
// the caller's thread; never throws.
extern "C" INT32 WINAPI OPENCOLORDIALOG(HWND parent, INT32 colorref);
