// The on-screen keyboard's geometry without a window: where each tab, key
// and cell lies, which key a client point hits, the window height of each
// page, and where the keyboard goes beside the main window.
//
// Positions and sizes are DPI-free units (pixels at 96 dots per inch). The
// hit test and the placement take the display's two ratios (pixels per inch
// / 96, as the framework reads them) and compare or place in pixels. Pure
// functions; never throw.
#pragma once

#include "engine/formula_texts.h"
#include "framework/core/geometry.h"

namespace cb {

// The keyboard's fixed size in DPI-free units; only the height changes with
// the page (KeyboardPageHeight).
inline constexpr int kKeyboardWidth = 197;
inline constexpr int kKeyboardHeight = 183;
inline constexpr int kUnitTablePage = 3;
inline constexpr int kFormulaPage = 2;
inline constexpr int kKeyboardColumns = 5;  // keys and cells in a row
inline constexpr int kMaxFormulaRows = 40;  // 200 formulas

// The display's pixels per DPI-free unit, horizontally and vertically: the
// framework's ratios (DpiRatioFromLogicalPixels), 1.5 at 144 dots per inch.
struct KeyboardScale {
  float X = 1.0f;
  float Y = 1.0f;
};

// The rows of page 2 in view: the first row shown and how many rows are
// shown from it. The default shows every row from the first.
struct FormulaPageView {
  int TopRow = 0;
  int ShownRows = kMaxFormulaRows;
  bool operator==(const FormulaPageView&) const = default;
};

// The rectangle of key 1 to 255 in DPI-free units: a tab's frame (37 x 18;
// its face is drawn into 37 x 20 from the same corner), a standard key
// (32 x 32), a function or user-formula cell (32 x 19). User-formula cells
// move up by `formulaTopRow` rows (25 units each) when page 2 is scrolled.
// An empty box for any other index. A key's inside (its border excluded) is
// what KeyboardHitTest answers for it.
Box KeyboardKeyBox(int key, int formulaTopRow = 0);

// The key under client point (x, y) in pixels on `page`; every bound is a
// DPI-free value scaled by `scale` (x horizontally, y vertically), and every
// comparison is strict, so a border or a 6-unit gap between keys is no key.
// The tab row (2 < y < 22) is tested first on every page: 5 < x < 190 gives
// tab floor((x - 5) / 37) + 1, other x give 0. Page 0 gives 6 to 25, page 1
// 26 to 55 (also for the empty cells 40 and 55), page 2 56 + i for entry i
// of `formulas`, answering 0 at once for the first empty entry of the row
// band that y is in (before x is tested); page 3, other pages and no match
// give 0. On page 2 the bands are those of the rows in `view`: the first
// band holds row view.TopRow, and rows outside the view are no key.
int KeyboardHitTest(int x, int y, int page, FormulaTexts formulas, KeyboardScale scale, FormulaPageView view = {});

// The rows of page 2: the number of used formulas (CountUserFormulas)
// divided by 5, rounded up, at least 1.
int FormulaPageRows(FormulaTexts formulas);

// The window height of `page` in DPI-free units: 183 for pages 0, 1 and 3
// (and any other value); for page 2, 25 x rows + 33 with rows those of
// FormulaPageRows, or the view's shown rows when fewer: 58 without
// formulas, 108 with 11.
int KeyboardPageHeight(int page, FormulaTexts formulas, FormulaPageView view = {});

// Page 2 on the screen: the whole page (every one of `rows`) whenever the
// window, its top at `windowTop` pixels, then ends at or above `workBottom`,
// the bottom of its monitor's work area; otherwise as many whole rows as
// end there (at least one), so that no formula lies where it cannot be
// reached. `topRow` is kept where it can be and otherwise moved to the
// nearest row that leaves no shown row empty. Heights are scaled by `scaleY`
// and rounded as the framework sizes windows.
FormulaPageView FitFormulaPage(int rows, int topRow, int windowTop, int workBottom, float scaleY);

// One turn of the mouse wheel over page 2: `delta` (120 a notch, positive
// when turned away from the user) adds to what smaller turns left over in
// `remainder`; each whole notch moves the view `rowsPerNotch` rows, up for a
// positive delta. The top row stays between 0 and rows - shown rows, and a
// turn past either end leaves nothing over.
struct FormulaWheelTurn {
  int TopRow = 0;
  int Remainder = 0;
  bool operator==(const FormulaWheelTurn&) const = default;
};
FormulaWheelTurn TurnFormulaWheel(FormulaPageView view, int rows, int remainder, int delta, int rowsPerNotch);

// The mark that shows a scrolled page 2 has more rows: a bar 3 units wide
// right of the cells, its track along the shown rows and its thumb where
// they lie among all `rows`. Both boxes are empty while every row is shown.
struct FormulaScrollMark {
  Box Track;
  Box Thumb;
};
FormulaScrollMark FormulaPageScrollMark(FormulaPageView view, int rows);

// The unit table's list is shown on page 3 only.
inline bool KeyboardShowsUnitList(int page) { return page == kUnitTablePage; }

// What PlaceKeyboard needs to know of the main window, all in pixels.
struct KeyboardAnchor {
  Rect Main;       // Form1's window rectangle on the screen
  int CaretX = 0;  // the pad caret in Picture1's client pixels (position 3 only)
  int CaretY = 0;
  int LineHeight = 0;  // the pad's line height (position 3 only)
};

// The keyboard's top-left corner on the screen for the setting 键盘位置:
// 0 right of the main window, tops aligned; 1 left of it at
// rint(main left - 197 scaled), whatever width the keyboard has now; 2 below
// it, left edges aligned; any other value at the caret:
// rint(6 scaled + caret x + main left), rint(24 scaled + caret y + main top
// + line height), both offsets scaled horizontally. Not held to the screen
// (PlaceKeyboardOnScreen is).
struct KeyboardOrigin {
  int Left = 0;
  int Top = 0;
  bool operator==(const KeyboardOrigin&) const = default;
};
KeyboardOrigin PlaceKeyboardOrigin(int keyboardPosition, const KeyboardAnchor& anchor, KeyboardScale scale);

// The keyboard's place on the screen: PlaceKeyboardOrigin kept inside
// `work`, the work area of the main window's monitor, for a keyboard of
// `width` x `height` pixels. On the axis it docks on (across for 0 and 1,
// down for 2 and 3) the docked place holds while the keyboard lies inside
// the area there; otherwise the other side (left of the main window for 0,
// right of it for 1, above it for 2, above the caret line for 3) when the
// keyboard lies inside there; otherwise the docked place shifted inside. On
// the other axis the place is shifted inside. A keyboard larger than the
// area starts at its left or top edge.
KeyboardOrigin PlaceKeyboardOnScreen(int keyboardPosition, const KeyboardAnchor& anchor, int width, int height,
                                     const Rect& work, KeyboardScale scale);

// The keyboard's place for the page it shows, and how far down that page
// may reach: `formulaRows` 0 for a page of the fixed height, else the formula
// page with that many rows (FormulaPageRows).
struct KeyboardPlace {
  KeyboardOrigin Origin;
  int Bottom = 0;  // the formula page shows the rows that end at or above it (FitFormulaPage)
  bool operator==(const KeyboardPlace&) const = default;
};

// A page that lies whole inside `work` docked or on the other side goes
// there as PlaceKeyboardOnScreen says, and so does every page beside the
// main window (0, 1; a formula page taller than the area from the main
// window's top, its rows ending at the area's bottom). A formula page below
// the main window or the caret line (2, 3) that fits whole on neither side
// covers neither: it shows the rows that fit on the side with more room
// (below on a tie), touching the main window's bottom edge or its top edge
// (the caret line's top), when one row fits there. With no room for a row
// on either side it is shifted inside. Bottom is the line a page placed
// above may not pass, else the area's bottom.
KeyboardPlace PlaceKeyboardPage(int keyboardPosition, const KeyboardAnchor& anchor, int width, int formulaRows,
                                const Rect& work, KeyboardScale scale);

}  // namespace cb
