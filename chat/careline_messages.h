// Careline's private window messages, with their direction, parameters and
// what the answer means. The host's notification message is the host's own
// choice (BACKCARELINE_D's notify message); the framework's messages are in
// framework/form_messages.h.
#pragma once

#include <windows.h>

namespace cb {

// The chat window's tray icon callback: sent by the shell to the chat window
// for the icon's mouse events.
//   wParam  the icon's id
//   lParam  LOWORD the mouse message (WM_LBUTTONDOWN, WM_RBUTTONDOWN)
//   answer  0
inline constexpr UINT kChatTrayMessage = WM_USER + 400;

// Posted to the chat window when a server message's handler opened a box:
// the boxes are shown once the read is handled, so that the connection's
// later reads are handled while one is open (ChatForm::PendingBoxes).
//   wParam, lParam  0
//   answer  0
inline constexpr UINT kChatShowBoxesMessage = WM_USER + 401;

}  // namespace cb
