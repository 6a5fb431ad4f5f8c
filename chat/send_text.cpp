#include "chat/send_text.h"

#include <string>

#include "chat/chat_prompts.h"
#include "chat/chat_session.h"
#include "chat/core/chat_frames.h"
#include "chat/core/text_send_rules.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

// The toolbar item that shows how much has been typed.
constexpr int kStatusItem = 6;

TextSendRequest ReadRequest(ChatForm& self, double now) {
  TextSendRequest request;
  request.connected = self.Network1.GetClientSocket() != 0;
  request.conversation = self.List1.GetListIndex();
  request.conversation_count = static_cast<int>(Chat.Conversations.size());
  const std::wstring text = self.Text1.GetText();
  request.text_units = text.size();
  request.text = WideToUtf8(text);
  const int user = self.List2.GetListIndex();
  request.user_selected = user >= 0 && user < static_cast<int>(Chat.Users.size());
  if (request.user_selected) request.selected_user = WideToUtf8(Chat.Users[static_cast<std::size_t>(user)].Name);
  request.now = now;
  return request;
}

MessageRecord OwnRecord(const UserRecord& own, double now, std::string text) {
  MessageRecord record;
  record.Time = now;
  record.Sender = WideToUtf8(own.Name);
  record.Points = own.Points;
  record.Level = PointsToLevel(own.Points);
  record.AdminLevel = own.AdminLevel;
  record.ProgramId = own.ProgramId;
  record.Guest = own.Guest;
  record.Text = std::move(text);
  return record;
}

// Takes back the record appended as number `count` - 1 when it is still the last.
void TakeBackRecord(int conversation, std::int32_t count) {
  Conversation* entry = ConversationAt(Chat.Conversations, conversation);
  if (entry && entry->MessageCount == count) entry->MessageCount = count - 1;
}

}  // namespace

void SendTextMessage(ChatForm& self, HWND owner) {
  // Without the own account (no accepted login) there is nobody to send as.
  if (self.Network1.GetClientSocket() == 0 || Chat.Users.empty()) return;
  const double now = ChatNow();
  const TextSendRequest request = ReadRequest(self, now);
  UserRecord& own = Chat.Users[0];
  SpeedBurst burst{own.BurstStart, own.BurstCount};
  const TextSendDecision decision =
      DecideTextSend(request, SenderAccount{own.AdminLevel, own.MuteUntil, own.Guest}, burst);
  own.BurstStart = burst.start;
  own.BurstCount = burst.count;

  if (const std::string refusal = TextSendRefusal(decision); !refusal.empty()) {
    const bool guest = decision.verdict == TextSendVerdict::kGuestOutsidePrivate;
    ShowChatMessage(guest ? self.form.GetHwnd() : owner, Utf8ToWide(refusal), kChatErrorBox);
    self.Text1.SetFocus();
    return;
  }
  if (decision.verdict != TextSendVerdict::kSend) return;

  const int c = request.conversation;
  Conversation& conversation = Chat.Conversations[static_cast<std::size_t>(c)];
  AppendRecord(conversation, OwnRecord(own, now, decision.text));
  const std::int32_t count = conversation.MessageCount;
  const std::string frame = BuildTextMessageFrame(FrameStamp{MakeNonceText(), now}, c, decision.text);
  const int sent = self.Network1.Send(frame);
  if (sent < 0 || static_cast<std::size_t>(sent) < frame.size()) {
    // Not sent: no confirmation will come, and the user can send it again.
    TakeBackRecord(c, count);
    return;
  }
  self.Text1.SetText(L"");
  self.Text1.SetFocus();
}

void OnInputKeyDown(ChatForm& self, HWND, WPARAM key, LPARAM) {
  if (key == VK_RETURN && (GetKeyState(VK_CONTROL) & 0xFF00) == 0) SendTextMessage(self, self.form.GetHwnd());
}

void OnInputChanged(ChatForm& self) {
  // The line break that the Enter of a sent message leaves behind.
  if (WideToAnsiString(self.Text1.GetText()) == "\r\n") self.Text1.SetText(L"");
  const int units = self.Text1.GetTextLength();
  self.QMbunGroup1.SetItemText(kStatusItem, Utf8ToWide(InputStatusText(static_cast<std::size_t>(units))));
}

}  // namespace cb
