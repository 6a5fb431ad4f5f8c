/*
 * Resolves each item's own values against the group's and its state against the mouse, giving one
 * drawing plan per item. PlanButtonGroupPaint pairs slots and items by index and hands each pair
 * to PlanItem. That leaves early for unshown items and separators, then picks box, overlay and
 * text colour, and places picture and text last from the slot's measures.
 */
#include "framework/core/button_group_paint.h"

#include <algorithm>

#include "framework/core/dpi_math.h"

namespace cb {
namespace {

std::uint32_t Pick(std::int32_t own, std::uint32_t group) {
  return own != -1 ? static_cast<std::uint32_t>(own) : group;
}

ButtonBox Box(bool filled, std::uint32_t fillColor, bool framed, int frameStyle, std::uint32_t penColor) {
  // Only frame style 1 gets a pen, even when the caller asks for a frame.
  return {true, filled, fillColor, framed && frameStyle == 1 ? 1 : 0, penColor};
}

ButtonItemPlan PlanItem(const ButtonGroupLook& look, const ButtonLayoutSlot& s, const ButtonPaintItem& item,
                        int index) {
  ButtonItemPlan plan;
  // The empty plan still takes its place in the result, so plan indices match item indices.
  if (!s.Shown) return plan;
  plan.Shown = true;
  if (s.Separator) {
    plan.Separator = true;
    return plan;
  }
  const int f = item.FrameStyle != -1 ? item.FrameStyle : look.FrameStyle;
  plan.Radius = item.Radius != -1 ? item.Radius : look.CornerRadius;
  const std::uint32_t c = Pick(item.TextColor, look.Text);
  const std::uint32_t selBack = Pick(item.SelectedColor, look.Selected);
  const std::uint32_t selText = Pick(item.SelectedTextColor, look.SelectedText);
  const std::uint32_t hover = Pick(item.HoverColor, look.Hover);
  // index counts from 0 and HotItem from 1: HotItem 3 is index 2.
  const bool hot = index + 1 == look.HotItem;
  const bool pressedHere = hot && look.Pressed != 0;

  plan.TextColor = c;
  const ButtonItemLook kind = ButtonItemLookOf(item.State, look.WindowDisabled);
  if (kind == ButtonItemLook::Disabled) {
    // A plain item (a label, never clicked) given its own colour keeps it
    // while the group takes no clicks: it says something the user must see.
    const bool colouredLabel = item.State < 20 && item.State % 10 == 2 && item.TextColor != -1;
    // With the window disabled, state 2 with its own text colour keeps it, while state 22 is
    // greyed like the rest.
    plan.TextColor = colouredLabel ? c : look.Hover;
  } else if (kind == ButtonItemLook::Plain) {
    // Tested before hot, so a plain item shows no hover or press.
    if (item.BackColor != -1) plan.Box = Box(true, static_cast<std::uint32_t>(item.BackColor), false, f, c);
  } else if (hot) {
    plan.Box = Box(true, pressedHere ? selBack : hover, true, f, c);
    plan.TextColor = pressedHere ? selText : c;
    // While pressed, the box already has the selected colour, so no overlay is needed.
    if (kind == ButtonItemLook::Checked && !pressedHere) {
      if (f == 2) {
        plan.Overlay = ButtonOverlayShape::Bar;
        plan.OverlayColor = selBack;
      } else {
        plan.Overlay = ButtonOverlayShape::Whole;
        plan.OverlayColor = MixCheckedHover(selBack, selText);
        plan.TextColor = selText;
      }
    }
  } else if (kind == ButtonItemLook::Normal) {
    // Style 1 is an unfilled outline here, so a BackColor of -1 is cast but never used as a fill.
    if (item.BackColor != -1 || f == 1) plan.Box = Box(f != 1, static_cast<std::uint32_t>(item.BackColor), true, f, c);
  } else if (kind == ButtonItemLook::Checked) {
    if (f == 2) {
      plan.Overlay = ButtonOverlayShape::Bar;
      plan.OverlayColor = selBack;
      plan.TextColor = look.Text;
    } else {
      plan.Box = Box(true, selBack, true, f, c);
      plan.TextColor = selText;
    }
  }

  plan.Shift = pressedHere ? 1 : 0;
  int gx = s.Left;
  if (item.HasIcon || item.Glyph != 0) {
    plan.Picture = item.HasIcon ? ButtonPicture::Icon : ButtonPicture::Glyph;
    // Centres icon, text box and 4 spare units as one block: width 100, text 40 and icon 16 leave
    // 20 on the left, so the text starts at Left + 38.
    gx = RoundHalfEvenInt((s.Width - s.TextWidth - look.IconSize - 4) / 2.0 + s.Left);
    plan.PictureX = gx;
    plan.VeilIcon = item.HasIcon && kind == ButtonItemLook::Disabled;
    gx += look.IconSize;
  }
  plan.DrawText = item.HasText;
  plan.TextX = gx + 2;
  return plan;
}

}  // namespace

std::vector<ButtonItemPlan> PlanButtonGroupPaint(const ButtonGroupLook& look,
                                                 const std::vector<ButtonLayoutSlot>& slots,
                                                 const std::vector<ButtonPaintItem>& items) {
  const std::size_t count = std::min(slots.size(), items.size());
  std::vector<ButtonItemPlan> plans;
  plans.reserve(count);
  for (std::size_t i = 0; i < count; ++i) plans.push_back(PlanItem(look, slots[i], items[i], static_cast<int>(i)));
  return plans;
}

}  // namespace cb
