// The tooltip window behind every ToolTip property.
#pragma once

#include <windows.h>

#include <string_view>

namespace cb {

// Makes a topmost "tooltips_class32" window with one subclassing tool over
// the owner's client rectangle, its left and top replaced by `left`/`top`
// and its right/bottom by left + width / top + height when those are above
// 0. A text with "\r\n" shows the part before as the title (cut to 99
// characters). Returns the tooltip window, 0 when the owner is 0 or the
// window cannot be made. The caller destroys it.
HWND CreateToolTip(HWND owner, std::wstring_view text, bool balloon, int left, int top, int width, int height);

}  // namespace cb
