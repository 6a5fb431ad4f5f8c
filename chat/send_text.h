// The input box Text1: Enter sends (the session's sending rules), and the
// toolbar's status item counts what has been typed.
#pragma once

#include <windows.h>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"

namespace cb {

// Every WM_KEYDOWN of Text1 before the edit control gets it.
void OnInputKeyDown(ChatForm& self, ChatSession& session, WPARAM key);
// Every EN_CHANGE of Text1.
void OnInputChanged(ChatForm& self);
// A status in Text1 that holds back what the user typed until the session
// gives it back (ChatSession::ShowInputStatus).
void ShowInputStatus(ChatForm& self, ChatSession& session, const std::wstring& status);

}  // namespace cb
