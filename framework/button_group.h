// ButtonGroup: a windowed control that draws a row or a column
// of buttons (its items) and reports a click on an item to its parent by
// WM_NOTIFY (idFrom = the group's id, code = the 0-based item). The items
// live in this object while its window lives (Destruct, called by the form's
// Unload, empties them: a form object that outlives its window starts its
// next window without the old items); its operations send the item messages WM_USER+100 ...
// +115 to the group's window, and ButtonGroupProc (called by the form's
// control subclass procedure with this object) applies them.
//
// Texts and indexes are kept within bounds:
// - every handler that stores a text cuts it to 128 (Text) or 1024 (TipText)
//   units, so the 129/1025-unit buffers of the getters always hold it;
// - the icon-font face is cut to its 30 characters;
// - after the click notification the parent may have removed items: the index
//   is checked again before the item is toggled.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/control.h"
#include "framework/core/button_group_layout.h"
#include "framework/core/button_group_paint.h"

namespace cb {

class DrawContext;

// The item messages (wParam: 0-based index).
enum ButtonGroupMessage : UINT {
  kBgAddItem = WM_USER + 100,
  kBgInsertItem = WM_USER + 101,
  kBgGetIcon = WM_USER + 102,
  kBgSetIcon = WM_USER + 103,
  kBgGetGlyph = WM_USER + 104,
  kBgSetGlyph = WM_USER + 105,
  kBgGetText = WM_USER + 106,
  kBgSetText = WM_USER + 107,
  kBgGetState = WM_USER + 108,
  kBgSetState = WM_USER + 109,
  kBgGetFarEnd = WM_USER + 110,
  kBgSetFarEnd = WM_USER + 111,
  kBgGetTip = WM_USER + 112,
  kBgSetTip = WM_USER + 113,
  kBgSetStyle = WM_USER + 114,
  kBgRemoveItem = WM_USER + 115,
};

struct ButtonGroupItem {
  std::wstring Text;     // at most 128 characters
  std::wstring TipText;  // at most 1024 characters
  int Glyph = 0;
  HICON Icon = nullptr;  // owned by the caller
  int State = 0;
  int FarEnd = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // written by every paint (96-DPI units)
  // Overrides; -1 stands for the group's value.
  std::int32_t ItemBackColor = -1;
  std::int32_t ItemTextColor = -1;
  std::int32_t ItemSelectedColor = -1;
  std::int32_t ItemSelectedTextColor = -1;
  std::int32_t ItemHoverColor = -1;
  int WidthOverride = -1;
  int HeightOverride = -1;
  int FrameStyleOverride = -1;
  int RadiusOverride = -1;
};

class ButtonGroup : public Control {
 public:
  ButtonGroup() = default;

  // The form's Unload: the tooltip window goes (Control::Destruct), and so
  // do the items and the hover and press state.
  void Destruct();

  // AddItem (WM_USER+100) and InsertItem (WM_USER+101; index -1 or above the
  // count appends) cut the texts to 128 and 1024; the new index, -1 without a window.
  int AddItem(const std::wstring& text, const std::wstring& tip, int glyph, HICON icon, int state, int farEnd);
  int InsertItem(int index, const std::wstring& text, const std::wstring& tip, int glyph, HICON icon, int state,
                 int farEnd);
  int RemoveItem(int index);
  int SetItemStyle(int index, std::int32_t textColor, std::int32_t backColor, std::int32_t selectedColor,
                   std::int32_t selectedTextColor, std::int32_t hoverColor, int width, int height, int frameStyle,
                   int radius);

  HICON GetItemIcon(int index);
  int SetItemIcon(int index, HICON icon);
  int GetItemGlyph(int index);
  int SetItemGlyph(int index, int glyph);
  std::wstring GetItemText(int index);
  int SetItemText(int index, const std::wstring& text);
  int GetItemState(int index);
  // 0 when stored (the window repainted), -1 for a bad index; 0 without a window.
  int SetItemState(int index, int state);
  int GetItemFarEnd(int index);
  int SetItemFarEnd(int index, int farEnd);
  std::wstring GetItemToolTip(int index);
  int SetItemToolTip(int index, const std::wstring& tip);

