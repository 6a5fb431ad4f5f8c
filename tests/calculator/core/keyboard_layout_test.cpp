/*
 * Checks the geometry of the on-screen keyboard: which key lies under a point, how high a page is,
 * which formula rows are in view, and where the keyboard goes beside the main window. Boxes are in
 * units at 96 DPI and are scaled to pixels; the work area and the window positions are in pixels
 * from the start. The formula page is the one that varies: its height follows from the entries
 * before the first empty one, and a view of top row and shown rows limits what is drawn and hit.
 * Placing yields an origin and a bottom limit, and FitFormulaPage turns these into the rows shown.
 */
#include "calculator/core/keyboard_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/core/keyboard_keys.h"
#include "framework/core/dpi_math.h"

namespace cb {
namespace {

constexpr KeyboardScale k96{1.0f, 1.0f};
// 144 / 96 = 1.5 pixels a unit.
constexpr KeyboardScale k144{1.5f, 1.5f};

// All 200 slots exist and the first `used` are filled, so the entry after them ends the formula
// page.
std::vector<std::string> FormulaTable(int used) {
  std::vector<std::string> table(200);
  for (int i = 0; i < used; ++i) table[static_cast<std::size_t>(i)] = "F" + std::to_string(i) + "|a|x";
  return table;
}

// Pages 0, 1 and 2 hold the standard keys, the function cells and the formulas. Page 3 has no keys
// of its own besides the tabs.
int PageOf(int key) {
  if (key < kFirstStandardKey) return -1;  // every page
  if (key < kFirstFunctionCell) return 0;
  return key < kFirstFormulaCell ? 1 : 2;
}

TEST(KeyboardHitTest, TheCentreOfEveryKeyHitsIt) {
  const std::vector<std::string> table = FormulaTable(200);
  for (KeyboardScale scale : {k96, k144}) {
    for (int key = 1; key <= kLastKeyboardKey; ++key) {
      SCOPED_TRACE(std::to_string(key) + " at " + std::to_string(scale.X));
      const Box b = KeyboardKeyBox(key);
      // The centre is taken in units, then scaled and cut to a whole pixel: key 6 has its centre
      // at 21, which gives pixel 31 at 144 DPI.
      const int x = static_cast<int>((static_cast<float>(b.left) + b.width / 2.0f) * scale.X);
      const int y = static_cast<int>((static_cast<float>(b.top) + b.height / 2.0f) * scale.Y);
      for (int page = 0; page <= 3; ++page) {
        // A tab is tried on all four pages, any other key on its own page, since the same point
        // means another key elsewhere.
        if (PageOf(key) >= 0 && PageOf(key) != page) continue;
        EXPECT_EQ(KeyboardHitTest(x, y, page, table, scale), key) << "page " << page;
      }
    }
  }
}

TEST(KeyboardHitTest, BordersAndGapsBelongToNoKey) {
  struct Case {
    int x, y, page;
    KeyboardScale scale;
    int key;
  };
  // The five tabs are 37 units wide without gaps, and a shared edge belongs to the tab on its
  // right: 5 + 37 = 42 is already tab 2. At 144 DPI that edge is 63, so 62 is still tab 1.
  const Case cases[] = {
      // Tab row: 2 < y < 22 and 5 < x < 190, tested first on every page.
      {6, 3, 0, k96, 1},
      {5, 3, 0, k96, 0},
      {41, 10, 1, k96, 1},
      {42, 10, 1, k96, 2},
      {189, 21, 3, k96, 5},
      {190, 10, 2, k96, 0},
      {10, 2, 0, k96, 0},
      {10, 22, 0, k96, 0},
      {8, 4, 0, k144, 1},
      {7, 10, 0, k144, 0},
      {62, 10, 0, k144, 1},
      {63, 10, 0, k144, 2},
      {284, 32, 3, k144, 5},
      {285, 10, 3, k144, 0},
      {10, 3, 0, k144, 0},
      {10, 33, 0, k144, 0},
      // Key 6 spans 5..37 x 30..62 (open): borders and the 6-unit gaps are no key.
      {6, 31, 0, k96, 6},
      {5, 40, 0, k96, 0},
      {37, 40, 0, k96, 0},
      {36, 61, 0, k96, 6},
      {6, 30, 0, k96, 0},
      {6, 62, 0, k96, 0},
      {40, 40, 0, k96, 0},
      {43, 40, 0, k96, 0},
      {44, 40, 0, k96, 7},
      {20, 65, 0, k96, 0},
      {20, 68, 0, k96, 0},
      {20, 69, 0, k96, 11},
      // At 144 DPI: 7.5 < x < 55.5 and 45 < y < 93.
      {8, 46, 0, k144, 6},
      {7, 46, 0, k144, 0},
      {55, 92, 0, k144, 6},
      {56, 50, 0, k144, 0},
      {20, 45, 0, k144, 0},
      {20, 93, 0, k144, 0},
      // Function cells: rows 25 apart, 19 high; the empty cells still answer.
      {20, 31, 1, k96, 26},
      {20, 49, 1, k96, 0},
      {20, 52, 1, k96, 0},
      {180, 86, 1, k96, 40},
      {180, 161, 1, k96, 55},
      {20, 31, 0, k96, 6},
      {20, 40, 3, k96, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " page " + std::to_string(c.page) + " at " +
                 std::to_string(c.scale.X));
    // The empty table will do, as no case touches a formula cell.
    EXPECT_EQ(KeyboardHitTest(c.x, c.y, c.page, {}, c.scale), c.key);
  }
}

TEST(KeyboardHitTest, FormulaPageEndsAtTheFirstEmptyEntry) {
  std::vector<std::string> table = FormulaTable(12);
  table[6].clear();  // a hole: the entries after it do not count
  table[8] = "NoBar";
  // Row 1 starts at 30 + 25 and holds entries 5 to 9, which are keys 61 to 65. The columns are 38
  // units apart, 32 for the cell and 6 for the gap.
  const int row1 = 30 + 25 + 10;
  const int column[] = {20, 58, 96, 134, 172};
  EXPECT_EQ(KeyboardHitTest(column[0], row1, 2, table, k96), 61);
  // Entry 6 is tested before x, so every column after it answers 0 ...
  EXPECT_EQ(KeyboardHitTest(column[1], row1, 2, table, k96), 0);
  // Column 3 has a filled entry, 8, but the hole at 6 comes before it in the row.
  EXPECT_EQ(KeyboardHitTest(column[3], row1, 2, table, k96), 0);
  // ... even in the gap after column 0.
  EXPECT_EQ(KeyboardHitTest(40, row1, 2, table, k96), 0);
  // Each row band tests its own entries: row 2 answers up to entry 11.
  EXPECT_EQ(KeyboardHitTest(column[1], row1 + 25, 2, table, k96), 67);
  // Entry 12 is the first unused one, so the third cell of row 2 is no key.
  EXPECT_EQ(KeyboardHitTest(column[2], row1 + 25, 2, table, k96), 0);
  table[6] = "F6|a|x";
  // An entry without "|" is not drawn but still answers to the mouse.
  EXPECT_EQ(KeyboardHitTest(column[3], row1, 2, table, k96), 64);
  // A table with no entries at all is accepted and has no formula keys.
  EXPECT_EQ(KeyboardHitTest(column[0], 30 + 25 * 3 + 10, 2, {}, k96), 0);
}

TEST(KeyboardPageHeight, FixedPagesAndFormulaRows) {
  EXPECT_EQ(KeyboardPageHeight(0, FormulaTable(11)), 183);
  EXPECT_EQ(KeyboardPageHeight(1, FormulaTable(11)), 183);
  EXPECT_EQ(KeyboardPageHeight(3, FormulaTable(11)), 183);
  struct Case {
    int used, height;
  };
  // Five formulas fit in a row, and r rows take 25 x r + 33 units: 6 formulas need two rows, so
  // 83, and 200 need 40, so 1033. Without formulas the page keeps the height of one row.
  for (Case c : {Case{0, 58}, {1, 58}, {5, 58}, {6, 83}, {11, 108}, {200, 1033}}) {
    SCOPED_TRACE(c.used);
    EXPECT_EQ(KeyboardPageHeight(2, FormulaTable(c.used)), c.height);
  }
  std::vector<std::string> holed = FormulaTable(20);
  // The hole leaves three entries that count, which fit in one row.
  holed[3].clear();
  EXPECT_EQ(KeyboardPageHeight(2, holed), 58);
  EXPECT_TRUE(KeyboardShowsUnitList(3));
  EXPECT_FALSE(KeyboardShowsUnitList(2));
}

// A scrolled page 2: the bands hold the rows in view, whatever rows they are.
TEST(KeyboardHitTest, ScrolledFormulaPageHitsTheRowsInView) {
  const std::vector<std::string> table = FormulaTable(200);
  for (KeyboardScale scale : {k96, k144}) {
    // A top row and the number of rows shown: the start, the middle and the end of the 40 rows,
    // then short views down to a single row.
    for (FormulaPageView view : {FormulaPageView{0, 18}, {17, 18}, {22, 18}, {35, 5}, {39, 1}}) {
      for (int key = kFirstFormulaCell; key <= kLastKeyboardKey; ++key) {
        SCOPED_TRACE(std::to_string(key) + " from row " + std::to_string(view.TopRow) + " at " +
                     std::to_string(scale.X));
        // With a top row given, the box is where the key would lie after scrolling, even for rows
        // out of view.
        const Box b = KeyboardKeyBox(key, view.TopRow);
        const int x = static_cast<int>((static_cast<float>(b.left) + b.width / 2.0f) * scale.X);
        const int y = static_cast<int>((static_cast<float>(b.top) + b.height / 2.0f) * scale.Y);
        const int row = (key - kFirstFormulaCell) / 5;
        const bool inView = row >= view.TopRow && row < view.TopRow + view.ShownRows;
        if (inView) {
          EXPECT_EQ(KeyboardHitTest(x, y, 2, table, scale, view), key);
        } else {
          // Not compared with 0: the row just above the view would lie at 5 to 24, where the tabs
          // are, so a tab may rightly answer there.
          EXPECT_NE(KeyboardHitTest(x, y, 2, table, scale, view), key);
        }
      }
    }
  }
  // Row 39 shown first: the band under it is no key, and the tabs stay where they are.
  EXPECT_EQ(KeyboardHitTest(20, 40, 2, table, k96, {39, 1}), 56 + 195);
  // The point lies in the second band, but one row is shown, so the view ends above it.
  EXPECT_EQ(KeyboardHitTest(20, 65, 2, table, k96, {39, 1}), 0);
  EXPECT_EQ(KeyboardHitTest(20, 10, 2, table, k96, {39, 1}), 1);
  // The first empty entry still ends the page when it is scrolled to.
  EXPECT_EQ(KeyboardHitTest(96, 40, 2, FormulaTable(12), k96, {2, 1}), 0);
  // Scrolled to row 2, the first band starts with entry 10, key 66. The unused entry 12 in the
  // line before is two columns to the right.
  EXPECT_EQ(KeyboardHitTest(20, 40, 2, FormulaTable(12), k96, {2, 1}), 66);
}

TEST(KeyboardPageHeight, AScrolledFormulaPageShowsItsShownRows) {
  // 25 x 18 + 33 = 483, wherever the view is scrolled to.
  EXPECT_EQ(KeyboardPageHeight(2, FormulaTable(200), {0, 18}), 483);
  EXPECT_EQ(KeyboardPageHeight(2, FormulaTable(200), {22, 18}), 483);
  EXPECT_EQ(KeyboardPageHeight(2, FormulaTable(11), {0, 18}), 108) << "never more rows than there are";
  // The view has no effect on a page of fixed height.
  EXPECT_EQ(KeyboardPageHeight(0, FormulaTable(200), {0, 1}), 183);
  // An empty table still counts as one row, in line with the height of 58.
  EXPECT_EQ(FormulaPageRows(FormulaTable(0)), 1);
  EXPECT_EQ(FormulaPageRows(FormulaTable(200)), 40);
}

TEST(FitFormulaPage, TheWholePageWhenItFitsElseTheRowsThatEndInsideTheWorkArea) {
  struct Case {
    const char* what;
    int rows, topRow, windowTop, workBottom;
    float scale;
    FormulaPageView view;
  };
  // From 310 to 800 there are 490 pixels: 18 rows take 483, while 19 would take 508. With 40 rows
  // and 18 shown, the top row can be 22 at most, so a wish for 30 is moved back to it.
  const Case cases[] = {
      {"200 formulas from y 310 on an 800-line screen", 40, 0, 310, 800, 1.0f, {0, 18}},
      {"the same at 144 DPI", 40, 0, 310, 800, 1.5f, {0, 11}},  // 1.5 x 308 = 462; 12 rows need 500
      {"two rows fit whole", 2, 0, 310, 800, 1.0f, {0, 2}},
      {"the whole page ends on the last line", 40, 0, -233, 800, 1.0f, {0, 40}},
      {"one pixel short", 40, 0, -232, 800, 1.0f, {0, 39}},
      {"the top row is kept", 40, 5, 310, 800, 1.0f, {5, 18}},
      {"and moved up so that no shown row is empty", 40, 30, 310, 800, 1.0f, {22, 18}},
      {"everything shown again scrolls to the top", 10, 7, 310, 800, 1.0f, {0, 10}},
      {"below the work area one row still shows", 40, 39, 790, 800, 1.0f, {39, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitFormulaPage(c.rows, c.topRow, c.windowTop, c.workBottom, c.scale), c.view);
  }
}

TEST(TurnFormulaWheel, WholeNotchesMoveRowsWithinThePage) {
  struct Case {
    const char* what;
    FormulaPageView view;
    int rows, remainder, delta, rowsPerNotch;
    FormulaWheelTurn turn;
  };
  // A notch is 120, negative towards the user. What does not make a whole notch is handed back as
  // the new remainder: -60 waits, and with the next -60 makes one notch of 3 rows. The top row
  // stays from 0 to rows minus shown rows, here 40 - 18 = 22.
  const Case cases[] = {
      {"a notch towards the user scrolls down", {0, 18}, 40, 0, -120, 3, {3, 0}},
      {"a notch away scrolls up", {5, 18}, 40, 0, 120, 3, {2, 0}},
      {"half a notch waits", {0, 18}, 40, 0, -60, 3, {0, -60}},
      {"and the next half moves", {0, 18}, 40, -60, -60, 3, {3, 0}},
      {"two notches at once", {0, 18}, 40, 0, -240, 1, {2, 0}},
      {"past the last row", {21, 18}, 40, 0, -240, 3, {22, 0}},
      {"past the first row", {1, 18}, 40, -60, 360, 3, {0, 0}},
      {"a page a notch", {0, 18}, 40, 0, -120, 18, {18, 0}},
      {"every row shown", {0, 40}, 10, 0, -120, 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TurnFormulaWheel(c.view, c.rows, c.remainder, c.delta, c.rowsPerNotch), c.turn);
  }
}

TEST(FormulaPageScrollMark, ThumbShowsWhereTheShownRowsLie) {
  // The track runs from the top of the first shown row to the foot of the last, 17 x 25 + 19 =
  // 444. The thumb takes the share of rows in view, 444 x 18 / 40, cut to 199.
  FormulaScrollMark mark = FormulaPageScrollMark({0, 18}, 40);
  EXPECT_EQ(mark.Track, (Box{191, 30, 3, 444})) << "along the 18 rows, right of the last column (189)";
  EXPECT_EQ(mark.Thumb, (Box{191, 30, 3, 199}));
  mark = FormulaPageScrollMark({22, 18}, 40);
  // 22 of 40 rows lie above, so the thumb starts 444 x 22 / 40, cut to 244, below 30.
  EXPECT_EQ(mark.Thumb, (Box{191, 274, 3, 199}));
  EXPECT_LE(mark.Thumb.top + mark.Thumb.height, mark.Track.top + mark.Track.height);
  mark = FormulaPageScrollMark({39, 1}, 40);
  // The share would be less than one pixel, so a height of 6 is used. The top is held back to 30 +
  // 19 - 6 = 43, which keeps the thumb on its track.
  EXPECT_EQ(mark.Thumb, (Box{191, 43, 3, 6})) << "a thumb never shrinks out of sight";
  mark = FormulaPageScrollMark({0, 40}, 12);
  EXPECT_EQ(mark.Track, Box{}) << "no mark while every row shows";
  EXPECT_EQ(mark.Thumb, Box{});
}

TEST(PlaceKeyboardOrigin, FourPositionsAtTwoResolutions) {
  // The main window, then the caret's x and y in the pad and the height of a line.
  const KeyboardAnchor anchor{{100, 50, 500, 450}, 20, 36, 18};
  struct Case {
    int position;
    KeyboardScale scale;
    KeyboardOrigin origin;
  };
  // 0 is right of the window, 1 left, 2 below, and other values go to the caret. There, 6 and 24
  // units are added and scaled, while the caret values are pixels already: at 96 DPI 100 + 20 + 6
  // = 126 and 50 + 36 + 24 + 18 = 128, at 144 DPI 129 and 140. On the left, 197 x 1.5 = 295.5 is
  // rounded up to 296.
  const Case cases[] = {
      {0, k96, {500, 50}},   {1, k96, {-97, 50}},   {2, k96, {100, 450}},  {3, k96, {126, 128}}, {0, k144, {500, 50}},
      {1, k144, {-196, 50}}, {2, k144, {100, 450}}, {3, k144, {129, 140}}, {7, k96, {126, 128}}, {-1, k144, {129, 140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " at " + std::to_string(c.scale.X));
    EXPECT_EQ(PlaceKeyboardOrigin(c.position, anchor, c.scale), c.origin);
  }
  // Position 1 uses the fixed width whatever the main window's size.
  EXPECT_EQ(PlaceKeyboardOrigin(1, {{0, 0, 50, 50}}, k144).Left, -296);
}

// A 1280 x 1024 screen whose task bar takes the bottom 30 pixels, a main
// window of 500 x 310, the caret 300 pixels down the pad.
constexpr Rect kWork{0, 0, 1280, 994};

// The caret is the same in every anchor made here, 20 across and 300 down with lines of 18. Its
// line therefore starts at top + 324 at 96 DPI and ends at top + 342.
KeyboardAnchor MainAt(int left, int top, int width = 500, int height = 310) {
  return {{left, top, left + width, top + height}, 20, 300, 18};
}

TEST(PlaceKeyboardPage, DocksOnTheOtherSideOrShiftsInsideTheWorkArea) {
  struct Case {
    const char* name;
    int position;
    KeyboardAnchor anchor;
    int rows;  // of the formula page; 0 for a page of the fixed height
    // The origin, and the lowest line the page may reach. Above the window or the caret line, that
    // limit is the edge it docks to; otherwise it is the foot of the work area.
    KeyboardPlace place;
  };
  // The foot of the work area, 994. A standard page is 183 high, so 811 is the lowest top that
  // fits; for a single formula row, at 58, it is 936.
  const int bottom = kWork.bottom;
  const Case cases[] = {
      {"right, room there", 0, MainAt(100, 100), 0, {{600, 100}, bottom}},
      {"right, the main window at the screen's right edge", 0, MainAt(780, 100), 0, {{583, 100}, bottom}},
      {"right, three columns would stick out", 0, MainAt(700, 100), 0, {{503, 100}, bottom}},
      {"right, near the bottom: shifted up", 0, MainAt(100, 850), 0, {{600, 811}, bottom}},
      {"right, a one-row formula page near the bottom", 0, MainAt(100, 950), 1, {{600, 936}, bottom}},
      {"right, 200 formulas from the main window's top down to the area's bottom", 0, MainAt(100, 100), 40,
       {{600, 100}, bottom}},
      {"right, neither side has room", 0, MainAt(0, 100, 1280), 0, {{1083, 100}, bottom}},
      {"left, room there", 1, MainAt(300, 0), 0, {{103, 0}, bottom}},
      {"left, the main window at (0, 0)", 1, MainAt(0, 0), 0, {{500, 0}, bottom}},
      {"left, neither side has room", 1, MainAt(100, 0, 1100), 0, {{0, 0}, bottom}},
      {"below, room there", 2, MainAt(100, 100), 0, {{100, 410}, bottom}},
      {"below, the standard page near the bottom goes above", 2, MainAt(100, 600), 0, {{100, 417}, 600}},
      {"below, past the right edge: shifted in", 2, MainAt(1150, 100, 300), 0, {{1083, 410}, bottom}},
      {"below, neither above nor below has room", 2, MainAt(100, 100, 500, 850), 0, {{100, 811}, bottom}},
      {"below, 20 formulas whole above", 2, MainAt(100, 600), 4 * 5, {{100, 67}, 600}},
      {"below, 200 formulas with room below", 2, MainAt(100, 100), 40, {{100, 410}, bottom}},
      // 684 px above: 26 rows (683 px) end on the main window's top edge.
      {"below, 200 formulas, the main window at the bottom edge: above it", 2, MainAt(100, 684), 40, {{100, 1}, 684}},
      {"below, 200 formulas, two rows below but 22 above", 2, MainAt(100, 600), 40, {{100, 17}, 600}},
      {"below, 20 formulas whole on neither side: the larger room", 2, MainAt(100, 300), 20, {{100, 610}, bottom}},
      {"below, 200 formulas, no room for a row on either side", 2, MainAt(100, 30, 500, 930), 40,
       {{100, 936}, bottom}},
      {"caret, room below the caret line", 3, MainAt(100, 100), 0, {{126, 442}, bottom}},
      {"caret, near the bottom: above the caret line", 3, MainAt(100, 600), 0, {{126, 741}, 924}},
      {"caret, 200 formulas near the bottom: above the caret line", 3, MainAt(100, 600), 40, {{126, 16}, 924}},
      {"caret, past the right edge: shifted in", 3, {{1200, 100, 1700, 410}, 200, 0, 18}, 0, {{1083, 142}, bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 197 is the keyboard's width in pixels at this scale.
    EXPECT_EQ(PlaceKeyboardPage(c.position, c.anchor, 197, c.rows, kWork, k96), c.place);
  }
}

// Every page on every side, wherever the fully visible main window stands,
// lies inside the work area; where the docked place does, it is taken; and a
// page below the main window or the caret line covers neither when a row
// fits on one side.
// Units to pixels as the framework sizes windows.
int Pixels(int units, KeyboardScale scale) { return RoundHalfEvenInt(ScaleByRatio(static_cast<float>(units), scale.Y)); }

TEST(PlaceKeyboardPage, EveryPageOnEverySideStaysInside) {
  for (KeyboardScale scale : {k96, k144}) {
    // 25 + 33 = 58 units, the least height a formula page can have.
    const int oneRow = Pixels(58, scale);
    for (int position = 0; position <= 3; ++position) {
      // 0 stands for a page of fixed height, the others for a formula page with that many rows.
      for (int rows : {0, 1, 2, 20, 40}) {
        // lround takes a half away from zero, so 295.5 becomes 296, in agreement with the offset
        // used for docking on the left.
        const int width = static_cast<int>(std::lround(kKeyboardWidth * scale.X));
        // The bounds of the two loops keep the main window itself inside the work area.
        for (int left = 0; left + 500 <= kWork.right; left += 130) {
          for (int top = 0; top + 310 <= kWork.bottom; top += 55) {
            SCOPED_TRACE(std::to_string(position) + " rows " + std::to_string(rows) + " at " + std::to_string(left) +
                         "," + std::to_string(top) + " scale " + std::to_string(scale.X));
            const KeyboardAnchor anchor = MainAt(left, top);
            const KeyboardPlace place = PlaceKeyboardPage(position, anchor, width, rows, kWork, scale);
            const KeyboardOrigin at = place.Origin;
            // The place fixes just origin and limit. The rows that really show come from fitting
            // the page between the two, so the height checked below is that of the fitted page.
            const int shown = rows > 0 ? FitFormulaPage(rows, 0, at.Top, place.Bottom, scale.Y).ShownRows : 0;
            const int height = Pixels(rows > 0 ? 25 * shown + 33 : kKeyboardHeight, scale);
            EXPECT_GE(at.Left, kWork.left);
            EXPECT_LE(at.Left + width, kWork.right);
            EXPECT_GE(at.Top, kWork.top);
            EXPECT_LE(at.Top + height, kWork.bottom);
            // Stricter than the line before when the page goes above: it must end at the edge it
            // docks to.
            EXPECT_LE(at.Top + height, place.Bottom);
            const KeyboardOrigin docked = PlaceKeyboardOrigin(position, anchor, scale);
            // Five formulas a row give a page of exactly `rows` rows; this is its height with no
            // row hidden.
            const int whole = Pixels(KeyboardPageHeight(rows > 0 ? kFormulaPage : 0, FormulaTable(5 * rows)), scale);
            // Wherever the whole page fits at the docked place, it must stay there, without moving
            // to the other side or scrolling.
            if (docked.Left >= kWork.left && docked.Left + width <= kWork.right && docked.Top >= kWork.top &&
                docked.Top + whole <= kWork.bottom) {
              EXPECT_EQ(at, docked);
            }
            // Positions 0 and 1 are left out, since beside a wide window the keyboard may have to
            // cover it.
            if (position >= 2) {
              // The band the keyboard docks against: the main window, or the caret line.
              const int upper = position == 2 ? anchor.Main.top : static_cast<int>(24 * scale.X) + 300 + top;
              // Docking at 2 or 3 starts right below the band, so the docked top is also its lower
              // edge.
              const int lower = docked.Top;
              // The larger of the room below and above. If not even one row fits there, covering
              // the band is allowed, as staying inside the work area comes first.
              if (std::max(kWork.bottom - lower, upper - kWork.top) >= oneRow) {
                EXPECT_TRUE(at.Top >= lower || at.Top + height <= upper) << "over the main window";
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cb
