// The chat options window (Form4 of the chat).
#pragma once

#include <windows.h>

namespace cb {

// Opens the options window over the chat window, or brings it forward.
HWND OpenChatOptionsWindow(HWND owner);

}  // namespace cb
