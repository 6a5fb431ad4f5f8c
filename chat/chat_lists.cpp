#include "chat/chat_lists.h"

namespace cb {
LRESULT DrawConversationItem(ChatForm&, const DRAWITEMSTRUCT&) { return 0; }
LRESULT DrawUserItem(ChatForm&, const DRAWITEMSTRUCT&) { return 0; }
LRESULT PaintConversationGlyph(ChatForm&, HWND) { return 0; }
LRESULT PaintAccountPanel(ChatForm&, HWND) { return 0; }
LRESULT EraseConversationListBackground(ChatForm&, HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT EraseUserListBackground(ChatForm&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void OnUserSelected(ChatForm&) {}
void UpdateOnlineCounts(ChatForm&) {}
void MuteCountdownTick(ChatForm&) {}

}  // namespace cb
