// Drawing of the conversation list List1, the user list List2, the account
// panel Picture2 and the conversation glyph Picture3; the online counts in
// Label1 and the mute countdown. The drawing routines answer -1 when they
// handled the message and 0 otherwise.
#pragma once

#include "chat/chat_window.h"

namespace cb {

LRESULT DrawConversationItem(ChatForm& self, const DRAWITEMSTRUCT& item);
LRESULT DrawUserItem(ChatForm& self, const DRAWITEMSTRUCT& item);
LRESULT PaintConversationGlyph(ChatForm& self, HWND picture);
LRESULT PaintAccountPanel(ChatForm& self, HWND picture);
LRESULT EraseConversationListBackground(ChatForm& self, HWND list, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EraseUserListBackground(ChatForm& self, HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// LBN_SELCHANGE of List2.
void OnUserSelected(ChatForm& self);
// Writes the online counts into Label1.
void UpdateOnlineCounts(ChatForm& self);
// Timer3, every 300 ms while the own account is muted.
void MuteCountdownTick(ChatForm& self);

}  // namespace cb
