/*
 * Checks the button group's rules without a window: state numbers become looks, items become
 * slots, slots answer hit tests, and mouse events drive a small interaction state. Layout takes
 * the text measurement as a function, so a fixed width per character makes each expected
 * coordinate computable by hand. Slots and items are parallel lists, and hit testing needs both
 * from the same layout. Item numbers in hit tests and interaction start at 1, with 0 for no item.
 * The colour mix, the scheme tables and the text limit are checked separately at the end.
 */
#include "framework/core/button_group_layout.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// Every character is 6 units wide: extents are easy to follow by hand.
int SixPerChar(const std::wstring& text) { return static_cast<int>(text.size()) * 6; }

// Fields not set here keep their defaults, so the size overrides stay at "measured" unless a test
// changes them.
ButtonLayoutItem Item(std::wstring text, bool picture, int state = 0, bool farEnd = false) {
  ButtonLayoutItem item;
  item.Text = std::move(text);
  item.HasPicture = picture;
  item.State = state;
  item.FarEnd = farEnd;
  return item;
}

// The order of the checks matters where a state fits several looks. Hidden wins over a disabled
// group (31), a separator stays one even when disabled (3, 23), and disabled wins over plain (22).
// Plain and separator also win over checked, so 12 and 13 are not Checked.
TEST(ButtonItemLookOf, FollowsTheStateTableInOrder) {
  struct Case {
    int state;
    bool disabled;
    ButtonItemLook look;
  };
  const Case cases[] = {
      {0, false, ButtonItemLook::Normal},     {1, false, ButtonItemLook::Normal},
      {2, false, ButtonItemLook::Plain},      {3, false, ButtonItemLook::Separator},
      {10, false, ButtonItemLook::Checked},   {11, false, ButtonItemLook::Checked},
      {12, false, ButtonItemLook::Plain},     {13, false, ButtonItemLook::Separator},
      {20, false, ButtonItemLook::Disabled},  {22, false, ButtonItemLook::Disabled},
      {23, false, ButtonItemLook::Separator}, {29, false, ButtonItemLook::Disabled},
      {30, false, ButtonItemLook::Hidden},    {33, false, ButtonItemLook::Hidden},
      {0, true, ButtonItemLook::Disabled},    {10, true, ButtonItemLook::Disabled},
      {3, true, ButtonItemLook::Separator},   {31, true, ButtonItemLook::Hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(ButtonItemLookOf(c.state, c.disabled), c.look);
  }
}

// Checked items in state 10 stay as they are; only the pair 1 and 11 flips, so a click handler can
// pass any of these states through unchanged.
TEST(ToggledButtonState, OnlyOneAndElevenToggle) {
  EXPECT_EQ(ToggledButtonState(1), 11);
  EXPECT_EQ(ToggledButtonState(11), 1);
  for (int s : {0, 2, 10, 12, 20, 21, 30}) EXPECT_EQ(ToggledButtonState(s), s) << s;
}

// Both the margin and the spacing are 5 by default. Each near item starts where the previous one
// ended plus that spacing, so the third begins at 50 + 20 + 5 = 75.
TEST(LayoutButtonGroup, RowPlacesNearItemsFromTheLeftWithSpacing) {
  ButtonLayoutParams p;
  p.ClientWidth = 300;
  p.ClientHeight = 30;
  // Text "ab": extent 12 + 8 = 20; glyph: width 20 + 16 + 4 = 40.
  const std::vector<ButtonLayoutItem> items = {Item(L"ab", true), Item(L"ab", false), Item(L"", true)};
  const auto slots = LayoutButtonGroup(p, items, SixPerChar);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].Left, 5);
  EXPECT_EQ(slots[0].Width, 40);
  EXPECT_EQ(slots[0].TextWidth, 20);
  EXPECT_EQ(slots[0].Top, 5);  // round((30 - 16 - 4) / 2)
  EXPECT_EQ(slots[0].Height, 20);
  EXPECT_EQ(slots[1].Left, 50);  // 5 + 40 + 5
  EXPECT_EQ(slots[1].Width, 20);
  EXPECT_EQ(slots[1].TextWidth, 16);  // T - 4 without a picture
  EXPECT_EQ(slots[2].Left, 75);
  EXPECT_EQ(slots[2].Width, 20);  // 0 + 16 + 4
  EXPECT_EQ(slots[2].TextWidth, 0);
}

