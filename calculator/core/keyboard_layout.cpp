#include "calculator/core/keyboard_layout.h"

#include <cmath>

#include "calculator/core/formula_table_rules.h"
#include "calculator/core/keyboard_keys.h"

namespace cb {
namespace {

constexpr int kKeyColumns = 5;
constexpr int kStandardRows = 4;
constexpr int kFunctionRows = 6;
constexpr int kFormulaRows = 40;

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

// A key found in a grid of rows (band tests on y, then columns on x).
struct Grid {
  int firstKey;
  int rows;
  int pitch;   // row pitch
  int height;  // key height
};

bool Inside(float low, int value, float high) {
  return low < static_cast<float>(value) && static_cast<float>(value) < high;
}

int HitGrid(int x, int y, const Grid& grid, FormulaTexts* formulas, KeyboardScale s) {
  for (int r = 0; r < grid.rows; ++r) {
    const float top = static_cast<float>(kKeysTop + grid.pitch * r);
    if (!Inside(top * s.Y, y, (top + static_cast<float>(grid.height)) * s.Y)) continue;
    for (int c = 0; c < kKeyColumns; ++c) {
      const int index = kKeyColumns * r + c;
      if (formulas) {
        const std::size_t i = static_cast<std::size_t>(index);
        if (i >= formulas->size() || (*formulas)[i].empty()) return 0;
      }
      const float left = static_cast<float>(kKeysLeft + kColumnPitch * c);
      if (Inside(left * s.X, x, (left + static_cast<float>(kCellWidth)) * s.X)) return grid.firstKey + index;
    }
  }
  return 0;
}

}  // namespace

Box KeyboardKeyBox(int key) {
  if (key >= 1 && key <= kKeyboardTabCount)
    return {kTabLeft + kTabWidth * (key - 1), kTabTop, kTabWidth, kTabFrameHeight};
  auto cell = [](int index, int pitch, int height) {
    return Box{kKeysLeft + kColumnPitch * (index % kKeyColumns), kKeysTop + pitch * (index / kKeyColumns), kCellWidth,
               height};
  };
  if (key >= kFirstStandardKey && key < kFirstFunctionCell)
    return cell(key - kFirstStandardKey, kStandardPitch, kStandardSize);
  if (key >= kFirstFunctionCell && key < kFirstFormulaCell)
    return cell(key - kFirstFunctionCell, kCellPitch, kCellHeight);
  if (key >= kFirstFormulaCell && key <= kLastKeyboardKey)
    return cell(key - kFirstFormulaCell, kCellPitch, kCellHeight);
  return {};
}

int KeyboardHitTest(int x, int y, int page, FormulaTexts formulas, KeyboardScale s) {
  if (Inside(kTabTop * s.Y, y, kTabBandBottom * s.Y)) {
    if (!Inside(kTabLeft * s.X, x, kTabRowRight * s.X)) return 0;
    const float tab = (static_cast<float>(x) - kTabLeft * s.X) / (kTabWidth * s.X);
    return static_cast<int>(std::floor(tab)) + 1;
  }
  switch (page) {
    case 0: return HitGrid(x, y, {kFirstStandardKey, kStandardRows, kStandardPitch, kStandardSize}, nullptr, s);
    case 1: return HitGrid(x, y, {kFirstFunctionCell, kFunctionRows, kCellPitch, kCellHeight}, nullptr, s);
    case 2: return HitGrid(x, y, {kFirstFormulaCell, kFormulaRows, kCellPitch, kCellHeight}, &formulas, s);
    default: return 0;
  }
}

int KeyboardPageHeight(int page, FormulaTexts formulas) {
  if (page != 2) return kKeyboardHeight;
  const int rows = (CountUserFormulas(formulas) + kKeyColumns - 1) / kKeyColumns;
  return kCellPitch * (rows < 1 ? 1 : rows) + kFormulaPageMargin;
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

}  // namespace cb
