#include "chat/conversation_select.h"

#include "chat/chat_session.h"
#include "chat/tab_pages.h"

namespace cb {

void OnConversationSelected(ChatForm& self) {
  const Conversation* conversation = ConversationAt(Chat.Conversations, self.List1.GetListIndex());
  if (conversation == nullptr) return;
  int tab = conversation->CurrentTab;
  if (tab < 0 || tab >= kConversationTabCount) tab = 0;
  self.TabControl1.SelectTab(tab);
  // Showing a page may pump messages: nothing below reads the table again.
  ShowTabPage(self, tab);
  if (!IsWindow(self.form.GetHwnd())) return;
  self.Picture3.Refresh();
  self.Text1.SetFocus();
}

}  // namespace cb
