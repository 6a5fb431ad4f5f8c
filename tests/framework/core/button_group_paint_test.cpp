/*
 * Checks the drawing plan of a button group: from the group look, the slots and the paint items it
 * works out box, overlay, picture position and text colour, with nothing drawn. Slots and paint
 * items are parallel lists and yield one plan per item. The early tests build slots by hand to
 * isolate one rule each, while the last takes them from the real layout and compares the plan with
 * the hit test, so that what is seen and what can be clicked stay in step.
 */
#include "framework/core/button_group_paint.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// The colours all differ, so an expected value shows which of the look's colours was chosen.
constexpr std::uint32_t kText = 0x111111, kBack = 0xEEEEEE, kSelected = 0x0000AA, kSelectedText = 0xFFFFFF,
                        kHover = 0x888888, kOwnBack = 0x00CC00;

// The values are positional and must follow the order of the struct's fields. The hot item counts
// from 1, so hot = 1 means the first slot, and pressed = -1 is the held state that the interaction
// code sets.
ButtonGroupLook Look(int frameStyle, int hot = 0, int pressed = 0) {
  return {kText, kBack, kSelected, kSelectedText, kHover, frameStyle, 0, 16, false, hot, pressed};
}

ButtonLayoutSlot Slot(int left, int width, int textWidth) {
  ButtonLayoutSlot s;
  s.Shown = true;
  s.Left = left;
  s.Top = 2;
  s.Width = width;
  s.Height = 20;
  s.TextWidth = textWidth;
  return s;
}

// A colour of -1 means the item has none of its own and takes the group's. The type is signed so
// that this mark stays distinct from every 24-bit colour, black included.
ButtonPaintItem TextItem(int state, std::int32_t ownBack = -1, std::int32_t ownText = -1) {
  ButtonPaintItem item;
  item.State = state;
  item.HasText = true;
  item.BackColor = ownBack;
  item.TextColor = ownText;
  return item;
}

// Disables the whole group through its window, in contrast to a single item disabled by its state.
ButtonGroupLook DisabledLook() {
  ButtonGroupLook look = Look(0);
  look.WindowDisabled = true;
  return look;
}

constexpr std::uint32_t kOwnText = 0x0000C0;

