// The chat client's process-wide state (chat/core/shared_state.h), shared by
// the GUI thread, the background poll thread and the exports, and what the
// Windows side does with its window handles.
#pragma once

#include <windows.h>

#include <cstdint>

#include "chat/core/shared_state.h"

namespace cb {

extern ChatClientState ChatState;

// Posts the host's notification (HostMessage, unread count in wParam and
// lParam) to HostWindow, when a message number is set and the window exists.
void PostHostNotification(std::uint32_t unread);

// The chat window's handle; null while none exists. Any thread.
inline HWND ChatWindowHandle() { return static_cast<HWND>(ChatState.ChatWindow.load()); }

}  // namespace cb
