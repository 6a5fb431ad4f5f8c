// Window-free rules of the main window Form1: the pad-font commands, the
// chat button's unread count, and the layout of the controls on resize.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/geometry.h"

namespace cb {

inline constexpr int kCommandPadFontSmaller = 9010;
inline constexpr int kCommandPadFontLarger = 9011;

// The pad font size after command 9011 (larger: +1 below 10, +2 below 20, +3
// below 30, +5 below 40, +7 below 70, then at most 60) or 9010 (smaller: -7
// above 40, -5 above 30, -3 above 20, -2 above 10, -1 above 5, then at least
// 6). Any other command leaves the size as it is. Never overflows.
std::int32_t NextPadFontSize(std::int32_t fontSize, int command);

// The chat button's text for `HostNotification`: "消息" for 0, else
// "消息(" + count + ")".
std::wstring ChatButtonText(std::uint32_t unreadCount);

// Where Form1's windowed controls go for a client area of w by h pixels;
// `ratio` is the screen's pixels per inch over 96 (lengths in 96-DPI units
// scaled and rounded half to even).
struct MainFormLayout {
  Box HScroll;  // 0, h - S(36), w, S(16): just above the toolbar
  Box VScroll;  // w - S(16), 0, S(16), h
  Box Pad;      // 0, 0, w, h - S(20)
  Box Toolbar;  // 0, h - S(20), w, S(20)
};
MainFormLayout LayOutMainForm(int clientWidth, int clientHeight, double ratio);

}  // namespace cb
