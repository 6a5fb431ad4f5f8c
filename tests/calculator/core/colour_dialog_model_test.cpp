/*
 * Checks the colour dialog's logic without a window, from the opening colour through page changes
 * and list choices to the accepted result text. Most tests share the fixture's model: a page and a
 * current colour are set in its State, accepting puts an entry at the front of History, and
 * ColorDialogResult turns that front entry into text for the requested type. Colours travel as a
 * pair, a COLORREF and a packed HSB, and both halves count when entries are compared. The last
 * test covers only the arithmetic that keeps the window on the screen.
 */
#include "calculator/core/colour_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/core/colour_pickers.h"
#include "common/core/code_page.h"
#include "fake_system_colours.h"

namespace {

using cb::ColorDialogModel;
using cb::ColorEntry;
using cb::kNoColor;
using cb::MakePackedHsb;
using cb::test::kFakeButtonFace;

// The base class gives the system colours fixed values, so expected texts such as &HC8D0D4 do not
// depend on the desktop's theme.
class ColorDialogTest : public cb::test::WithFakeSystemColors {
 protected:
  // The accept of a list page: the row chosen, then double-clicked.
  void AcceptListRow(int page, int row) {
    // Entering the page comes first because it fills ListRows, which the row number refers to. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    cb::EnterColorDialogPage(model, page);
    ASSERT_TRUE(cb::ColorListSelect(model, row));
    ASSERT_TRUE(cb::ColorListDoubleClick(model, row));
  }
  // The accept of a picker page with the current colour.
  void AcceptPicker(int page, std::uint32_t colour, std::uint32_t hsb) {
    // The state must be complete before the accept, since PickerAcceptLabel builds the label from
    // it. Picker colours carry no expression, hence the empty text.
    model.State.Mode = page;
    model.State.CurrentColor = colour;
    model.State.CurrentHsb = hsb;
    cb::AcceptColor(model, cb::PickerAcceptLabel(model.State), L"");
  }
  std::wstring Result(int type) const { return cb::ColorDialogResult(true, model.History, type); }

  ColorDialogModel model;
};

// Expected texts of one history entry for result types 0, 1 and 2, and for type 3 as an example of
// any other number.
struct ResultCase {
  const char* what;
  const wchar_t* type0;
  const wchar_t* type1;
  const wchar_t* type2;
  const wchar_t* other;
};

void ExpectResults(const ColorDialogModel& model, const ResultCase& c) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(cb::ColorDialogResult(true, model.History, 0), c.type0);
  EXPECT_EQ(cb::ColorDialogResult(true, model.History, 1), c.type1);
  EXPECT_EQ(cb::ColorDialogResult(true, model.History, 2), c.type2);
  EXPECT_EQ(cb::ColorDialogResult(true, model.History, 3), c.other);
}

