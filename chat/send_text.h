// The input box Text1: Enter sends (the session's sending rules), a paste
// the box cannot hold is refused, and the toolbar's status item counts what
// has been typed.
#pragma once

#include <windows.h>

#include <cstddef>

#include "chat/chat_form.h"
#include "chat/core/chat_host.h"
#include "chat/core/chat_session.h"

namespace cb {

// Every WM_KEYDOWN of Text1 before the edit control gets it. `host` is the
// window's ChatWindowHost, built by the caller: that host sets the box's text
// through this file, so this file does not include it.
void OnInputKeyDown(ChatForm& self, ChatSession& session, ChatHost& host, WPARAM key);
// Every WM_PASTE of Text1: true when the paste was refused (with a notice),
// the box keeping its text; false lets the edit control paste.
bool OnInputPaste(ChatForm& self);

// What Text1 holds and how much of it is selected, in UTF-16 units.
struct InputRoom {
  std::size_t held = 0;
  std::size_t selected = 0;
};
InputRoom ReadInputRoom(ChatForm& self);
// Every EN_CHANGE of Text1.
void OnInputChanged(ChatForm& self);
// The toolbar's status item: what is on its way (ChatForm::SendSummary),
// then how much the input box holds (the hint alone for an empty box with
// nothing on its way).
void ShowInputStatus(ChatForm& self);
// Sets the input box's text and its status, which the box's own change
// notice does not give for text the program sets.
void SetInputBoxText(ChatForm& self, const std::wstring& text);

}  // namespace cb
