// Window-free paint plan of the button group: for every item of a layout,
// what to draw (box, bar or checked-hover fill, picture, text) and in which
// colours. framework/button_group.cpp draws the plan; it works in the
// layout's 96-DPI units and never touches a window.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/button_group_layout.h"

namespace cb {

// The group's resolved colours (COLORREF) and its look.
struct ButtonGroupLook {
  std::uint32_t Text = 0, Back = 0, Selected = 0, SelectedText = 0, Hover = 0;
  int FrameStyle = 0;
  int CornerRadius = 0;
  int IconSize = 16;
  bool WindowDisabled = false;
  int HotItem = 0;  // 1-based, 0 = none
  int Pressed = 0;  // non-zero while the left button is down on HotItem
};

// One item's own values; colours -1 and styles -1 stand for the group's.
struct ButtonPaintItem {
  int State = 0;
  bool HasIcon = false;
  int Glyph = 0;
  bool HasText = false;
  std::int32_t BackColor = -1, TextColor = -1, SelectedColor = -1, SelectedTextColor = -1, HoverColor = -1;
  int FrameStyle = -1;
  int Radius = -1;
};

// A box over the item's rectangle: square corners through GDI when Radius < 1
// (drawn only when the rectangle is not empty), rounded through GDI+ otherwise.
struct ButtonBox {
  bool Drawn = false;
  bool Filled = false;
  std::uint32_t FillColor = 0;
  int PenWidth = 0;  // 1: framed in PenColor
  std::uint32_t PenColor = 0;
};

// A fill drawn over the box without a pen: frame style 2's bar (a tenth of the
// item high at its bottom edge) or the whole item (the checked-hover mix).
enum class ButtonOverlayShape { None, Bar, Whole };

enum class ButtonPicture { None, Icon, Glyph };

struct ButtonItemPlan {
  bool Shown = false;
  bool Separator = false;  // a line of the slot in the group's text colour
  int Radius = 0;
  ButtonBox Box;
  ButtonOverlayShape Overlay = ButtonOverlayShape::None;
  std::uint32_t OverlayColor = 0;
  std::uint32_t TextColor = 0;  // of the glyph and the text
  int Shift = 0;                // 1 while pressed: picture and text move right and down
  ButtonPicture Picture = ButtonPicture::None;
  int PictureX = 0;       // left of the icon (+3) or the glyph's box
  bool VeilIcon = false;  // a disabled icon is veiled in the group's back colour
  bool DrawText = false;
  int TextX = 0;  // left of the text box (its width is the slot's TextWidth)
};

// The plan of every item, in index order (one per item; `slots` and `items`
// of equal length, as LayoutButtonGroup gives them).
std::vector<ButtonItemPlan> PlanButtonGroupPaint(const ButtonGroupLook& look,
                                                 const std::vector<ButtonLayoutSlot>& slots,
                                                 const std::vector<ButtonPaintItem>& items);

}  // namespace cb