// Far items are placed from the right margin inwards in list order, so the first one listed is the
// outermost. They do not move the near cursor: the third item still starts at 5.
TEST(LayoutButtonGroup, FarEndItemsRunFromTheRightFirstOutermost) {
  ButtonLayoutParams p;
  p.ClientWidth = 300;
  p.ClientHeight = 30;
  const std::vector<ButtonLayoutItem> items = {Item(L"", true, 0, true), Item(L"", true, 0, true),
                                               Item(L"a", false, 2)};
  const auto slots = LayoutButtonGroup(p, items, SixPerChar);
  EXPECT_EQ(slots[0].Left, 275);  // F = 295 - 20
  EXPECT_EQ(slots[1].Left, 250);  // 275 - 5 - 20
  EXPECT_EQ(slots[2].Left, 5);
  EXPECT_EQ(slots[2].Width, 14);
}

TEST(LayoutButtonGroup, TopRoundsHalfToEven) {
  ButtonLayoutParams p;
  p.ClientWidth = 100;
  p.ClientHeight = 21;  // (21 - 20) / 2 = 0.5 -> 0
  auto slots = LayoutButtonGroup(p, {Item(L"x", false)}, SixPerChar);
  EXPECT_EQ(slots[0].Top, 0);
  p.ClientHeight = 23;  // 1.5 -> 2
  slots = LayoutButtonGroup(p, {Item(L"x", false)}, SixPerChar);
  EXPECT_EQ(slots[0].Top, 2);
}

// T is the text extent and m the gap on each side that centres picture and text in a fixed width.
// With m of at least 2 the text box gives up both gaps; below that the gaps are fixed at 2 and the
// text is cut to what remains, here 44 down to 36.
TEST(LayoutButtonGroup, FixedWidthWithPictureUsesTheMRule) {
  ButtonLayoutParams p;
  p.ClientWidth = 300;
  p.ClientHeight = 30;
  p.ItemWidth = 60;
  // T = 20: m = round((60 - 20 - 16 - 4) / 2) = 10 -> T = 60 - 16 - 4 - 20 = 20.
  auto slots = LayoutButtonGroup(p, {Item(L"ab", true)}, SixPerChar);
  EXPECT_EQ(slots[0].Width, 60);
  EXPECT_EQ(slots[0].TextWidth, 20);
  // T = 8 + 36 = 44: m = round((60 - 44 - 20) / 2) = -2 < 2 -> T = 60 - 16 - 8 = 36.
  slots = LayoutButtonGroup(p, {Item(L"abcdef", true)}, SixPerChar);
  EXPECT_EQ(slots[0].TextWidth, 36);
  // Fixed width without a picture: T = w - 4.
  slots = LayoutButtonGroup(p, {Item(L"abcdef", false)}, SixPerChar);
  EXPECT_EQ(slots[0].Width, 60);
  EXPECT_EQ(slots[0].TextWidth, 56);
}

// Without an override an item with a picture and no text is a square of icon size plus 4, so 24
// gives 28. An item's own sizes replace both measured values independently of the icon.
TEST(LayoutButtonGroup, ItemSizesMinusOneMeanMeasuredAndIconSizePlusFour) {
  ButtonLayoutParams p;
  p.ClientWidth = 300;
  p.ClientHeight = 40;
  p.IconSize = 24;
  auto slots = LayoutButtonGroup(p, {Item(L"", true)}, SixPerChar);
  EXPECT_EQ(slots[0].Width, 28);
  EXPECT_EQ(slots[0].Height, 28);
  ButtonLayoutItem own = Item(L"", true);
  own.WidthOverride = 50;
  own.HeightOverride = 33;
  slots = LayoutButtonGroup(p, {own}, SixPerChar);
  EXPECT_EQ(slots[0].Width, 50);
  EXPECT_EQ(slots[0].Height, 33);
}

// The first item is limited to the client width less the left margin, not to the width less both
// margins. An item left without room keeps its slot with Shown false, so the slot indices still
// match the items.
TEST(LayoutButtonGroup, TooNarrowRowHidesLaterItemsAndCutsText) {
  ButtonLayoutParams p;
  p.ClientWidth = 60;
  p.ClientHeight = 30;
  // Item 0: T = min(8 + 60, 60 - 5) = 55 -> width 55 (no picture), T 51;
  // room 60 - 60 = 0 -> item 1 gets width 0 and is not shown.
  const std::vector<ButtonLayoutItem> items = {Item(L"0123456789", false), Item(L"a", true)};
  const auto slots = LayoutButtonGroup(p, items, SixPerChar);
  EXPECT_TRUE(slots[0].Shown);
  EXPECT_EQ(slots[0].Width, 55);
  EXPECT_EQ(slots[0].TextWidth, 51);
  EXPECT_FALSE(slots[1].Shown);
  EXPECT_EQ(slots[1].Width, 0);
  EXPECT_EQ(HitTestButtonGroup(slots, items, 0, 10), 0);  // item 1 is never hit
}

