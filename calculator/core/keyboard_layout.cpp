/*
 * Works out, from fixed DPI-free constants and with no stored state, which key a point hits, how
 * tall a page is and where the window goes. The formula page passes through a chain: the entry
 * count gives its rows, PlaceKeyboardPage gives an origin and a bottom line, and FitFormulaPage
 * turns a top and a bottom line into a FormulaPageView. Hit test, page height, wheel and scroll
 * mark then read that view. Placing and fitting share one helper for pixel heights, so both must
 * keep using it to agree on which rows fit.
 */
#include "calculator/core/keyboard_layout.h"

#include <algorithm>
#include <cmath>

#include "calculator/core/formula_table_rules.h"
#include "calculator/core/keyboard_keys.h"
#include "framework/core/dpi_math.h"

namespace cb {
namespace {

constexpr int kStandardRows = 4;
constexpr int kFunctionRows = 6;

// Top-left corners and pitches of the rows of each page.
constexpr int kKeysLeft = 5;
constexpr int kKeysTop = 30;
constexpr int kColumnPitch = 38;
constexpr int kStandardPitch = 38;
constexpr int kStandardSize = 32;
constexpr int kCellPitch = 25;
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 19;

constexpr int kTabLeft = 5;
constexpr int kTabWidth = 37;
constexpr int kTabTop = 2;
constexpr int kTabFrameHeight = 18;
constexpr int kTabBandBottom = 22;
constexpr int kTabRowRight = 190;
constexpr int kFormulaPageMargin = 33;  // the rows' top (30) and a 3-unit margin below the last row
constexpr int kWheelNotch = 120;        // WHEEL_DELTA
constexpr int kScrollMarkLeft = 191;    // between the last column (ending at 189) and the right border
constexpr int kScrollMarkWidth = 3;
constexpr int kMinThumbHeight = 6;

// A key found in a grid of rows (band tests on y, then columns on x).
struct Grid {
  int firstKey;
  int rows;
  int pitch;         // row pitch
  int height;        // key height
  int firstRow = 0;  // the row in the first band
};

bool Inside(float low, int value, float high) {
  return low < static_cast<float>(value) && static_cast<float>(value) < high;
}

// Bands are placed relative to the first shown row, while the key index comes from the absolute
// row. With firstRow 3 at scale 1, point (50, 35) lies in the first band (30 to 49), column 1 (43
// to 75): index 5 * 3 + 1 = 16, formula key 72.
int HitGrid(int x, int y, const Grid& grid, FormulaTexts* formulas, KeyboardScale s) {
  for (int r = grid.firstRow; r < grid.rows; ++r) {
    const float top = static_cast<float>(kKeysTop + grid.pitch * (r - grid.firstRow));
    if (!Inside(top * s.Y, y, (top + static_cast<float>(grid.height)) * s.Y)) continue;
    for (int c = 0; c < kKeyboardColumns; ++c) {
      const int index = kKeyboardColumns * r + c;
      if (formulas) {
        const std::size_t i = static_cast<std::size_t>(index);
        // The size test must come first, as it guards the element access. Columns run left to
        // right, so cells before an empty entry have already been tried and cells after it are not
        // reached.
        if (i >= formulas->size() || (*formulas)[i].empty()) return 0;
      }
      const float left = static_cast<float>(kKeysLeft + kColumnPitch * c);
      if (Inside(left * s.X, x, (left + static_cast<float>(kCellWidth)) * s.X)) return grid.firstKey + index;
    }
  }
  return 0;
}

// The default view asks for 40 rows, so the count is cut to the rows that exist. The inner max
// keeps the upper bound from falling below 1, which std::clamp requires.
int ShownRowsOf(FormulaPageView view, int rows) { return std::clamp(view.ShownRows, 1, std::max(rows, 1)); }

}  // namespace

Box KeyboardKeyBox(int key, int formulaTopRow) {
  if (key >= 1 && key <= kKeyboardTabCount)
    return {kTabLeft + kTabWidth * (key - 1), kTabTop, kTabWidth, kTabFrameHeight};
  // The remainder gives the column and the quotient the row: function key 33 has index 7, so
  // column 2, row 1, left 81, top 55.
  auto cell = [](int index, int pitch, int height) {
    return Box{kKeysLeft + kColumnPitch * (index % kKeyboardColumns), kKeysTop + pitch * (index / kKeyboardColumns),
               kCellWidth, height};
  };
  if (key >= kFirstStandardKey && key < kFirstFunctionCell)
    return cell(key - kFirstStandardKey, kStandardPitch, kStandardSize);
  if (key >= kFirstFunctionCell && key < kFirstFormulaCell)
    return cell(key - kFirstFunctionCell, kCellPitch, kCellHeight);
  if (key >= kFirstFormulaCell && key <= kLastKeyboardKey) {
    Box box = cell(key - kFirstFormulaCell, kCellPitch, kCellHeight);
    // Nothing is clipped here: with two rows scrolled away, the first cell gets top 30 - 50 = -20.
    box.top -= kCellPitch * formulaTopRow;
    return box;
  }
  return {};
}

int KeyboardHitTest(int x, int y, int page, FormulaTexts formulas, KeyboardScale s, FormulaPageView view) {
  if (Inside(kTabTop * s.Y, y, kTabBandBottom * s.Y)) {
    if (!Inside(kTabLeft * s.X, x, kTabRowRight * s.X)) return 0;
    // Tabs have no gap between them: x = 42 at scale 1 gives 37 / 37 = 1, so a shared edge counts
    // to the tab on its right.
    const float tab = (static_cast<float>(x) - kTabLeft * s.X) / (kTabWidth * s.X);
    return static_cast<int>(std::floor(tab)) + 1;
  }
  switch (page) {
    case 0: return HitGrid(x, y, {kFirstStandardKey, kStandardRows, kStandardPitch, kStandardSize}, nullptr, s);
    case 1: return HitGrid(x, y, {kFirstFunctionCell, kFunctionRows, kCellPitch, kCellHeight}, nullptr, s);
    case kFormulaPage: {
      const int first = std::clamp(view.TopRow, 0, kMaxFormulaRows - 1);
      // The end row is exclusive and capped at 40, which keeps the index below 200 and the key at
      // 255 or less. TopRow 38 with 5 shown rows tests rows 38 and 39 only.
      const int end = std::min(kMaxFormulaRows, first + std::max(view.ShownRows, 1));
      return HitGrid(x, y, {kFirstFormulaCell, end, kCellPitch, kCellHeight, first}, &formulas, s);
    }
    default: return 0;
  }
}

int FormulaPageRows(FormulaTexts formulas) {
  // Adding 4 before the integer division rounds up: 11 formulas give 15 / 5 = 3 rows, 10 give 14 /
  // 5 = 2.
  return std::max(1, (CountUserFormulas(formulas) + kKeyboardColumns - 1) / kKeyboardColumns);
}

int KeyboardPageHeight(int page, FormulaTexts formulas, FormulaPageView view) {
  if (page != kFormulaPage) return kKeyboardHeight;
  return kCellPitch * ShownRowsOf(view, FormulaPageRows(formulas)) + kFormulaPageMargin;
}

namespace {

// A page's height in pixels, rounded as the framework sizes windows.
int PagePixels(int units, float scaleY) { return RoundHalfEvenInt(ScaleByRatio(static_cast<float>(units), scaleY)); }

int FormulaRowsPixels(int shown, float scaleY) { return PagePixels(kCellPitch * shown + kFormulaPageMargin, scaleY); }

}  // namespace

// Counts down from the whole page to the largest number of rows that ends in time, and stops at
// one row even if that row does not fit.
FormulaPageView FitFormulaPage(int rows, int topRow, int windowTop, int workBottom, float scaleY) {
  rows = std::max(rows, 1);
  auto fits = [&](int shown) {
    return static_cast<long long>(windowTop) + FormulaRowsPixels(shown, scaleY) <= workBottom;
  };
  int shown = rows;
  while (shown > 1 && !fits(shown)) --shown;
  // With 12 rows, 5 of them shown, a topRow of 9 becomes 7. Since shown is at most rows, the upper
  // bound is never negative.
  return {std::clamp(topRow, 0, rows - shown), shown};
}

FormulaWheelTurn TurnFormulaWheel(FormulaPageView view, int rows, int remainder, int delta, int rowsPerNotch) {
  const int lastTop = std::max(0, std::max(rows, 1) - ShownRowsOf(view, rows));
  // The sum is taken in 64 bits so that two large int values cannot overflow it.
  const long long turned = static_cast<long long>(remainder) + delta;
  // Division truncates toward zero and the remainder keeps its sign: -50 left over plus -100 is
  // -150, one notch down with -30 kept for the next turn.
  const long long notches = turned / kWheelNotch;
  const long long wanted = view.TopRow - notches * std::clamp(rowsPerNotch, 0, kMaxFormulaRows);
  const int top = static_cast<int>(std::clamp<long long>(wanted, 0, lastTop));
  // Dropping the rest at an end lets a turn the other way start from zero instead of first working
  // off the surplus.
  if (top != wanted) return {top, 0};
  return {top, static_cast<int>(turned % kWheelNotch)};
}

FormulaScrollMark FormulaPageScrollMark(FormulaPageView view, int rows) {
  const int shown = ShownRowsOf(view, rows);
  // Past this return rows is at least 2, so the divisions below cannot be by zero.
  if (shown >= rows) return {};
  const int trackHeight = kCellPitch * shown - (kCellPitch - kCellHeight);  // to the last shown row's bottom
  const int top = std::clamp(view.TopRow, 0, rows - shown);
  const int thumbHeight = std::max(kMinThumbHeight, trackHeight * shown / rows);
  // The minimum thumb height can push the thumb past the track, hence the limit. With 1 of 40 rows
  // shown from row 39, the proportional top is 48, but 30 + 19 - 6 = 43 is used.
  const int thumbTop = std::min(kKeysTop + trackHeight * top / rows, kKeysTop + trackHeight - thumbHeight);
  return {{kScrollMarkLeft, kKeysTop, kScrollMarkWidth, trackHeight},
          {kScrollMarkLeft, thumbTop, kScrollMarkWidth, thumbHeight}};
}

KeyboardOrigin PlaceKeyboardOrigin(int keyboardPosition, const KeyboardAnchor& a, KeyboardScale s) {
  const Rect& m = a.Main;
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  switch (keyboardPosition) {
    case 0: return {m.right, m.top};
    case 1: return {round(m.left - static_cast<double>(kKeyboardWidth * s.X)), m.top};
    case 2: return {m.left, m.bottom};
    default:
      return {round(static_cast<double>(6 * s.X) + a.CaretX + m.left),
              round(static_cast<double>(24 * s.X) + a.CaretY + m.top + a.LineHeight)};
  }
}

namespace {

bool InsideSpan(int start, int size, int low, int high) {
  return start >= low && static_cast<long long>(start) + size <= high;
}

// The low edge is checked last so that it wins for an oversized window: size 1200 from 50 in 0 to
// 1000 first gives -200, then 0.
int ShiftInside(int start, int size, int low, int high) {
  long long at = start;
  if (at + size > high) at = static_cast<long long>(high) - size;
  if (at < low) at = low;
  return static_cast<int>(at);
}

// Example across for position 0: main window 1500 to 1800, area 0 to 1920, width 197. Docked at
// 1800 it would end at 1997, so it goes to 1500 - 197 = 1303.
int DockInside(int docked, int otherSide, int size, int low, int high) {
  if (InsideSpan(docked, size, low, high)) return docked;
  if (InsideSpan(otherSide, size, low, high)) return otherSide;
  return ShiftInside(docked, size, low, high);
}

// The top of the line the keyboard docks under at the caret (position 3).
int CaretLineTop(const KeyboardAnchor& a, KeyboardScale s) {
  // The same sum as the docked top but without the line height. The offset must stay scaled by X
  // as it is there, or the two sides of the line would drift apart.
  return static_cast<int>(std::nearbyint(static_cast<double>(24 * s.X) + a.CaretY + a.Main.top));
}

}  // namespace

KeyboardOrigin PlaceKeyboardOnScreen(int keyboardPosition, const KeyboardAnchor& a, int width, int height,
                                     const Rect& work, KeyboardScale s) {
  const KeyboardOrigin docked = PlaceKeyboardOrigin(keyboardPosition, a, s);
  const Rect& m = a.Main;
  const int across = ShiftInside(docked.Left, width, work.left, work.right);
  const int down = ShiftInside(docked.Top, height, work.top, work.bottom);
  switch (keyboardPosition) {
    case 0: return {DockInside(docked.Left, m.left - width, width, work.left, work.right), down};
    case 1: return {DockInside(docked.Left, m.right, width, work.left, work.right), down};
    case 2: return {across, DockInside(docked.Top, m.top - height, height, work.top, work.bottom)};
    default:
      // Above the caret line: the keyboard's bottom where that line's top is.
      return {across, DockInside(docked.Top, CaretLineTop(a, s) - height, height, work.top, work.bottom)};
  }
}

KeyboardPlace PlaceKeyboardPage(int keyboardPosition, const KeyboardAnchor& a, int width, int formulaRows,
                                const Rect& work, KeyboardScale s) {
  // A page taller than the area is placed by the height of one row, so that shifting it inside
  // does not drag its top to the area's edge.
  const int whole = formulaRows > 0 ? FormulaRowsPixels(formulaRows, s.Y) : PagePixels(kKeyboardHeight, s.Y);
  // A formula page taller than the area shows as few as one row.
  const int least = formulaRows > 0 && whole > work.bottom - work.top ? FormulaRowsPixels(1, s.Y) : whole;
  const bool dockedAcross = keyboardPosition == 0 || keyboardPosition == 1;
  const int below = PlaceKeyboardOrigin(keyboardPosition, a, s).Top;
  const int upper = keyboardPosition == 2 ? a.Main.top : CaretLineTop(a, s);
  auto shifted = [&](int bottom) {
    return KeyboardPlace{PlaceKeyboardOnScreen(keyboardPosition, a, width, least, work, s), bottom};
  };
  if (dockedAcross) return shifted(work.bottom);
  const bool wholeBelow = InsideSpan(below, whole, work.top, work.bottom);
  const bool wholeAbove = InsideSpan(upper - whole, whole, work.top, work.bottom);
  // The bottom line is the upper edge only when the page really goes above; otherwise the rows may
  // run to the area's bottom.
  if (formulaRows <= 0 || wholeBelow || wholeAbove) return shifted(!wholeBelow && wholeAbove ? upper : work.bottom);
  // An edge outside the area counts as no room, so the page is not docked to a line that cannot be
  // seen there.
  const int roomBelow = below >= work.top ? work.bottom - below : 0;
  const int roomAbove = upper <= work.bottom ? upper - work.top : 0;
  const int oneRow = FormulaRowsPixels(1, s.Y);
  if (std::max(roomBelow, roomAbove) < oneRow) return shifted(work.bottom);
  const int across = ShiftInside(PlaceKeyboardOrigin(keyboardPosition, a, s).Left, width, work.left, work.right);
  if (roomBelow >= roomAbove) return {{across, below}, work.bottom};
  // One row is known to fit here. At scale 1, with upper 300 and work.top 0, 10 rows take 283
  // pixels and 11 take 308, so 10 are shown from 17.
  const int shown = FitFormulaPage(formulaRows, 0, work.top, upper, s.Y).ShownRows;
  return {{across, upper - FormulaRowsPixels(shown, s.Y)}, upper};
}

}  // namespace cb
