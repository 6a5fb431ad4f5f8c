/*
 * Places the group's items with two cursors, one moving in from the near end and one from the far
 * end, and derives hits, mouse state and colours from plain values. The slots stay in item order,
 * because HitTestButtonGroup pairs them with the items by index. Its 1-based answer feeds the
 * mouse functions, which share one ButtonGroupInteraction and tell the caller whether to repaint.
 */
#include "framework/core/button_group_layout.h"

#include <algorithm>

#include "framework/core/dpi_math.h"

namespace cb {

ButtonItemLook ButtonItemLookOf(int state, bool windowDisabled) {
  // The order decides codes that fit several tests: 33 is hidden rather than a separator, 23 is a
  // separator rather than disabled, and 22 is disabled rather than plain.
  if (state >= 30) return ButtonItemLook::Hidden;
  if (state % 10 == 3) return ButtonItemLook::Separator;
  if (state >= 20 || windowDisabled) return ButtonItemLook::Disabled;
  if (state % 10 == 2) return ButtonItemLook::Plain;
  if (state < 10) return ButtonItemLook::Normal;
  return ButtonItemLook::Checked;
}

int ToggledButtonState(int state) {
  if (state == 1) return 11;
  if (state == 11) return 1;
  return state;
}

namespace {

// The m-rule for a text box beside a picture in a fixed width.
int FixedWidthTextBox(int w, int t, int iconSize) {
  if (t == 0) return 0;
  // m is the margin on each side of picture, gap and text, and counts as at least 2. With w 100, t
  // 40 and a 16-unit icon, m is 20 and the box 40; with w 70 and t 50, m is 0 and the box is cut
  // to 46.
  const int m = RoundHalfEvenInt((w - t - iconSize - 4) / 2.0);
  return m < 2 ? w - iconSize - 8 : w - iconSize - 4 - 2 * m;
}

}  // namespace

std::vector<ButtonLayoutSlot> LayoutButtonGroup(const ButtonLayoutParams& p, const std::vector<ButtonLayoutItem>& items,
                                                const TextExtentFn& textExtent) {
  std::vector<ButtonLayoutSlot> slots(items.size());
  const int W = p.ClientWidth;
  const int H = p.ClientHeight;
  int n = p.Spacing;
  // f is the far cursor, the exclusive end of the free stretch, while n is its start. Both begin
  // one Spacing inside the client area.
  int f = (p.Vertical ? H : W) - p.Spacing;
  // Only the row branches use up room. In a column it stays W, so there the test in step 2
  // compares the client width with the icon size.
  int room = W;
  auto extent = [&](const std::wstring& text) {
    if (text.empty()) return 0;
    // The 8 is padding around the text, so a non-empty text takes 8 units even without a measuring
    // function.
    return (textExtent ? textExtent(text) : 0) + 8;
  };

  for (std::size_t i = 0; i < items.size(); ++i) {
    const ButtonLayoutItem& item = items[i];
    ButtonLayoutSlot& s = slots[i];
    int w = item.WidthOverride != -1 ? item.WidthOverride : p.ItemWidth;
    // In a row, -1 survives as the mark for a width fitted to the content, which step 4 tests.
    if (w == -1 && p.Vertical) w = W - 4;
    int h = item.HeightOverride != -1 ? item.HeightOverride : p.ItemHeight;
    if (h == -1) h = p.IconSize + 4;

    // Step 1: the cross-axis place.
    if (!p.Vertical) {
      s.Top = RoundHalfEvenInt((H - p.IconSize - 4) / 2.0);
      s.Height = h;
    } else {
      w = std::min(w, W - 4);
      s.Width = w;
      s.Left = RoundHalfEvenInt((W - w) / 2.0);
      s.Height = h;
    }

    // Step 2: hidden, or no room left.
    if (item.State >= 30 || room <= p.IconSize) {
      if (!p.Vertical) s.Width = 0;
      else s.Height = 0;
      // Neither cursor has moved, so a skipped item leaves no gap.
      continue;
    }

    // Step 3: separators.
    if (item.State % 10 == 3) {
      s.Shown = true;
      s.Separator = true;
      if (!p.Vertical) {
        int x;
        if (!item.FarEnd) {
          x = n;
          // The line itself takes 1 unit: with n at 50 and Spacing 5 it stands at 50 and the next
          // item starts at 56.
          n += p.Spacing + 1;
        } else {
          x = f - 1;
          f -= p.Spacing + 1;
        }
        room -= p.Spacing + 1;
        s.Left = x;
        s.LineX1 = x;
        s.LineY1 = s.Top + 3;
        s.LineX2 = x;
        s.LineY2 = s.Top + s.Height - 3;
      } else {
        int y;
        if (!item.FarEnd) {
          y = n + 1;
          n += p.Spacing + 1;
        } else {
          y = f;
          f -= p.Spacing + 1;
        }
        s.Top = y;
        s.LineX1 = s.Left + 3;
        s.LineY1 = y;
        s.LineX2 = s.Left + s.Width - 3;
        s.LineY2 = y;
      }
      // Cleared only now, because a column's LineX2 above is computed from the width.
      s.Width = 0;
      continue;
    }

    s.Shown = true;
    int t;
    if (!p.Vertical) {
      // Step 4: an item in a row.
      t = std::min(extent(item.Text), room - p.Spacing);
      if (!item.HasPicture) {
        // The slot takes the padded extent and the text box 4 less, 2 on each side: an extent of
        // 48 gives a slot of 48 and a box of 44.
        if (w == -1) {
          s.Width = t;
          t -= 4;
        } else {
          s.Width = w;
          t = w - 4;
        }
      } else if (w == -1) {
        s.Width = t + p.IconSize + 4;
      } else {
        s.Width = w;
        t = FixedWidthTextBox(w, t, p.IconSize);
      }
      // An empty text without a picture arrives here as -4, and a narrow fixed width can also go
      // below 0.
      if (t < 0) t = 0;
      if (!item.FarEnd) {
        s.Left = n;
        n += s.Width;
      } else {
        // The cursor moves before the item is placed, since f is a right edge. Far-end items
        // therefore run inwards, the lowest index being outermost.
        f -= s.Width;
        s.Left = f;
      }
      room -= s.Width + p.Spacing;
    } else {
      // Step 5: an item in a column.
      if (!item.HasPicture) t = w - 4;
      else t = FixedWidthTextBox(w, extent(item.Text), p.IconSize);
      if (t < 0) t = 0;
      if (!item.FarEnd) {
        s.Top = n;
        n += h;
      } else {
        f -= h;
        s.Top = f;
      }
    }
    s.TextWidth = t;

    // Step 6: the gap after a drawn item.
    if (!item.FarEnd) n += p.Spacing;
    else f -= p.Spacing;
  }
  return slots;
}

int HitTestButtonGroup(const std::vector<ButtonLayoutSlot>& slots, const std::vector<ButtonLayoutItem>& items, int x,
                       int y) {
  const std::size_t count = std::min(slots.size(), items.size());
  for (std::size_t i = 0; i < count; ++i) {
    const ButtonLayoutItem& item = items[i];
    const ButtonLayoutSlot& s = slots[i];
    if (!s.Shown || s.Separator) continue;
    // Disabled and plain items pass these tests and are reported as hits.
    if (item.State >= 30 || item.State % 10 == 3) continue;
    if (!item.HasPicture && item.Text.empty()) continue;
    // As both edges count, neighbours with Spacing 0 share one: for near-end items at 0 and 20,
    // each 20 wide, x 20 belongs to the first.
    if (s.Left <= x && x <= s.Left + s.Width && s.Top <= y && y <= s.Top + s.Height) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool ButtonGroupMouseMove(ButtonGroupInteraction& s, int hit, bool leftButtonOnly) {
  if (leftButtonOnly) return false;
  // Skipping the unchanged case avoids a repaint for each mouse move within one item.
  if (s.HotItem == hit && s.Pressed == 0) return false;
  s.HotItem = hit;
  s.Pressed = 0;
  return true;
}

bool ButtonGroupButtonDown(ButtonGroupInteraction& s, int hit) {
  if (s.HotItem == hit && s.Pressed == -1) return false;
  s.HotItem = hit;
  s.Pressed = -1;
  return true;
}

bool ButtonGroupButtonUp(ButtonGroupInteraction& s, int hit, int itemCount, int& clicked) {
  clicked = 0;
  // ButtonGroupMouseMove keeps HotItem while only the left button is held, so a press on 3
  // released over 5 compares 5 with 3 and gives no click. The lower bound rejects a release off
  // the items, where both values can be 0.
  if (hit == s.HotItem && hit >= 1 && hit <= itemCount) {
    clicked = hit;
    s.HotItem = 0;
    s.Pressed = 0;
    return true;
  }
  if (s.HotItem == hit && s.Pressed == 0) return false;
  s.HotItem = hit;
  s.Pressed = 0;
  return true;
}

bool ButtonGroupMouseLeave(ButtonGroupInteraction& s) {
  s.HotItem = 0;
  s.Pressed = 0;
  return true;
}

std::uint32_t MixCheckedHover(std::uint32_t back, std::uint32_t text) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double b = (back >> shift) & 0xFF;
    const double t = (text >> shift) & 0xFF;
    // A back channel of 0 and a text channel of 255 give 51. The loop stops at shift 16, so the
    // top byte of the result stays 0.
    const int v = std::min(255, RoundHalfEvenInt(0.8 * b + 0.2 * t));
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  return out;
}

bool ButtonGroupSchemeColors(int scheme, ButtonGroupScheme& out) {
  static constexpr ButtonGroupScheme kSchemes[5] = {
      {0xDE985A, 0xFFE6D1}, {0xF2B43B, 0xFFF0D1}, {0x5FBA5F, 0xDBFFDB}, {0x1D7BF3, 0xD2E4FC}, {0x4C51DD, 0xE0E1FF}};
  // Checked before the table is indexed, where scheme 1 is entry 0; on false, out keeps its old
  // value.
  if (scheme < 1 || scheme > 5) return false;
  out = kSchemes[scheme - 1];
  return true;
}

bool ButtonItemSchemeColors(int scheme, bool outlined, ButtonItemScheme& out) {
  // [scheme][outlined]: text, back, selected back, selected text, hover.
  static constexpr ButtonItemScheme kItems[6][2] = {
      {{0x000000, 0xE6E6E6, 0x000000, 0xFFFFFF, 0xB2B2B2}, {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xB2B2B2}},
      {{0xFFFFFF, 0xDE985A, 0xB85600, 0xFFFFFF, 0xDE7010}, {0xDE985A, 0xFFFFFF, 0xDE985A, 0xFFFFFF, 0xFFECDB}},
      {{0xFFFFFF, 0xF2B43B, 0xB87B00, 0xFFFFFF, 0xF2A100}, {0xF2B43B, 0xFFFFFF, 0xF2B43B, 0xFFFFFF, 0xF2E8D5}},
      {{0xFFFFFF, 0x5EB95E, 0x016901, 0xFFFFFF, 0x00BA00}, {0x5EB95E, 0xFFFFFF, 0x5EB95E, 0xFFFFFF, 0xE8FFE8}},
      {{0xFFFFFF, 0x1D7BF3, 0x004196, 0xFFFFFF, 0x005ED9}, {0x1D7BF3, 0xFFFFFF, 0x1D7BF3, 0xFFFFFF, 0xDFEBFA}},
      {{0xFFFFFF, 0x4C51DD, 0x00058F, 0xFFFFFF, 0x030ADE}, {0x4C51DD, 0xFFFFFF, 0x4C51DD, 0xFFFFFF, 0xE3E4FC}}};
  // This table has a row for scheme 0, so the scheme is the index itself.
  if (scheme < 0 || scheme > 5) return false;
  out = kItems[scheme][outlined ? 1 : 0];
  return true;
}

std::wstring CutText(const std::wstring& text, std::size_t maxUnits) {
  return text.size() <= maxUnits ? text : text.substr(0, maxUnits);
}

}  // namespace cb
