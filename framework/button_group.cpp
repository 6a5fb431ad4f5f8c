/*
 * Implements a window control that shows a group of buttons: it stores the items, follows the
 * mouse and paints. The item calls send messages to the control's own window, and
 * HandleItemMessage reads or changes items_ in answer. Paint lays the items out into slots_, and
 * HitTest looks the mouse position up there, so a hit refers to the last painted layout. Hits,
 * hotItem_ and pressed_ count from 1, with 0 for none, while item indexes count from 0.
 */
#include "framework/button_group.h"

#include <algorithm>
#include <cwchar>

#include "common/core/code_page.h"
#include "common/core/colour_model.h"
#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/core/dpi_math.h"
#include "framework/core/font_spec.h"
#include "framework/draw_context.h"
#include "framework/tooltip.h"

namespace cb {

namespace {

// The message does not carry the buffer's size, so the sender must provide room for the longest
// text allowed plus its zero. The cuts made whenever a text is stored keep that bound true.
void CopyWithZero(const std::wstring& text, LPARAM buffer) {
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  std::wmemcpy(out, text.c_str(), text.size() + 1);
}

// The stored form of an item: texts cut to the buffers' limits.
ButtonGroupItem Stored(const ButtonGroupItem& item) {
  // The item messages can also arrive with an item that InsertItem did not build, so the limits
  // are applied here again. The buffers in GetItemText and GetItemToolTip depend on them.
  ButtonGroupItem copy = item;
  copy.Text = CutText(copy.Text, kButtonItemTextMax);
  copy.TipText = CutText(copy.TipText, kButtonItemTipMax);
  return copy;
}

}  // namespace

// ---- operations of the object ------------------------------------------------

int ButtonGroup::AddItem(const std::wstring& text, const std::wstring& tip, int glyph, HICON icon, int state,
                         int farEnd) {
  return InsertItem(-1, text, tip, glyph, icon, state, farEnd);
}

int ButtonGroup::InsertItem(int index, const std::wstring& text, const std::wstring& tip, int glyph, HICON icon,
                            int state, int farEnd) {
  if (!Valid()) return -1;
  // An item with every override -1 and an empty rectangle; index -1 appends.
  ButtonGroupItem item;
  item.Text = CutText(text, kButtonItemTextMax);
  item.TipText = CutText(tip, kButtonItemTipMax);
  item.Glyph = glyph;
  item.Icon = icon;
  item.State = state;
  item.FarEnd = farEnd;
  const UINT message = index == -1 ? kBgAddItem : kBgInsertItem;
  const WPARAM where = index == -1 ? 0 : static_cast<WPARAM>(index);
  // The message carries the address of a local item. That works because SendMessageW returns only
  // after the handler has run and the handler stores a copy; a posted message would find the item
  // gone.
  return static_cast<int>(SendMessageW(hwnd_, message, where, reinterpret_cast<LPARAM>(&item)));
}

int ButtonGroup::RemoveItem(int index) {
  return Valid() ? static_cast<int>(SendMessageW(hwnd_, kBgRemoveItem, static_cast<WPARAM>(index), 0)) : 0;
}

// Replaces all nine style fields of the item at once. A -1 therefore wipes an earlier override
// instead of keeping it, and a caller who wants to change one field must pass the other eight
// again. Returns -1 when done and 0 for a bad index or no window.
int ButtonGroup::SetItemStyle(int index, std::int32_t textColor, std::int32_t backColor, std::int32_t selectedColor,
                              std::int32_t selectedTextColor, std::int32_t hoverColor, int width, int height,
                              int frameStyle, int radius) {
  if (!Valid()) return 0;
  ButtonGroupItem item;
  item.ItemTextColor = textColor;
  item.ItemBackColor = backColor;
  item.ItemSelectedColor = selectedColor;
  item.ItemSelectedTextColor = selectedTextColor;
  item.ItemHoverColor = hoverColor;
  item.WidthOverride = width;
  item.HeightOverride = height;
  item.FrameStyleOverride = frameStyle;
  item.RadiusOverride = radius;
  return static_cast<int>(
      SendMessageW(hwnd_, kBgSetStyle, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// Gives 0 when there is no window. A getter's 0 can thus mean no window, a bad index or a stored
// 0, and a setter's 0 means either success or no window; only a bad index gives a setter -1.
#define CB_SEND(msg, index, value) \
  (Valid() ? SendMessageW(hwnd_, msg, static_cast<WPARAM>(index), static_cast<LPARAM>(value)) : 0)

HICON ButtonGroup::GetItemIcon(int index) { return reinterpret_cast<HICON>(CB_SEND(kBgGetIcon, index, 0)); }
int ButtonGroup::SetItemIcon(int index, HICON icon) {
  // The macro applies static_cast, which cannot turn a pointer into an LPARAM, so the handle is
  // converted before it goes in.
  return static_cast<int>(CB_SEND(kBgSetIcon, index, reinterpret_cast<LPARAM>(icon)));
}
int ButtonGroup::GetItemGlyph(int index) { return static_cast<int>(CB_SEND(kBgGetGlyph, index, 0)); }
int ButtonGroup::SetItemGlyph(int index, int glyph) { return static_cast<int>(CB_SEND(kBgSetGlyph, index, glyph)); }
int ButtonGroup::GetItemState(int index) { return static_cast<int>(CB_SEND(kBgGetState, index, 0)); }
int ButtonGroup::SetItemState(int index, int state) { return static_cast<int>(CB_SEND(kBgSetState, index, state)); }
int ButtonGroup::GetItemFarEnd(int index) { return static_cast<int>(CB_SEND(kBgGetFarEnd, index, 0)); }
int ButtonGroup::SetItemFarEnd(int index, int farEnd) { return static_cast<int>(CB_SEND(kBgSetFarEnd, index, farEnd)); }
#undef CB_SEND

std::wstring ButtonGroup::GetItemText(int index) {
  if (!Valid()) return {};
  // Zero-filled because the handler writes nothing for a bad index; the result is then an empty
  // text.
  wchar_t buffer[kButtonItemTextMax + 1] = {};
  SendMessageW(hwnd_, kBgGetText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

int ButtonGroup::SetItemText(int index, const std::wstring& text) {
  if (!Valid()) return 0;
  return static_cast<int>(
      SendMessageW(hwnd_, kBgSetText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring ButtonGroup::GetItemToolTip(int index) {
  if (!Valid()) return {};
  std::wstring buffer(kButtonItemTipMax + 1, L'\0');
  SendMessageW(hwnd_, kBgGetTip, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  // Built from the C string so that the result ends at the first zero. Returning the buffer itself
  // would give a string of kButtonItemTipMax + 1 characters, padded with zeros.
  return std::wstring(buffer.c_str());
}

int ButtonGroup::SetItemToolTip(int index, const std::wstring& tip) {
  if (!Valid()) return 0;
  return static_cast<int>(
      SendMessageW(hwnd_, kBgSetTip, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(tip.c_str())));
}

void ButtonGroup::SetIconFontFace(const std::wstring& face) {
  iconFontFace_ = CutText(face, kButtonIconFontFaceMax);
  AutoRefresh();
}

void ButtonGroup::RefreshNow() const {
  if (!Valid()) return;
  // Invalidating only marks the window; UpdateWindow then sends WM_PAINT at once instead of
  // waiting for the message queue. On a visible window slots_ is therefore laid out anew before
  // this returns.
  InvalidateRect(hwnd_, nullptr, TRUE);
  UpdateWindow(hwnd_);
}

void ButtonGroup::AutoRefresh() const {
  // With automatic redraw off, items_ changes while slots_ keeps the layout of the last paint,
  // until something else paints the window.
  if (autoRedraw_) RefreshNow();
}

std::vector<ButtonLayoutItem> ButtonGroup::LayoutItems() const {
  std::vector<ButtonLayoutItem> out;
  out.reserve(items_.size());
  for (const ButtonGroupItem& item : items_) {
    ButtonLayoutItem l;
    l.Text = item.Text;
    // An icon or a nonzero glyph code counts as a picture; the layout needs to know only that
    // there is one. The entries keep the order of items_, so slot i belongs to item i.
    l.HasPicture = item.Icon != nullptr || item.Glyph != 0;
    l.State = item.State;
    l.FarEnd = item.FarEnd != 0;
    l.WidthOverride = item.WidthOverride;
    l.HeightOverride = item.HeightOverride;
    out.push_back(std::move(l));
  }
  return out;
}

int ButtonGroup::HitTest(int x, int y) const {
  if (!Valid() || items_.empty()) return 0;
  // Mouse positions come in pixels but the slots are in 96-DPI units, so the point is converted
  // first. At a ratio of 1.5, pixel 30 is looked up as unit 20.
  return HitTestButtonGroup(slots_, LayoutItems(), UnscaleXi(static_cast<float>(x)), UnscaleYi(static_cast<float>(y)));
}

int ButtonGroup::ApplyColorScheme(int index, int scheme, int outlined) {
  // Index -1 colours the group as a whole, and any other index sets one item's overrides. For the
  // group, scheme 0 takes the system colours; a scheme that ButtonGroupSchemeColors does not know
  // changes the frame, background and radius but leaves the other colours as they were.
  if (index == -1) {
    frameStyle_ = outlined ? 1 : 0;
    SetBackColor(GetSysColor(COLOR_BTNFACE));
    cornerRadius_ = 3;
    if (scheme == 0) {
      SetForeColor(GetSysColor(COLOR_BTNTEXT));
      selectedColor_ = GetSysColor(COLOR_HIGHLIGHT);
      selectedTextColor_ = GetSysColor(COLOR_HIGHLIGHTTEXT);
      hoverColor_ = GetSysColor(COLOR_BTNSHADOW);
    } else if (ButtonGroupScheme colors{}; ButtonGroupSchemeColors(scheme, colors)) {
      SetForeColor(colors.Main);
      selectedColor_ = colors.Main;
      selectedTextColor_ = 0xFFFFFF;
      hoverColor_ = colors.Hover;
    }
    return -1;
  }
  ButtonItemScheme c{};
  if (!ButtonItemSchemeColors(scheme, outlined != 0, c)) {
    // A scheme without item colours clears the item's five colour overrides, yet the frame style
    // and the radius of 3 are still applied.
    return SetItemStyle(index, -1, -1, -1, -1, -1, -1, -1, outlined ? 1 : 0, 3);
  }
  return SetItemStyle(index, static_cast<std::int32_t>(c.Text), static_cast<std::int32_t>(c.Back),
                      static_cast<std::int32_t>(c.SelectedBack), static_cast<std::int32_t>(c.SelectedText),
                      static_cast<std::int32_t>(c.Hover), -1, -1, outlined ? 1 : 0, 3);
}

// ---- the message handler ------------------------------------------------------

LRESULT ButtonGroup::HandleItemMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Stays true for every message handled below, so that ButtonGroupProc returns the result as it
  // is. The results follow no single scheme: adding gives the new index or -1, the plain setters
  // give 0 or -1 for a bad index, and the text getters, the style setter and the removal give -1
  // for success and 0 for failure.
  handled = true;
  switch (message) {
    case kBgAddItem: {
      if (lParam == 0) return -1;
      items_.push_back(Stored(*reinterpret_cast<const ButtonGroupItem*>(lParam)));
      AutoRefresh();
      return static_cast<LRESULT>(items_.size() - 1);
    }
    case kBgInsertItem: {
      if (lParam == 0) return -1;
      // An index past the end appends: with 3 items, index 7 becomes 3. A negative index turns
      // into a huge WPARAM and ends up at the end as well.
      const std::size_t index = std::min<std::size_t>(wParam, items_.size());
      items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                    Stored(*reinterpret_cast<const ButtonGroupItem*>(lParam)));
      AutoRefresh();
      return static_cast<LRESULT>(index);
    }
    case kBgGetIcon: return GoodIndex(wParam) ? reinterpret_cast<LRESULT>(items_[wParam].Icon) : 0;
    case kBgSetIcon:
      if (!GoodIndex(wParam)) return -1;
      // Only the handle is kept, and the icon it replaces is not destroyed. The caller owns both
      // and must keep an icon alive while an item uses it.
      items_[wParam].Icon = reinterpret_cast<HICON>(lParam);
      AutoRefresh();
      return 0;
    case kBgGetGlyph: return GoodIndex(wParam) ? items_[wParam].Glyph : 0;
    case kBgSetGlyph:
      if (!GoodIndex(wParam)) return -1;
      items_[wParam].Glyph = static_cast<int>(lParam);
      AutoRefresh();
      return 0;
    case kBgGetText:
      if (!GoodIndex(wParam) || lParam == 0) return 0;
      CopyWithZero(items_[wParam].Text, lParam);
      return -1;
    case kBgSetText:
      if (!GoodIndex(wParam)) return -1;
      // A null pointer clears the text instead of being refused.
      items_[wParam].Text = lParam ? CutText(reinterpret_cast<const wchar_t*>(lParam), kButtonItemTextMax) : L"";
      AutoRefresh();
      return 0;
    case kBgGetState: return GoodIndex(wParam) ? items_[wParam].State : 0;
    case kBgSetState:
      if (!GoodIndex(wParam)) return -1;
      items_[wParam].State = static_cast<int>(lParam);
      AutoRefresh();
      return 0;
    case kBgGetFarEnd: return GoodIndex(wParam) ? items_[wParam].FarEnd : 0;
    case kBgSetFarEnd:
      if (!GoodIndex(wParam)) return -1;
      items_[wParam].FarEnd = static_cast<int>(lParam);
      AutoRefresh();
      return 0;
    case kBgGetTip:
      if (!GoodIndex(wParam) || lParam == 0) return 0;
      CopyWithZero(items_[wParam].TipText, lParam);
      return -1;
    case kBgSetTip:
      if (!GoodIndex(wParam)) return -1;
      // The control's record still holds the tip copied by the last RefreshToolTip, so the new
      // text shows only after that method has run again.
      items_[wParam].TipText = lParam ? CutText(reinterpret_cast<const wchar_t*>(lParam), kButtonItemTipMax) : L"";
      return 0;  // a new tooltip text does not repaint
    case kBgSetStyle: {
      if (!GoodIndex(wParam) || lParam == 0) return 0;
      const auto& s = *reinterpret_cast<const ButtonGroupItem*>(lParam);
      // Only the style fields are taken over. Text, tip, picture and state in the sender's item
      // are ignored, which is why SetItemStyle can leave them unset.
      ButtonGroupItem& item = items_[wParam];
      item.ItemBackColor = s.ItemBackColor;
      item.ItemTextColor = s.ItemTextColor;
      item.ItemSelectedColor = s.ItemSelectedColor;
      item.ItemSelectedTextColor = s.ItemSelectedTextColor;
      item.ItemHoverColor = s.ItemHoverColor;
      item.WidthOverride = s.WidthOverride;
      item.HeightOverride = s.HeightOverride;
      item.FrameStyleOverride = s.FrameStyleOverride;
      item.RadiusOverride = s.RadiusOverride;
      AutoRefresh();
      return -1;
    }
    case kBgRemoveItem:
      if (!GoodIndex(wParam)) return 0;
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(wParam));
      AutoRefresh();
      return -1;
    default: handled = false; return 0;
  }
}

void ButtonGroup::RefreshToolTip(HWND hwnd, int hit) {
  ControlRecord* record = FindControlData(hwnd);
  if (!record) return;
  // A hit of 0, or one past the last item, empties the tip. The old tooltip window then goes and
  // no new one is made.
  record->ToolTip = (hit >= 1 && hit <= GetItemCount()) ? items_[hit - 1].TipText : std::wstring();
  // The tooltip window may already be gone, so its handle is tested before use and cleared
  // afterwards; a stale handle must not be destroyed later.
  if (record->ToolTipHwnd && IsWindow(record->ToolTipHwnd)) DestroyWindow(record->ToolTipHwnd);
  record->ToolTipHwnd = nullptr;
  if (!record->ToolTip.empty())
    record->ToolTipHwnd = CreateToolTip(hwnd, record->ToolTip, record->ToolTipBalloon, 0, 0, 0, 0);
}

void ButtonGroup::Destruct() {
  Control::Destruct();
  items_.clear();
  slots_.clear();
  hotItem_ = 0;
  pressed_ = 0;
}

LRESULT ButtonGroupProc(ButtonGroup& group, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd)) return 0;
  bool handled = false;
  // Item messages are tried first; only what HandleItemMessage leaves unhandled reaches the mouse
  // and paint cases.
  const LRESULT result = group.HandleItemMessage(message, wParam, lParam, handled);
  if (handled) return result;
  // The cast to short keeps the sign: a low word of 0xFFFB is -5, a point left of the window, and
  // not 65531. The two values mean something only for the mouse messages.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  // A working copy: the ButtonGroup* functions change it, and each case decides whether the result
  // goes back into the group.
  ButtonGroupInteraction state{group.hotItem_, group.pressed_};
  switch (message) {
    case WM_MOUSEMOVE: {
      // Windows drops a leave request once it has sent WM_MOUSELEAVE, so it is renewed at each
      // move. Without it the hot item would stay lit after the mouse has gone.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, HOVER_DEFAULT};
      TrackMouseEvent(&track);
      const int hit = group.HitTest(x, y);
      // Repainting and rebuilding the tooltip wait for a move that ButtonGroupMouseMove reports as
      // a change. Done at every move, they would keep destroying the tooltip while the pointer
      // crosses one button.
      if (ButtonGroupMouseMove(state, hit, wParam == MK_LBUTTON)) {
        group.hotItem_ = state.HotItem;
        group.pressed_ = state.Pressed;
        group.RefreshNow();
        group.RefreshToolTip(hwnd, hit);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (ButtonGroupButtonDown(state, group.HitTest(x, y))) {
        group.hotItem_ = state.HotItem;
        group.pressed_ = state.Pressed;
        group.RefreshNow();
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      int clicked = 0;
      const bool repaint = ButtonGroupButtonUp(state, group.HitTest(x, y), group.GetItemCount(), clicked);
      // The parent hears of the click before the item changes, and its answer decides: 0 lets the
      // item's state toggle, anything else leaves it alone. The notification code is the index
      // counted from 0, so a click on the third button sends 2.
      if (clicked > 0) {
        NMHDR header{};
        header.hwndFrom = hwnd;
        header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
        header.code = static_cast<UINT>(clicked - 1);
        const LRESULT answer =
            SendMessageW(GetParent(hwnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        // The parent's handler may have removed items: check the index again.
        if (answer == 0 && IsWindow(hwnd) && clicked - 1 < group.GetItemCount()) {
          ButtonGroupItem& item = group.items_[static_cast<std::size_t>(clicked - 1)];
          item.State = ToggledButtonState(item.State);
        }
        // The parent's handler may also have destroyed this window; the group's fields are then
        // left alone.
        if (!IsWindow(hwnd)) return 0;
      }
      // Written back only now, so a repaint during the parent's handler still draws the hot and
      // pressed items from before the release.
      group.hotItem_ = state.HotItem;
      group.pressed_ = state.Pressed;
      if (repaint) group.RefreshNow();
      return 0;
    }
    case WM_MOUSELEAVE:
      ButtonGroupMouseLeave(state);
      group.hotItem_ = 0;
      group.pressed_ = 0;
      group.RefreshNow();
      return 0;
    case WM_PAINT: return group.Paint(hwnd);
    default: return 0;
  }
}

// ---- painting -------------------------------------------------------------------

LRESULT ButtonGroup::Paint(HWND hwnd) {
  ControlRecord* record = FindControlData(hwnd);
  if (!record) return 0;
  const ButtonGroupLook look{ResolveColor(record->ForeColor, GetSysColor(COLOR_BTNTEXT)),
                             ResolveColor(record->BackColor, GetSysColor(COLOR_BTNFACE)),
                             selectedColor_,
                             selectedTextColor_,
                             hoverColor_,
                             frameStyle_,
                             cornerRadius_,
                             iconSize_,
                             !IsWindowEnabled(hwnd),
                             hotItem_,
                             pressed_};

  DrawContext dc;
  dc.Begin(hwnd, look.Back, true);
  // An empty group still goes through Begin and End, and it drops the slots of the earlier layout
  // so that slots_ matches items_ again.
  if (items_.empty()) {
    slots_.clear();
    dc.End();
    return -1;
  }
  const FontSpecFields font = ParseFontSpec(record->Font);
  const std::wstring face = AnsiToWide(font.face);
  // PaintItem calls this after drawing a glyph, which selects the icon font; otherwise the item's
  // text and those after it would be drawn in that font. It refers to locals of this method and
  // must not outlive the call.
  auto selectTextFont = [&] {
    dc.SetFont(face, font.pointSize, font.bold, font.italic, font.underline, font.strikeout);
  };
  // The text font has to be selected before the layout, because TextExtent measures the item texts
  // with the font then in the context.
  selectTextFont();
  dc.SetTextColor(look.Text, kNoColor);

  RECT client{};
  GetClientRect(hwnd, &client);
  ButtonLayoutParams params;
  // Layout works in 96-DPI units throughout: at a ratio of 1.25, a client area 500 pixels wide is
  // laid out as 400.
  params.ClientWidth = UnscaleXi(static_cast<float>(client.right));
  params.ClientHeight = UnscaleYi(static_cast<float>(client.bottom));
  params.IconSize = iconSize_;
  params.Vertical = vertical_ != 0;
  params.ItemWidth = itemWidth_;
  params.ItemHeight = itemHeight_;
  params.Spacing = spacing_;
  slots_ = LayoutButtonGroup(params, LayoutItems(), [&](const std::wstring& t) { return dc.TextExtent(t); });
  const std::vector<ButtonItemPlan> plans = PlanButtonGroupPaint(look, slots_, PaintItems());

  // Items, slots and plans are matched by position alone, so all three must keep the same order
  // and length. The position copied into the item is for readers of the item; painting and hit
  // tests use the slot.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    ButtonGroupItem& item = items_[i];
    const ButtonLayoutSlot& s = slots_[i];
    item.Left = s.Left;
    item.Top = s.Top;
    item.Width = s.Width;
    item.Height = s.Height;
    PaintItem(dc, look, s, plans[i], item, selectTextFont);
  }
  dc.End();
  return -1;
}

std::vector<ButtonPaintItem> ButtonGroup::PaintItems() const {
  std::vector<ButtonPaintItem> out;
  out.reserve(items_.size());
  for (const ButtonGroupItem& item : items_) {
    // The values are matched to the fields of ButtonPaintItem by position. Neighbouring colours
    // share a type, so two swapped ones would still compile.
    out.push_back({item.State, item.Icon != nullptr, item.Glyph, !item.Text.empty(), item.ItemBackColor,
                   item.ItemTextColor, item.ItemSelectedColor, item.ItemSelectedTextColor, item.ItemHoverColor,
                   item.FrameStyleOverride, item.RadiusOverride});
  }
  return out;
}

void ButtonGroup::PaintItem(DrawContext& dc, const ButtonGroupLook& look, const ButtonLayoutSlot& s,
                            const ButtonItemPlan& plan, const ButtonGroupItem& item,
                            const std::function<void()>& selectTextFont) const {
  // Draws in layers, each over the one before: box, overlay, picture, text. Coordinates are 96-DPI
  // units, which the drawing context converts.
  if (!plan.Shown) return;
  if (plan.Separator) {
    dc.SetPen(1, look.Text, PS_SOLID);
    dc.Line(s.LineX1, s.LineY1, s.LineX2, s.LineY2);
    return;
  }
  const float r = static_cast<float>(plan.Radius);
  const ButtonBox& box = plan.Box;
  // Square corners go through plain GDI and rounded ones through GDI+. The GDI+ calls take ARGB,
  // hence the conversions, and a brush of 0 is fully transparent, which leaves the box unfilled.
  if (box.Drawn && plan.Radius < 1) {
    dc.SetPen(box.PenWidth, box.PenColor, PS_SOLID);
    dc.SetBrush(box.Filled ? box.FillColor : kNoColor);
    if (s.Width > 0 || s.Height > 0) dc.Rectangle(s.Left, s.Top, s.Width, s.Height);
  } else if (box.Drawn) {
    dc.SetGdipPen(static_cast<float>(box.PenWidth), RgbToArgb(box.PenColor));
    dc.SetGdipBrush(box.Filled ? RgbToArgb(box.FillColor) : 0);
    dc.GdipRoundRect(static_cast<float>(s.Left), static_cast<float>(s.Top), static_cast<float>(s.Width),
                     static_cast<float>(s.Height), r, r, 15);
  }
  if (plan.Overlay != ButtonOverlayShape::None) {
    const bool bar = plan.Overlay == ButtonOverlayShape::Bar;
    // The bar is the bottom tenth of the slot: with top 5 and height 30 it is 3 high and runs from
    // 32 to 35. Dividing by 10.0f keeps fractions, so a height of 24 gives 2.4.
    const float h = bar ? s.Height / 10.0f : static_cast<float>(s.Height);
    dc.SetGdipPen(0.0f, 0);
    dc.SetGdipBrush(RgbToArgb(plan.OverlayColor));
    dc.GdipRoundRect(static_cast<float>(s.Left), bar ? s.Top + s.Height - h : static_cast<float>(s.Top),
                     static_cast<float>(s.Width), h, r, r, 15);
  }

  // The shift moves picture and text together, while the box and the overlay stay in place.
  const int p = plan.Shift;
  if (plan.Picture == ButtonPicture::Icon) {
    // DrawIconEx draws straight on the buffer's DC and knows nothing of 96-DPI units, so position
    // and size are turned into pixels here.
    DrawIconEx(dc.GetBufferDC(), dc.PixelX(static_cast<float>(plan.PictureX + 3 + p)),
               dc.PixelY(static_cast<float>(s.Top + 2 + p)), item.Icon, dc.PixelX(static_cast<float>(iconSize_)),
               dc.PixelY(static_cast<float>(iconSize_)), 0, nullptr, DI_NORMAL);
    if (plan.VeilIcon) {
      dc.SetGdipPen(0.0f, 0);
      // Replaces the alpha byte with 220 of 255: the background colour covers about 86 percent,
      // and the icon shows through faintly.
      dc.SetGdipBrush((220u << 24) | (RgbToArgb(look.Back) & 0xFFFFFFu));
      dc.GdipRectangle(static_cast<float>(s.Left), static_cast<float>(s.Top), static_cast<float>(iconSize_ + 6),
                       static_cast<float>(iconSize_ + 4));
    }
  } else if (plan.Picture == ButtonPicture::Glyph) {
    // The point size is ten sixteenths of the icon size, rounded with ties to even: 16 gives 10,
    // 24 gives 15, and 20 gives 12.5 and so 12.
    dc.SetFont(iconFontFace_, RoundHalfEvenInt(iconSize_ * 10 / 16.0), false);
    dc.SetTextColor(plan.TextColor, kNoColor);
    // The glyph is a single UTF-16 unit, so codes above 0xFFFF do not fit.
    const wchar_t glyph[2] = {static_cast<wchar_t>(item.Glyph), L'\0'};
    dc.DrawText(plan.PictureX + p, s.Top + p, iconSize_ + 4, s.Height, glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    selectTextFont();
  }
  if (plan.DrawText) {
    dc.SetTextColor(plan.TextColor, kNoColor);
    // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter, and
    // DT_WORD_ELLIPSIS shortens a text too long for its slot.
    dc.DrawText(plan.TextX + p, s.Top + p, s.TextWidth, s.Height, item.Text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
  }
}

void FillToolbar(ButtonGroup& group, const ToolbarLook& look, std::span<const ToolbarItemDesign> items) {
  // Automatic redraw is off while the group is refilled; otherwise each removed or added item
  // would repaint the window. It is switched on at the end whatever it was before, and one Refresh
  // shows the result.
  group.SetAutoRedraw(false);
  group.SetVertical(0);
  group.SetItemWidth(-1);
  group.SetItemHeight(-1);
  group.SetFrameStyle(0);
  group.SetCornerRadius(0);
  group.SetSelectedColor(SystemColor(COLOR_HIGHLIGHT));
  group.SetSelectedTextColor(SystemColor(COLOR_HIGHLIGHTTEXT));
  group.SetHoverColor(look.hoverColor);
  group.SetFont(look.font);
  group.SetIconSize(look.iconSize);
  group.SetSpacing(5);
  if (!look.iconFontFace.empty()) group.SetIconFontFace(std::wstring(look.iconFontFace));
  // Removes the first item as often as there were items at the start, since the rest move down
  // each time. Counting down from that number ends the loop even if a removal fails.
  for (int n = group.GetItemCount(); n > 0; --n) group.RemoveItem(0);
  for (const ToolbarItemDesign& item : items) {
    group.AddItem(std::wstring(item.text), std::wstring(item.tip), item.glyph, nullptr, item.state, item.farEnd);
  }
  group.SetAutoRedraw(true);
  group.Refresh();
}

}  // namespace cb