TEST_F(ColorDialogTest, ResultTextsOfEveryPageAndType) {
  // Pure red on the palette: its cell colour and HSB (hue 0, 100, 100).
  AcceptPicker(cb::kPalettePage, 0x0000FF, MakePackedHsb(0, 100, 100));
  // The label prints the COLORREF, which has red in its lowest byte; type 1 has the bytes turned
  // round to FF0000. In the packed HSB brightness takes the low 7 bits, saturation the next 7 and
  // hue starts at bit 14, so 0, 100, 100 is 100 * 128 + 100 = 0x3264.
  EXPECT_EQ(model.History.front().Label, L"RGB=0000FF");
  ExpectResults(model,
                {"palette red", L"&H0000FF", L"&H00FF0000", L"&H00003264", L"&H0000FF 'GDI的颜色值。RGB=255,0,0"});

  // Row 16 is system colour 15, because row 0 is the entry without colour. Type 2 keeps the system
  // flag and the index, 0x0080000F, instead of a computed HSB.
  AcceptListRow(cb::kSystemPage, 16);
  ExpectResults(model,
                {"按钮表面", L"&HC8D0D4", L"&H00D4D0C8", L"&H0080000F", L"GetSysColor(COLOR_BTNFACE) '按钮表面"});

  AcceptListRow(cb::kSystemPage, 0);
  ExpectResults(
      model, {"不使用或系统默认", L"&HFFFFFFFF", L"&HFFFFFFFF", L"&HFFFFFFFF", L"不使用或系统默认 '不使用或系统默认"});

  // Red with alpha 128 on the RGB(A) page: type 0 drops the alpha.
  AcceptPicker(cb::kRgbPage, 0x800000FF, cb::RgbToHsb(0x800000FF));
  // The alpha of 128 is the top byte, 0x80, in the COLORREF value and in the packed HSB alike, so
  // types 1 and 2 both begin with 80.
  EXPECT_EQ(model.History.front().Label, L"ARGB=800000FF");
  ExpectResults(model,
                {"RGBA", L"&H0000FF", L"&H80FF0000", L"&H80003264", L"&H80FF0000 'GDI+的颜色值。ARGB=128,255,0,0"});

  // Green with alpha 64 on the HSB(A) page; the COLORREF carries no alpha.
  AcceptPicker(cb::kHsbPage, 0x00FF00, MakePackedHsb(120, 100, 100, 64));
  EXPECT_EQ(model.History.front().Label, L"HSB=120,100,100:64");
  // Here the alpha is held by the packed HSB alone. Type 1, made from the COLORREF, therefore
  // shows 00 on top, while type 2 has 0x40, and hue 120 shifted by 14 bits gives the 1E0000 part.
  ExpectResults(model, {"HSBA", L"&H00FF00", L"&H0000FF00", L"&H401E3264",
                        L"&H401E3264 'HSB模型颜色值。GDI+的颜色值=&H4000FF00"});

  AcceptPicker(cb::kHsbPage, 0xFF0000, MakePackedHsb(240, 100, 100));
  EXPECT_EQ(model.History.front().Label, L"HSB=240,100,100");
  ExpectResults(model, {"HSB blue", L"&HFF0000", L"&H000000FF", L"&H003C3264",
                        L"&H003C3264 'HSB模型颜色值。GDI的颜色值=&HFF0000"});
}

// Each condition is enough by itself: an accepted dialog with an empty history gives no text, nor
// does a cancelled one with a filled history.
TEST_F(ColorDialogTest, NoAnswerOrNoHistoryGivesEmptyText) {
  EXPECT_EQ(cb::ColorDialogResult(true, model.History, 0), L"");
  AcceptPicker(cb::kPalettePage, 0x0000FF, MakePackedHsb(0, 100, 100));
  EXPECT_EQ(cb::ColorDialogResult(false, model.History, 0), L"");
}

// Reads the type 0 text back into a number. As a signed 32-bit value &HFFFFFFFF is -1, so callers
// get the same answer for no colour as for an empty result.
TEST(ColorResultToColorref, EmptyAndTheNoColorRowAreMinusOne) {
  EXPECT_EQ(cb::ColorResultToColorref(L""), -1);
  EXPECT_EQ(cb::ColorResultToColorref(L"&HFFFFFFFF"), -1);
  EXPECT_EQ(cb::ColorResultToColorref(L"&H0000FF"), 0xFF);
  EXPECT_EQ(cb::ColorResultToColorref(L"&HC8D0D4"), 0xC8D0D4);
}

TEST_F(ColorDialogTest, HistoryKeepsNoDuplicatesAndMovesAChosenColorToTheFront) {
  AcceptPicker(cb::kPalettePage, 0x0000FF, MakePackedHsb(0, 100, 100));
  AcceptPicker(cb::kPalettePage, 0x00FF00, MakePackedHsb(120, 100, 100));
  AcceptPicker(cb::kPalettePage, 0xFF0000, MakePackedHsb(240, 100, 100));
  // Red again from the RGB page: one entry, at the front, with the new label.
  AcceptPicker(cb::kRgbPage, 0x0000FF, MakePackedHsb(0, 100, 100));
  ASSERT_EQ(model.History.size(), 3u);
  // Red has left its old place at the end and the other two have kept their order. The label is
  // the one from the latest accept, since only colour and HSB decide whether an entry is the same.
  EXPECT_EQ(model.History[0], (ColorEntry{0x0000FF, MakePackedHsb(0, 100, 100), L"RGB=0000FF", L""}));
  EXPECT_EQ(model.History[1].Color, 0xFF0000u);
  EXPECT_EQ(model.History[2].Color, 0x00FF00u);
  // The same COLORREF with another HSB is another colour.
  model.State.CurrentHsb = cb::kHsbSystemFlag | 15;
  // CurrentColor is still red from the last accept, so the HSB alone makes this a fourth entry.
  cb::AcceptColor(model, L"按钮表面", L"GetSysColor(COLOR_BTNFACE)");
  EXPECT_EQ(model.History.size(), 4u);
}

