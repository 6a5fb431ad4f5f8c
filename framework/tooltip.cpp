/*
 * Builds a tooltip window, registers one rectangular tool on the owner with it, and adds a title
 * if the text has one. The control subclasses the owner to see the mouse, so no messages need
 * relaying.
 */
#include "framework/tooltip.h"

#include <commctrl.h>

#include <string>

#include "framework/app_info.h"
#include "framework/core/form_rules.h"

namespace cb {

HWND CreateToolTip(HWND owner, std::wstring_view text, bool balloon, int left, int top, int width, int height) {
  if (!owner) return nullptr;
  DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | (balloon ? TTS_BALLOON : 0);
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, AppInstance(), nullptr);
  if (!tip) return nullptr;
  SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  ToolTipText parts = SplitToolTipText(text);
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // accepted by comctl32 5 and 6 alike
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = 0;
  tool.hinst = AppInstance();
  GetClientRect(owner, &tool.rect);
  tool.rect.left = left;
  tool.rect.top = top;
  // A left of 10 and a width of 80 give a right edge of 90, while width 0 keeps the client area's
  // own edge.
  if (width > 0) tool.rect.right = left + width;
  if (height > 0) tool.rect.bottom = top + height;
  // Points into parts, which must outlive the TTM_ADDTOOLW call below.
  tool.lpszText = parts.text.data();
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (parts.hasTitle) SendMessageW(tip, TTM_SETTITLEW, TTI_NONE, reinterpret_cast<LPARAM>(parts.title.c_str()));
  return tip;
}

}  // namespace cb
