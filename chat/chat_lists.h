// Drawing of the conversation list List1, the user list List2, the account
// panel Picture2 and the conversation glyph Picture3, from the session's
// tables. The drawing routines answer -1 when they handled the message and 0
// otherwise.
#pragma once

#include <windows.h>

#include "chat/core/conversations.h"
#include "chat/core/users.h"

namespace cb {

// Row i draws entry i of `conversations`.
LRESULT DrawConversationItem(const Conversations& conversations, const DRAWITEMSTRUCT& item);
// Row i draws entry i of `users`. `conversation_selected`: a row of List1 is
// selected (no user row is drawn before).
LRESULT DrawUserItem(const Users& users, bool conversation_selected, const DRAWITEMSTRUCT& item);
LRESULT PaintConversationGlyph(int conversation, HWND picture);
// The own account: entry 0 of `users`.
LRESULT PaintAccountPanel(const Users& users, HWND picture);
// WM_ERASEBKGND of either list: the part below the last row is white.
LRESULT EraseListBackground(HWND list, UINT message, WPARAM wParam);

}  // namespace cb
