// The emoji window (Form3 of the chat).
#pragma once

#include <windows.h>

namespace cb {

// Opens the emoji window over the chat window, or brings it forward.
HWND OpenEmojiWindow(HWND owner);

}  // namespace cb