TEST_F(ColorDialogTest, TheNoColorRowChosenAgainFromTheHistoryStaysTheSameEntry) {
  AcceptListRow(cb::kSystemPage, 0);
  AcceptPicker(cb::kPalettePage, 0x0000FF, MakePackedHsb(0, 100, 100));
  // The history page lists it second, still without colour.
  cb::EnterColorDialogPage(model, cb::kHistoryPage);
  ASSERT_EQ(model.ListRows.size(), 2u);
  // History rows normally get an HSB computed from their colour. This one has to keep kNoColor, or
  // accepting it would not match the stored entry and would add a second one.
  EXPECT_EQ(model.ListRows[1].Hsb, kNoColor);
  AcceptListRow(cb::kHistoryPage, 1);
  ASSERT_EQ(model.History.size(), 2u);
  EXPECT_EQ(model.History[0].Label, L"不使用或系统默认");
  EXPECT_EQ(Result(cb::kResultPackedHsb), L"&HFFFFFFFF");
  EXPECT_EQ(cb::ColorResultToColorref(Result(cb::kResultColorref)), -1);
}

TEST_F(ColorDialogTest, HistoryRowsRecomputeTheHsbFromTheColor) {
  AcceptListRow(cb::kSystemPage, 16);
  cb::EnterColorDialogPage(model, cb::kHistoryPage);
  ASSERT_EQ(model.ListRows.size(), 1u);
  // The stored entry carries the system flag, but its row on the history page does not: choosing
  // it there gives the plain HSB of the button face.
  EXPECT_EQ(model.ListRows[0].Hsb, cb::RgbToHsb(kFakeButtonFace));
  ASSERT_TRUE(cb::ColorListSelect(model, 0));
  EXPECT_EQ(model.State.CurrentHsb, cb::RgbToHsb(kFakeButtonFace));
}