  int GetSpacing() const { return spacing_; }
  void SetSpacing(int v) {
    spacing_ = v;
    AutoRefresh();
  }
  COLORREF GetHoverColor() const { return hoverColor_; }
  void SetHoverColor(COLORREF v) {
    hoverColor_ = v;
    AutoRefresh();
  }
  COLORREF GetSelectedTextColor() const { return selectedTextColor_; }
  void SetSelectedTextColor(COLORREF v) {
    selectedTextColor_ = v;
    AutoRefresh();
  }
  COLORREF GetSelectedColor() const { return selectedColor_; }
  void SetSelectedColor(COLORREF v) {
    selectedColor_ = v;
    AutoRefresh();
  }
  int GetCornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(int v) {
    cornerRadius_ = v;
    AutoRefresh();
  }
  int GetFrameStyle() const { return frameStyle_; }
  void SetFrameStyle(int v) {
    frameStyle_ = v;
    AutoRefresh();
  }
  int GetItemWidth() const { return itemWidth_; }
  void SetItemWidth(int v) {
    itemWidth_ = v;
    AutoRefresh();
  }
  int GetItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v) {
    itemHeight_ = v;
    AutoRefresh();
  }
  int GetVertical() const { return vertical_; }
  void SetVertical(int v) {
    vertical_ = v;
    AutoRefresh();
  }
  int GetIconSize() const { return iconSize_; }
  void SetIconSize(int v) {
    iconSize_ = v;
    AutoRefresh();
  }
  std::wstring GetIconFontFace() const { return iconFontFace_; }
  // Cut to 30 characters.
  void SetIconFontFace(const std::wstring& face);
  bool GetAutoRedraw() const { return autoRedraw_ != 0; }
  void SetAutoRedraw(bool on) { autoRedraw_ = on ? 1 : 0; }

  // 1-based index of the item at the point (client pixels), 0 for none.
  int HitTest(int x, int y) const;
  // 0-based index of the item under the mouse, -1 for none.
  int GetHotItem() const { return hotItem_ - 1; }
  bool GetPressed() const { return pressed_ != 0; }
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // Schemes 0-5 for the whole group (index -1) or one item.
  int ApplyColorScheme(int index, int scheme, int outlined);

  // The items as the object holds them (tests and painting).
  const std::vector<ButtonGroupItem>& Items() const { return items_; }

 private:
  friend LRESULT ButtonGroupProc(ButtonGroup& group, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleItemMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT Paint(HWND hwnd);
  std::vector<ButtonPaintItem> PaintItems() const;
  void PaintItem(DrawContext& dc, const ButtonGroupLook& look, const ButtonLayoutSlot& slot, const ButtonItemPlan& plan,
                 const ButtonGroupItem& item, const std::function<void()>& selectTextFont) const;
  void RefreshNow() const;
  void AutoRefresh() const;
  void RefreshToolTip(HWND hwnd, int hit);
  bool GoodIndex(WPARAM index) const { return index < items_.size(); }
  std::vector<ButtonLayoutItem> LayoutItems() const;

  std::vector<ButtonGroupItem> items_;
  int iconSize_ = 16;
  int vertical_ = 0;
  int itemWidth_ = -1;
  int itemHeight_ = -1;
  int frameStyle_ = 0;
  int cornerRadius_ = 0;
  COLORREF selectedColor_ = 0;
  COLORREF selectedTextColor_ = 0;
  COLORREF hoverColor_ = 0;
  int spacing_ = 5;
  int hotItem_ = 0;
  int pressed_ = 0;
  std::wstring iconFontFace_ = L"iconfont";
  std::uint8_t autoRedraw_ = 1;
  std::vector<ButtonLayoutSlot> slots_;  // the last paint's layout
};

// The group's message handler; returns non-zero when the message is done.
// Handles the item messages, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_MOUSELEAVE (these four return 0) and WM_PAINT (-1 after painting, 0
// without a ControlRecord). 0 at once when the window does not exist.
LRESULT ButtonGroupProc(ButtonGroup& group, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// One toolbar item as designed.
struct ToolbarItemDesign {
  std::wstring_view text = {};
  std::wstring_view tip = {};
  int glyph = 0;
  int state = 0;
  int farEnd = 0;
};

// What differs between toolbars; the rest is one look: a single row, items
// sized to their text, no frame, square corners, 5 units apart, the system
// highlight colours for a selected item.
struct ToolbarLook {
  COLORREF hoverColor = 0;
  std::string_view font = {};  // FontSpec
  int iconSize = 16;
  std::wstring_view iconFontFace = {};  // empty: the group's own
};

// Gives an attached group the toolbar look and exactly `items` (any items it
// held go first), then repaints it once.
void FillToolbar(ButtonGroup& group, const ToolbarLook& look, std::span<const ToolbarItemDesign> items);

}  // namespace cb