// Frame style 1 outlines an item and style 2 marks a checked one with a bar instead of a fill.
// With the bar the text keeps its normal colour, because the selected colour does not lie behind
// it. Hover fills the box, and a checked hot item gets an overlay above that. Pressing takes the
// selected colours and shifts the content by 1. Disabled items lose their box even with a
// background of their own, and of the disabled rows only a plain item keeps its own text colour.
TEST(PlanButtonGroupPaint, EachLookGetsItsBoxOverlayAndTextColor) {
  struct Case {
    const char* name;
    ButtonGroupLook look;
    ButtonPaintItem item;
    bool box, filled;
    std::uint32_t fill;
    int pen;
    ButtonOverlayShape overlay;
    std::uint32_t overlayColor, text;
    int shift;
  } cases[] = {
      {"normal, no own back: nothing", Look(0), TextItem(0), false, false, 0, 0, ButtonOverlayShape::None, 0, kText, 0},
      {"normal, own back", Look(0), TextItem(0, kOwnBack), true, true, kOwnBack, 0, ButtonOverlayShape::None, 0, kText,
       0},
      {"normal, outlined: frame only", Look(1), TextItem(0), true, false, 0xFFFFFFFF, 1, ButtonOverlayShape::None, 0,
       kText, 0},
      {"plain, own back, never framed", Look(1), TextItem(2, kOwnBack), true, true, kOwnBack, 0,
       ButtonOverlayShape::None, 0, kText, 0},
      {"plain and hot: no hover", Look(0, 1), TextItem(2), false, false, 0, 0, ButtonOverlayShape::None, 0, kText, 0},
      {"checked", Look(0), TextItem(10), true, true, kSelected, 0, ButtonOverlayShape::None, 0, kSelectedText, 0},
      {"checked, bar style", Look(2), TextItem(10), false, false, 0, 0, ButtonOverlayShape::Bar, kSelected, kText, 0},
      {"hot", Look(1, 1), TextItem(0), true, true, kHover, 1, ButtonOverlayShape::None, 0, kText, 0},
      {"hot and pressed", Look(0, 1, -1), TextItem(0), true, true, kSelected, 0, ButtonOverlayShape::None, 0,
       kSelectedText, 1},
      {"checked and hot: the mix", Look(0, 1), TextItem(10), true, true, kHover, 0, ButtonOverlayShape::Whole,
       MixCheckedHover(kSelected, kSelectedText), kSelectedText, 0},
      {"checked and hot, bar style", Look(2, 1), TextItem(10), true, true, kHover, 0, ButtonOverlayShape::Bar,
       kSelected, kText, 0},
      {"disabled: hover-coloured text, no box", Look(0, 1), TextItem(20, kOwnBack), false, false, 0, 0,
       ButtonOverlayShape::None, 0, kHover, 0},
      {"plain with its own text colour in a disabled group keeps it", DisabledLook(), TextItem(2, -1, kOwnText), false,
       false, 0, 0, ButtonOverlayShape::None, 0, kOwnText, 0},
      {"plain without one in a disabled group: hover-coloured", DisabledLook(), TextItem(2), false, false, 0, 0,
       ButtonOverlayShape::None, 0, kHover, 0},
      {"a disabled item's own text colour gives way", DisabledLook(), TextItem(22, -1, kOwnText), false, false, 0, 0,
       ButtonOverlayShape::None, 0, kHover, 0},
      {"a normal item in a disabled group too", DisabledLook(), TextItem(0, -1, kOwnText), false, false, 0, 0,
       ButtonOverlayShape::None, 0, kHover, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The single slot and item make index 0 the whole plan; at() throws on an empty result instead
    // of reading past its end.
    const ButtonItemPlan plan = PlanButtonGroupPaint(c.look, {Slot(5, 40, 36)}, {c.item}).at(0);
    EXPECT_TRUE(plan.Shown);
    EXPECT_EQ(plan.Box.Drawn, c.box);
    // Fill and pen are compared only where a box is drawn, and the fill only where it is filled,
    // so the fill values in the other rows are placeholders. The pen colour is the group's text
    // colour even when the pen width is 0.
    if (c.box) {
      EXPECT_EQ(plan.Box.Filled, c.filled);
      if (c.filled) {
        EXPECT_EQ(plan.Box.FillColor, c.fill);
      }
      EXPECT_EQ(plan.Box.PenWidth, c.pen);
      EXPECT_EQ(plan.Box.PenColor, kText);
    }
    EXPECT_EQ(plan.Overlay, c.overlay);
    if (c.overlay != ButtonOverlayShape::None) {
      EXPECT_EQ(plan.OverlayColor, c.overlayColor);
    }
    EXPECT_EQ(plan.TextColor, c.text);
    EXPECT_EQ(plan.Shift, c.shift);
  }
}

// The group has no frame, so the pen width of 1 can only come from the item. Each override
// replaces one value by itself; the other fields still fall back to the group.
TEST(PlanButtonGroupPaint, ItemOverridesWinOverTheGroup) {
  ButtonPaintItem item = TextItem(10);
  item.SelectedColor = 0x123456;
  item.SelectedTextColor = 0x654321;
  item.FrameStyle = 1;
  item.Radius = 4;
  const ButtonItemPlan plan = PlanButtonGroupPaint(Look(0), {Slot(0, 30, 26)}, {item}).at(0);
  EXPECT_EQ(plan.Box.FillColor, 0x123456u);
  EXPECT_EQ(plan.Box.PenWidth, 1);
  EXPECT_EQ(plan.TextColor, 0x654321u);
  EXPECT_EQ(plan.Radius, 4);
}

// The slot's TextWidth decides where the picture goes, so it has to come from the same layout
// rule. Without text the glyph is centred alone: (60 - 0 - 16 - 4) / 2 = 20 from the left edge.
// Text starts 2 after the picture, or 2 inside the slot when there is none: 140 + 2 = 142. The
// veil appears on the icon of the disabled item.
TEST(PlanButtonGroupPaint, PictureIsCentredWithItsTextAndTextFollowsIt) {
  ButtonPaintItem icon = TextItem(20);
  icon.HasIcon = true;
  ButtonPaintItem glyph = TextItem(0);
  glyph.Glyph = 0xE600;
  glyph.HasText = false;
  const ButtonPaintItem text = TextItem(0);
  // Width 60, text box 20, icon 16: (60 - 20 - 16 - 4) / 2 = 10 right of the left edge.
  const std::vector<ButtonItemPlan> plans =
      PlanButtonGroupPaint(Look(0), {Slot(5, 60, 20), Slot(70, 60, 0), Slot(140, 30, 26)}, {icon, glyph, text});
  EXPECT_EQ(plans[0].Picture, ButtonPicture::Icon);
  EXPECT_EQ(plans[0].PictureX, 15);
  EXPECT_TRUE(plans[0].VeilIcon);
  EXPECT_EQ(plans[0].TextX, 15 + 16 + 2);
  EXPECT_EQ(plans[1].Picture, ButtonPicture::Glyph);
  EXPECT_EQ(plans[1].PictureX, 70 + 20);
  EXPECT_FALSE(plans[1].VeilIcon);
  EXPECT_FALSE(plans[1].DrawText);
  EXPECT_EQ(plans[2].Picture, ButtonPicture::None);
  EXPECT_EQ(plans[2].TextX, 142);
}

// The plan is made from the same slots as the hit test: what is not shown is
// neither drawn nor hit, a separator is drawn but never hit.
TEST(PlanButtonGroupPaint, AgreesWithTheHitTestOnTheSameLayout) {
  // Has to match the measure used for the expected layout: "one" is 18 + 8 = 26 wide, so the
  // separator stands at 5 + 26 + 5 = 36.
  const auto sixPerChar = [](const std::wstring& t) { return static_cast<int>(t.size()) * 6; };
  ButtonLayoutParams params;
  params.ClientWidth = 200;
  params.ClientHeight = 24;
  std::vector<ButtonLayoutItem> layoutItems(4);
  layoutItems[0].Text = L"one";
  layoutItems[1].State = 3;
  layoutItems[2].Text = L"gone";
  layoutItems[2].State = 30;
  layoutItems[3].Text = L"two";
  const std::vector<ButtonLayoutSlot> slots = LayoutButtonGroup(params, layoutItems, sixPerChar);
  std::vector<ButtonPaintItem> items;
  // Copies the state of each layout item in order, so index i means the same item in slots, layout
  // items and paint items. Hidden items must stay in the list, or later entries would shift.
  for (const ButtonLayoutItem& l : layoutItems) items.push_back(TextItem(l.State));
  const std::vector<ButtonItemPlan> plans = PlanButtonGroupPaint(Look(0), slots, items);
  ASSERT_EQ(plans.size(), 4u);
  EXPECT_TRUE(plans[0].Shown && !plans[0].Separator);
  EXPECT_TRUE(plans[1].Shown && plans[1].Separator);
  EXPECT_FALSE(plans[2].Shown);
  EXPECT_TRUE(plans[3].Shown);
  // Loop indices count from 0 but hits count from 1, hence i + 1. The point lies just inside the
  // slot's top left corner.
  for (int i : {0, 3}) {
    const ButtonLayoutSlot& s = slots[static_cast<std::size_t>(i)];
    EXPECT_EQ(HitTestButtonGroup(slots, layoutItems, s.Left + 1, s.Top + 1), i + 1);
  }
  // The point lies on the separator's own line, so the 0 comes from the item's look and not from
  // missing it.
  EXPECT_EQ(HitTestButtonGroup(slots, layoutItems, slots[1].LineX1, slots[1].LineY1 + 1), 0);
}

}  // namespace
}  // namespace cb