TEST_F(ColorDialogTest, InitialColorRules) {
  struct Case {
    const char* what;
    std::uint32_t colorref, hsb;
    std::uint32_t expectColor, expectHsb;
  };
  // A known previous colour shows whether an opening value replaced it or, with neither value
  // given, left it alone.
  const std::uint32_t before = 0x123456;
  const std::uint32_t beforeHsb = cb::RgbToHsb(before);
  const Case cases[] = {
      {"both as they are", 0x0000FF, MakePackedHsb(120, 100, 100), 0x0000FF, MakePackedHsb(120, 100, 100)},
      {"only the COLORREF", 0x0000FF, kNoColor, 0x0000FF, MakePackedHsb(0, 100, 100)},
      {"only the PackedHsb", kNoColor, MakePackedHsb(240, 100, 100), 0xFF0000, MakePackedHsb(240, 100, 100)},
      {"a system colour", kNoColor, cb::kHsbSystemFlag | 15, kFakeButtonFace, cb::kHsbSystemFlag | 15},
      {"neither: the previous colour", kNoColor, kNoColor, before, beforeHsb},
      // Saturation and brightness 127 are cut to 100 instead of wrapping.
      {"fields above 100", kNoColor, 0x3FFF, 0x0000FF, MakePackedHsb(0, 100, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cb::ColorDialogState state;
    state.CurrentColor = before;
    state.CurrentHsb = beforeHsb;
    cb::BeginColorDialog(state, false, c.colorref, c.hsb);
    EXPECT_EQ(state.CurrentColor, c.expectColor);
    EXPECT_EQ(state.CurrentHsb, c.expectHsb);
    EXPECT_EQ(state.LastComponent, 2);
  }
  // A new state without opening values stays black. LastComponent is 3 with the second argument
  // true, against 2 in the cases above.
  cb::ColorDialogState state;
  cb::BeginColorDialog(state, true, kNoColor, kNoColor);
  EXPECT_EQ(state.LastComponent, 3);
  EXPECT_EQ(state.CurrentColor, 0u);  // black at the first opening
}

TEST_F(ColorDialogTest, SystemRowsStandForTheirIndexWithTwentyFiveSkipped) {
  struct Case {
    int row;
    const wchar_t* label;
    int index;
  };
  const Case cases[] = {
      {0, L"不使用或系统默认", -1},  {1, L"滚动条", 0}, {25, L"工具提示的背景色", 24}, {26, L"超链接或热追踪", 26},
      {30, L"平面菜单背景颜色", 30},
  };
  model.State.CurrentColor = 0x123456;
  cb::EnterColorDialogPage(model, cb::kSystemPage);
  // One row without colour, indexes 0 to 24 and indexes 26 to 30 make 1 + 25 + 5 = 31. Up to row
  // 25 the index is the row minus one; from row 26 on the two are equal.
  ASSERT_EQ(model.ListRows.size(), 31u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const ColorEntry& row = model.ListRows[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(row.Label, c.label);
    ASSERT_TRUE(cb::ColorListSelect(model, c.row));
    if (c.index < 0) {
      EXPECT_EQ(row.Expression, L"不使用或系统默认");
      EXPECT_EQ(model.State.CurrentColor, kNoColor);
      EXPECT_EQ(model.State.CurrentHsb, kNoColor);
    } else {
      EXPECT_EQ(row.Color, cb::test::FakeModelSystemColor(c.index));
      EXPECT_EQ(model.State.CurrentColor, cb::test::FakeModelSystemColor(c.index));
      EXPECT_EQ(model.State.CurrentHsb, cb::kHsbSystemFlag | static_cast<std::uint32_t>(c.index));
    }
    // The selection is stored per page, which is what lets a page return to its row when it is
    // entered again.
    EXPECT_EQ(model.State.ModeListIndex[cb::kSystemPage], c.row);
  }
  EXPECT_EQ(model.ListRows[16].Expression, L"GetSysColor(COLOR_BTNFACE)");
}

TEST_F(ColorDialogTest, PagesRememberTheirRowAndRowsThatDoNotExistChangeNothing) {
  cb::EnterColorDialogPage(model, cb::kSystemPage);
  ASSERT_TRUE(cb::ColorListSelect(model, 5));
  // The return value is the row to select. The palette has no list and gives -1, and passing
  // through it does not lose row 5 of the system page.
  EXPECT_EQ(cb::EnterColorDialogPage(model, cb::kPalettePage), -1);
  EXPECT_EQ(cb::EnterColorDialogPage(model, cb::kSystemPage), 5);
  EXPECT_EQ(cb::EnterColorDialogPage(model, cb::kHistoryPage), -1);  // empty history: no row 0
  EXPECT_TRUE(model.ListRows.empty());

  const cb::ColorDialogState before = model.State;
  // The history page is current and empty, so even row 0 is refused, and a refused row must leave
  // both the colour and the history as they were.
  EXPECT_FALSE(cb::ColorListSelect(model, 0));
  EXPECT_FALSE(cb::ColorListDoubleClick(model, -1));
  EXPECT_EQ(model.State.CurrentColor, before.CurrentColor);
  EXPECT_TRUE(model.History.empty());

  // A hovered cell belongs to the page being left, so entering a page has to clear it.
  model.State.HoverCell = 7;
  cb::EnterColorDialogPage(model, cb::kPalettePage);
  EXPECT_EQ(model.State.HoverCell, -1);
  EXPECT_EQ(model.State.Mode, cb::kPalettePage);
}

// The furthest position that fits is 1024 - 227 = 797 across and 740 - 216 = 524 down. Each axis
// is limited separately: 900,100 becomes 797,100. Exactly 797,524 still fits and does not count as
// moved, and negative positions are kept as they are.
TEST(KeepDialogOnScreen, PulledBackOnlyAtTheRightAndBottomEdges) {
  struct Case {
    int left, top;
    cb::DialogOrigin expected;
  };
  // A 227 x 216 window on a 1024 x 740 full-screen area.
  const Case cases[] = {
      {100, 100, {100, 100, false}}, {900, 100, {797, 100, true}},  {100, 600, {100, 524, true}},
      {1000, 700, {797, 524, true}}, {-50, -20, {-50, -20, false}}, {797, 524, {797, 524, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    const cb::DialogOrigin origin = cb::KeepDialogOnScreen(c.left, c.top, 227, 216, 1024, 740);
    EXPECT_EQ(origin.Left, c.expected.Left);
    EXPECT_EQ(origin.Top, c.expected.Top);
    EXPECT_EQ(origin.Moved, c.expected.Moved);
  }
}

}  // namespace
