// Window-free core of the button group: item states, the layout
// that each paint runs, the hit test, the click toggle, the checked-hover mix
// and the colour-scheme tables. framework/button_group.cpp converts pixels and
// draws; everything here works in 96-DPI units and never touches a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cb {

// Longest texts an item keeps (the item messages' 129- and 1025-unit buffers
// hold these plus the terminating zero).
inline constexpr std::size_t kButtonItemTextMax = 128;
inline constexpr std::size_t kButtonItemTipMax = 1024;
// The glyph font's face field: 30 characters.
inline constexpr std::size_t kButtonIconFontFaceMax = 30;

// What a state code means (tested in this order).
enum class ButtonItemLook { Hidden, Separator, Disabled, Plain, Normal, Checked };

// The look of `state`; `windowDisabled` makes every visible, non-separator
// item disabled.
ButtonItemLook ButtonItemLookOf(int state, bool windowDisabled);

// State after a click that the parent answered with 0: 1 <-> 11, others stay.
int ToggledButtonState(int state);

// One item as the layout sees it.
struct ButtonLayoutItem {
  std::wstring Text;
  bool HasPicture = false;  // an icon or a glyph
  int State = 0;
  bool FarEnd = false;
  int WidthOverride = -1;
  int HeightOverride = -1;
};

// The group's values that drive the layout (96-DPI units).
struct ButtonLayoutParams {
  int ClientWidth = 0;   // W
  int ClientHeight = 0;  // H
  int IconSize = 16;
  bool Vertical = false;
  int ItemWidth = -1;
  int ItemHeight = -1;
  int Spacing = 5;
};

// Where one item landed. `Shown` false: hidden (state >= 30) or no room left;
// such an item is neither drawn nor hit. A separator is shown as a line.
struct ButtonLayoutSlot {
  bool Shown = false;
  bool Separator = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TextWidth = 0;                                   // T: width of the text box
  int LineX1 = 0, LineY1 = 0, LineX2 = 0, LineY2 = 0;  // separator line
};

// Measures a text in the group's text font, in 96-DPI units.
using TextExtentFn = std::function<int(const std::wstring&)>;

// Runs the layout over all items in index order. Never fails; an
// empty list gives an empty result.
std::vector<ButtonLayoutSlot> LayoutButtonGroup(const ButtonLayoutParams& params,
                                                const std::vector<ButtonLayoutItem>& items,
                                                const TextExtentFn& textExtent);

// 1-based index of the first hittable item whose rectangle holds (x, y), all
// four edges included; 0 for none. Hittable: shown, not a separator, state
// below 30, and with a picture or a non-empty text.
int HitTestButtonGroup(const std::vector<ButtonLayoutSlot>& slots, const std::vector<ButtonLayoutItem>& items, int x,
                       int y);

// The interaction state: idle (0, 0), hovering (n, 0), pressing (n, -1).
struct ButtonGroupInteraction {
  int HotItem = 0;  // 1-based, 0 = none
  int Pressed = 0;  // -1 while the left button is down on HotItem
};

// Mouse rules of ButtonGroupProc; `hit` is HitTestButtonGroup's answer.
// Each returns true when the group must repaint.
// OnMove: `leftButtonOnly` is wParam == MK_LBUTTON (then nothing changes).
bool ButtonGroupMouseMove(ButtonGroupInteraction& s, int hit, bool leftButtonOnly);
bool ButtonGroupButtonDown(ButtonGroupInteraction& s, int hit);
// OnUp: `clicked` receives the 1-based item to notify (0 = none).
bool ButtonGroupButtonUp(ButtonGroupInteraction& s, int hit, int itemCount, int& clicked);
bool ButtonGroupMouseLeave(ButtonGroupInteraction& s);

// The checked-and-hot fill: each of red, green and blue
// round(0.8 x back + 0.2 x text), at most 255 (COLORREF in and out).
std::uint32_t MixCheckedHover(std::uint32_t selectedBack, std::uint32_t selectedText);

// Colour schemes of ApplyColorScheme (COLORREF values).
struct ButtonGroupScheme {  // index -1: the whole group
  std::uint32_t Main;
  std::uint32_t Hover;
};
// Schemes 1-5; false for any other scheme (0 uses system colours).
bool ButtonGroupSchemeColors(int scheme, ButtonGroupScheme& out);

struct ButtonItemScheme {  // one item
  std::uint32_t Text, Back, SelectedBack, SelectedText, Hover;
};
// Schemes 0-5 in the filled or outlined look; false for any other scheme.
bool ButtonItemSchemeColors(int scheme, bool outlined, ButtonItemScheme& out);

// Cuts a text to at most `maxUnits` UTF-16 units (the item buffers' limits).
std::wstring CutText(const std::wstring& text, std::size_t maxUnits);

}  // namespace cb
