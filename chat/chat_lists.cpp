#include "chat/chat_lists.h"

#include "chat/chat_session.h"

namespace cb {
LRESULT DrawConversationItem(ChatForm&, const DRAWITEMSTRUCT&) { return 0; }
LRESULT DrawUserItem(ChatForm&, const DRAWITEMSTRUCT&) { return 0; }
LRESULT PaintConversationGlyph(ChatForm&, HWND) { return 0; }
LRESULT PaintAccountPanel(ChatForm&, HWND) { return 0; }
LRESULT EraseConversationListBackground(ChatForm&, HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT EraseUserListBackground(ChatForm&, HWND, UINT, WPARAM, LPARAM) { return 0; }
void OnUserSelected(ChatForm&) {}
void UpdateOnlineCounts(ChatForm& self) {
  ControlRecord* label = self.Label1.Record();
  if (label == nullptr) return;
  label->Caption = OnlineCountsText(Chat.Users);
  const RECT area = self.Label1.PixelRect();
  InvalidateRect(self.Label1.GetParentHwnd(), &area, TRUE);
}
void MuteCountdownTick(ChatForm&) {}

}  // namespace cb