// A separator has no width but moves the next item on by its one-pixel line plus the spacing. A
// hidden item takes neither width nor spacing, which is why slot 3 follows directly after the
// line. At the far end the line lies just inside the right margin.
TEST(LayoutButtonGroup, SeparatorsAndHiddenItemsInARow) {
  ButtonLayoutParams p;
  p.ClientWidth = 200;
  p.ClientHeight = 30;
  const std::vector<ButtonLayoutItem> items = {Item(L"", true), Item(L"", false, 3), Item(L"", true, 30),
                                               Item(L"", true), Item(L"", false, 13, true)};
  const auto slots = LayoutButtonGroup(p, items, SixPerChar);
  EXPECT_EQ(slots[1].LineX1, 30);  // 5 + 20 + 5
  EXPECT_EQ(slots[1].LineY1, 8);   // Top 5 + 3
  EXPECT_EQ(slots[1].LineY2, 22);  // 5 + 20 - 3
  EXPECT_EQ(slots[1].Width, 0);
  EXPECT_FALSE(slots[2].Shown);
  EXPECT_EQ(slots[3].Left, 36);     // 30 + 5 + 1
  EXPECT_EQ(slots[4].LineX1, 194);  // F - 1 = 195 - 1
}

// In a column the items fill the client width less 4 and are stacked by height, while far items
// grow up from the bottom margin. The separator becomes a horizontal line from 5 to 41 - 5 = 36.
TEST(LayoutButtonGroup, ColumnCentresItemsAndStacksThem) {
  ButtonLayoutParams p;
  p.Vertical = true;
  p.ClientWidth = 41;
  p.ClientHeight = 200;
  const std::vector<ButtonLayoutItem> items = {Item(L"ab", true), Item(L"", false, 3), Item(L"c", false),
                                               Item(L"", true, 0, true)};
  const auto slots = LayoutButtonGroup(p, items, SixPerChar);
  EXPECT_EQ(slots[0].Width, 37);  // W - 4
  EXPECT_EQ(slots[0].Left, 2);    // round(4 / 2)
  EXPECT_EQ(slots[0].Top, 5);
  EXPECT_EQ(slots[0].Height, 20);
  // T = 20: m = round((37 - 20 - 20) / 2) = round(-1.5) = -2 -> T = 37 - 24 = 13.
  EXPECT_EQ(slots[0].TextWidth, 13);
  EXPECT_EQ(slots[1].LineY1, 31);  // N = 5 + 20 + 5 = 30, y = 31
  EXPECT_EQ(slots[1].LineX1, 5);
  EXPECT_EQ(slots[1].LineX2, 36);
  EXPECT_EQ(slots[2].Top, 36);
  EXPECT_EQ(slots[2].TextWidth, 33);  // w - 4 without a picture
  EXPECT_EQ(slots[3].Top, 175);       // F = 195 - 20
  // An explicit width wider than the column is cut to the same 41 - 4, so items never stick out
  // sideways here.
  ButtonLayoutParams narrow = p;
  narrow.ItemWidth = 100;  // limited to W - 4
  EXPECT_EQ(LayoutButtonGroup(narrow, {Item(L"", true)}, SixPerChar)[0].Width, 37);
}

// Both edges count as inside: with Top 5 and Height 20, y = 25 still hits and 26 does not. A
// disabled item is reported too, so the caller has to look at its state before acting on a click.
TEST(HitTestButtonGroup, EdgesIncludedAndUnhittableItemsSkipped) {
  ButtonLayoutParams p;
  p.ClientWidth = 300;
  p.ClientHeight = 30;
  const std::vector<ButtonLayoutItem> items = {Item(L"", false), Item(L"ab", false), Item(L"", true, 22)};
  const auto slots = LayoutButtonGroup(p, items, SixPerChar);
  // Item 0 has neither text nor picture: it gets a rectangle but is never hit.
  EXPECT_EQ(slots[0].Width, 0);
  EXPECT_EQ(HitTestButtonGroup(slots, items, 5, 10), 0);
  const int left = slots[1].Left, right = left + slots[1].Width;
  EXPECT_EQ(HitTestButtonGroup(slots, items, left, 5), 2);
  EXPECT_EQ(HitTestButtonGroup(slots, items, right, 25), 2);
  EXPECT_EQ(HitTestButtonGroup(slots, items, right, 26), 0);
  EXPECT_EQ(HitTestButtonGroup(slots, items, slots[2].Left + 1, 10), 3);  // disabled items are hit
  EXPECT_EQ(HitTestButtonGroup({}, {}, 0, 0), 0);
}

