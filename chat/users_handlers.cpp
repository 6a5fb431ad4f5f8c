#include "chat/users_handlers.h"

#include <cstdint>
#include <optional>
#include <string>

#include "chat/chat_lists.h"
#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/conversation_select.h"
#include "chat/core/field_text.h"
#include "chat/core/login_payload.h"
#include "chat/core/users.h"
#include "chat/data_folder.h"
#include "chat/login_form.h"
#include "chat/message_store_files.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"

namespace cb {
namespace {

// "shield<index>" of section "group" in "setup.ini"; non-zero = shielded.
std::int32_t ReadShield(int index) {
  return FieldInt(WideToUtf8(IniRead(SetupIniPath(), L"group", L"shield" + std::to_wstring(index), L"0")));
}

void FillLists(ChatForm& self) {
  for (std::size_t i = 0; i < Chat.Users.size(); ++i) self.List2.AddItem(L"");
  for (const Conversation& conversation : Chat.Conversations) self.List1.AddItem(AnsiToWide(conversation.Name));
}

void RepaintUserList(ChatForm& self) { InvalidateRect(self.List2.GetHwnd(), nullptr, TRUE); }

void EnableInput(ChatForm& self, bool enabled) {
  self.QMbunGroup1.SetEnabled(enabled);
  InvalidateRect(self.QMbunGroup1.GetHwnd(), nullptr, TRUE);
  self.Text1.SetEnabled(enabled);
}

}  // namespace

void OnLoginAccepted(ChatForm& self, const ServerMessage& message) {
  self.List1.Clear();
  self.List2.Clear();
  // A payload that does not inflate or is short leaves both tables as they
  // were: the conversations then still hold the history loaded at the last
  // login, and loading the store again would show every message twice.
  if (const std::optional<LoginPayload> payload =
          ParseLoginPayloadText(message.payload, ChatState.Account.Get().program_id)) {
    ApplyLoginPayload(*payload, Chat.Users, Chat.Conversations, ReadShield);
    ChatState.PrivateShielded = !Chat.Conversations.empty() && Chat.Conversations.front().Shield != 0;
    FillLists(self);
    UpdateOnlineCounts(self);
    LoadChatMessageStore(Chat.Conversations, OwnAdminLevel(Chat.Users));
    InvalidateRect(self.List1.GetHwnd(), nullptr, TRUE);
  }

  self.List1.SetListIndex(0);
  OnConversationSelected(self);
  if (!IsWindow(self.form.GetHwnd())) return;

  // Without an own account (a first login whose payload was unusable) there
  // is no mute to honour.
  if (IsOwnAccountMuted(Chat.Users, ChatNow())) {
    self.Timer3.SetEnabled(-1);
    EnableInput(self, false);
  } else {
    EnableInput(self, true);
    self.Text1.SetText(L"");
  }
  self.Picture2.Refresh();
  CloseLoginForm();
}

void OnUserBackground(ChatForm& self, const ServerMessage& message, int flag) {
  const UserNotice notice = ParseUserNotice(message.payload);
  SetUserBackground(Chat.Users, notice.Name, notice.ProgramId, flag);
  UpdateOnlineCounts(self);
  RepaintUserList(self);
}

void OnUserOnline(ChatForm& self, const ServerMessage& message) {
  std::optional<UserRecord> user = ParseUserOnline(message.payload);
  // Before the own account is known a stranger must not become entry 0.
  if (!user || Chat.Users.empty()) return;
  const int selected = AddOnlineUser(Chat.Users, std::move(*user), self.List2.GetListIndex());
  self.List2.AddItem(L"");
  UpdateOnlineCounts(self);
  self.List2.SetListIndex(selected);
  RepaintUserList(self);
}

void OnUserOffline(ChatForm& self, const ServerMessage& message) {
  const UserNotice notice = ParseUserNotice(message.payload);
  const UserRemoval removal = RemoveOnlineUser(Chat.Users, notice.Name, notice.ProgramId, self.List2.GetListIndex());
  if (removal.RemovedIndex > 0) {
    self.List2.RemoveItem(removal.RemovedIndex);
    UpdateOnlineCounts(self);
  }
  self.List2.SetListIndex(removal.Selected);
  RepaintUserList(self);
}

}  // namespace cb
