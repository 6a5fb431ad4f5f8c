// calcboard's private window messages, with their direction, parameters
// and what the answer means. The framework's own (form ready, the themed
// frame messages) are in framework/form_messages.h; Form1's command ids in
// calculator/core/main_commands.h.
#pragma once

#include <windows.h>

namespace cb {

// HostNotification: posted by the chat component to Form1.
//   wParam  the number of chat messages since the chat window was last opened
//   lParam  the same number (not read)
//   answer  none (posted); Form1 shows the number on the toolbar's chat button.
inline constexpr UINT kHostNotification = 0x505;

// The tray icon's callback: sent by the shell to Form1 for the icon's mouse events.
//   wParam  the icon's id
//   lParam  LOWORD the mouse message (WM_LBUTTONDOWN toggles the form, WM_RBUTTONDOWN opens the menu)
//   answer  0
inline constexpr int kTrayCallback = 400;  // the tray icon's callback number
inline constexpr UINT kTrayMessage = WM_USER + kTrayCallback;

}  // namespace cb
