// Sending what the user typed in Text1.
#pragma once

#include "chat/chat_window.h"

namespace cb {

// Sends Text1's text to the selected conversation under the sending rules;
// message boxes go over `owner`.
void SendTextMessage(ChatForm& self, HWND owner);
// Every WM_KEYDOWN of Text1 before the edit control gets it.
void OnInputKeyDown(ChatForm& self, HWND edit, WPARAM key, LPARAM data);
// Every EN_CHANGE of Text1.
void OnInputChanged(ChatForm& self);

}  // namespace cb
