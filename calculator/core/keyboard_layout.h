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

// The display's pixels per DPI-free unit, horizontally and vertically: the
// framework's ratios (DpiRatioFromLogicalPixels), 1.5 at 144 dots per inch.
struct KeyboardScale {
  float X = 1.0f;
  float Y = 1.0f;
};

// The rectangle of key 1 to 255 in DPI-free units: a tab's frame (37 x 18;
// its face is drawn into 37 x 20 from the same corner), a standard key
// (32 x 32), a function or user-formula cell (32 x 19). An empty box for any
// other index. A key's inside (its border excluded) is what KeyboardHitTest
// answers for it.
Box KeyboardKeyBox(int key);

// The key under client point (x, y) in pixels on `page`; every bound is a
// DPI-free value scaled by `scale` (x horizontally, y vertically), and every
// comparison is strict, so a border or a 6-unit gap between keys is no key.
// The tab row (2 < y < 22) is tested first on every page: 5 < x < 190 gives
// tab floor((x - 5) / 37) + 1, other x give 0. Page 0 gives 6 to 25, page 1
// 26 to 55 (also for the empty cells 40 and 55), page 2 56 + i for entry i
// of `formulas`, answering 0 at once for the first empty entry of the row
// band that y is in (before x is tested); page 3, other pages and no match
// give 0.
int KeyboardHitTest(int x, int y, int page, FormulaTexts formulas, KeyboardScale scale);

// The window height of `page` in DPI-free units: 183 for pages 0, 1 and 3
// (and any other value); for page 2, 25 x rows + 33 with rows the number of
// used formulas (CountUserFormulas) divided by 5, rounded up, at least 1:
// 58 without formulas, 108 with 11.
int KeyboardPageHeight(int page, FormulaTexts formulas);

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
// + line height), both offsets scaled horizontally. Not clamped to the screen.
struct KeyboardOrigin {
  int Left = 0;
  int Top = 0;
  bool operator==(const KeyboardOrigin&) const = default;
};
KeyboardOrigin PlaceKeyboardOrigin(int keyboardPosition, const KeyboardAnchor& anchor, KeyboardScale scale);

}  // namespace cb