// While the button is held the hot item is frozen at the one pressed, and Pressed is -1. Release
// compares the item under the mouse with that hot item; they differ, so no click is reported and
// the hot item moves to 2. Starting clicked at -1 proves that the release writes the 0 itself.
TEST(ButtonGroupInteraction, PressOnOneReleaseOnAnotherReportsNothing) {
  ButtonGroupInteraction s;
  int clicked = -1;
  EXPECT_TRUE(ButtonGroupMouseMove(s, 1, false));
  EXPECT_FALSE(ButtonGroupMouseMove(s, 1, false));
  EXPECT_TRUE(ButtonGroupButtonDown(s, 1));
  EXPECT_EQ(s.Pressed, -1);
  EXPECT_FALSE(ButtonGroupMouseMove(s, 2, true));  // dragging keeps item 1 pressed
  EXPECT_EQ(s.HotItem, 1);
  EXPECT_TRUE(ButtonGroupButtonUp(s, 2, 3, clicked));
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(s.HotItem, 2);
  EXPECT_EQ(s.Pressed, 0);
}

// A successful click clears the hot item, so the item looks idle until the next mouse move. The
// third argument of the release is the item count: item 4 of 3 matches its press but is refused,
// and clicked is reset from 3 to 0.
TEST(ButtonGroupInteraction, PressAndReleaseOnTheSameItemClicks) {
  ButtonGroupInteraction s;
  int clicked = 0;
  ButtonGroupButtonDown(s, 3);
  EXPECT_TRUE(ButtonGroupButtonUp(s, 3, 3, clicked));
  EXPECT_EQ(clicked, 3);
  EXPECT_EQ(s.HotItem, 0);
  ButtonGroupButtonDown(s, 4);
  ButtonGroupButtonUp(s, 4, 3, clicked);  // beyond the count: no click
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(ButtonGroupMouseLeave(s));
  EXPECT_EQ(s.HotItem, 0);
}

TEST(MixCheckedHover, EightyTwentyPerChannel) {
  EXPECT_EQ(MixCheckedHover(0x000000, 0xFFFFFF), 0x333333u);  // 51 each
  EXPECT_EQ(MixCheckedHover(0xFFFFFF, 0x000000), 0xCCCCCCu);  // 204
  EXPECT_EQ(MixCheckedHover(0xB85600, 0xFFFFFF), 0xC67833u);
}

// Group scheme numbers outside 1 to 5 are refused with false, so callers have to check the result
// before using the colours. For items the flag chooses a second set of colours. The group and item
// tables are separate and must not be merged, since their values differ slightly.
TEST(ButtonGroupSchemes, TablesOfThePart) {
  ButtonGroupScheme g{};
  ASSERT_TRUE(ButtonGroupSchemeColors(3, g));
  EXPECT_EQ(g.Main, 0x5FBA5Fu);
  EXPECT_EQ(g.Hover, 0xDBFFDBu);
  EXPECT_FALSE(ButtonGroupSchemeColors(0, g));
  EXPECT_FALSE(ButtonGroupSchemeColors(6, g));
  ButtonItemScheme i{};
  ASSERT_TRUE(ButtonItemSchemeColors(3, false, i));
  EXPECT_EQ(i.Back, 0x5EB95Eu);  // one step off the group colour
  ASSERT_TRUE(ButtonItemSchemeColors(5, true, i));
  EXPECT_EQ(i.Text, 0x4C51DDu);
  EXPECT_EQ(i.Hover, 0xE3E4FCu);
  EXPECT_FALSE(ButtonItemSchemeColors(-1, false, i));
}

// The limit is a maximum length, so shorter text comes back unchanged.
TEST(CutText, KeepsAtMostTheLimit) {
  EXPECT_EQ(CutText(std::wstring(200, L'x'), kButtonItemTextMax).size(), 128u);
  EXPECT_EQ(CutText(L"abc", 128), L"abc");
}

}  // namespace
}  // namespace cb
