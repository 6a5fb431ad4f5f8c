// The chat client's message boxes. Every box goes through ShowChatMessage,
// so that tests can read its text and type instead of showing it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace cb {

using ChatMessageSink = std::function<int(HWND owner, const std::wstring& text, UINT type)>;

// A message box with the product name as caption (ShowProductMessage), or
// the sink a test set; returns the button pressed.
int ShowChatMessage(HWND owner, const std::wstring& text, UINT type);

// Test seam: routes every chat message box to `sink`; an empty sink restores
// the real box. GUI thread only.
void SetChatMessageSink(ChatMessageSink sink);

inline constexpr UINT kChatErrorBox = 0x40010;  // error icon, topmost
inline constexpr UINT kChatInfoBox = 0x40040;   // information icon, topmost
// Question icon, Yes and No with No the default, topmost.
inline constexpr UINT kChatQuestionBox = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST;

}  // namespace cb
