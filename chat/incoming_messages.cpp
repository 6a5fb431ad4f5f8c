#include "chat/incoming_messages.h"

#include <windows.h>
#include <mmsystem.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "chat/conversation_select.h"
#include "chat/core/chat_time.h"
#include "chat/core/field_text.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_html.h"
#include "chat/core/message_store.h"
#include "chat/core/message_store_file.h"
#include "chat/core/text_send_rules.h"
#include "chat/core/utf8_literal.h"
#include "chat/data_folder.h"
#include "chat/message_store_files.h"
#include "chat/message_render_host.h"
#include "chat/progress_form.h"
#include "chat/send_text.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"
#include "common/win/app_info.h"
#include "common/win/ini_file.h"
#include "common/win/message_pump.h"
#include "framework/careline/file_helpers.h"

namespace cb {
namespace {

std::function<void()> SoundPlayer;
std::function<void(ChatForm&)> ReplySender;

constexpr double kMuteDays = 2.0 / 24;

bool ChatWindowInFront(ChatForm& self) { return GetForegroundWindow() == self.form.GetHwnd(); }

void FlashTaskbarButtonOnce(ChatForm& self) {
  FLASHWINFO flash{sizeof(FLASHWINFO), self.form.GetHwnd(), FLASHW_TRAY, 1, 0};
  FlashWindowEx(&flash);
}

// A text that begins and ends with "##" is shown once and not kept.
bool IsShownOnceText(std::string_view text) { return text.starts_with("##") && text.ends_with("##"); }

bool MentionsTransfer(std::string_view text) {
  return text.find("[i=p") != std::string_view::npos || text.find("[i=f") != std::string_view::npos;
}

// Takes back the record appended as number `count` - 1, shown once. When
// another handler appended behind it meanwhile, lowering the count would drop
// that record instead: the shown-once record then stays.
void TakeBackShownRecord(int index, std::int32_t count) {
  Conversation* conversation = ConversationAt(Chat.Conversations, index);
  if (!conversation) return;
  if (conversation->MessageCount == count) conversation->MessageCount = count - 1;
  conversation->CachedPages[0].clear();
}

// A block's record in its conversation: on screen it enters the view (and
// sounds only with the chat window behind others), else it counts as unread.
void ShowIncomingRecord(ChatForm& self, int index, const MessageRecord& record) {
  Conversation* conversation = &Chat.Conversations[static_cast<std::size_t>(index)];
  AppendRecord(*conversation, record);
  const std::int32_t count = conversation->MessageCount;
  if (ProgressVisible() && MentionsTransfer(record.Text)) CloseProgress();
  if (ChatPageOnScreen(self, index)) {
    AppendRecordToView(self, record);
    if (IsShownOnceText(record.Text)) TakeBackShownRecord(index, count);
    if (!ChatWindowInFront(self)) PlayMessageSound();
  } else {
    // Closing the progress window dispatches messages: look the entry up again.
    if ((conversation = ConversationAt(Chat.Conversations, index))) conversation->UnreadCount += 1;
    PlayMessageSound();
    self.Timer2.SetEnabled(-1);
  }
  if ((conversation = ConversationAt(Chat.Conversations, index))) conversation->CachedPages[0].clear();
  if (!ChatWindowInFront(self)) FlashTaskbarButtonOnce(self);
}

// An administrator away from the keyboard answers a block of the private
// channel, from the private channel.
void AutoReplyWhenIdle(ChatForm& self, int index, const MessageRecord& record) {
  if (Chat.Users.empty()) return;
  const std::string own_name = WideToUtf8(Chat.Users.front().Name);
  const IdleReplyCheck check{index,           OwnAdminLevel(Chat.Users), own_name, record.Sender, record.Text,
                             ChatTickCount(), Chat.LastInputTick.load()};
  if (!ShouldAutoReply(check)) return;
  self.List1.SetListIndex(0);
  OnConversationSelected(self);
  self.List1.Refresh();
  self.Text1.SetText(Utf8ToWide(AutoReplyText(record.Sender)));
  if (ReplySender) {
    ReplySender(self);
  } else {
    SendTextMessage(self, self.form.GetHwnd());
  }
}

void HandleMessageBlock(ChatForm& self, const StoredMessage& block) {
  const int index = block.ConversationIndex;
  MessageRecord record = block.Record;
  if (block.RecalledMark) record.Text += Utf8Literal(u8"(已经撤回)");
  if (const Conversation* conversation = ConversationAt(Chat.Conversations, index)) {
    // A shielded group's messages are only in the store, loaded at the next login.
    if (index >= 1 && conversation->Shield != 0) return;
    ShowIncomingRecord(self, index, record);
  }
  AutoReplyWhenIdle(self, index, record);
}

// A local notice (mute or kick) in the current conversation: shown on its
// chat tab, then taken back.
void ShowLocalNotice(ChatForm& self, const std::wstring& name, std::string_view text) {
  const int index = self.List1.GetListIndex();
  Conversation* conversation = ConversationAt(Chat.Conversations, index);
  if (!conversation) return;
  MessageRecord notice;
  notice.Time = ChatNow();
  notice.Sender = WideToAnsiString(name);
  notice.Text = std::string(text);
  AppendRecord(*conversation, notice);
  const std::int32_t count = conversation->MessageCount;
  if (conversation->CurrentTab == 0) AppendRecordToView(self, notice);
  TakeBackShownRecord(index, count);
}

bool OnChatWindowThread() {
  HWND window = ChatWindowHandle();
  return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// The shield flag of the private channel: its entry in the table on the
// chat window's thread; elsewhere the table may be rebuilt at this moment,
// so only its atomic copy is read. Before the first login, "setup.ini".
bool PrivateChannelShielded() {
  if (OnChatWindowThread()) {
    if (Chat.Conversations.size() > 1) return Chat.Conversations.front().Shield != 0;
  } else if (ChatState.PrivateShielded.load()) {
    return true;
  }
  if (ChatState.DataFolder.Get().empty()) return false;
  return std::wcstol(IniRead(SetupIniPath(), L"group", L"shield0", L"0").c_str(), nullptr, 10) != 0;
}

void PlayCallSound() { PlaySoundW(L"WAV_CALL", AppInstance(), SND_RESOURCE | SND_ASYNC | SND_NODEFAULT); }

}  // namespace

void OnMessages(ChatForm& self, const ServerMessage& message) {
  AppendToMessageStore(message.bytes);
  // The stream splitter cut one block and inflated it already.
  if (std::optional<StoredMessage> block = ParseMessageText(message.payload)) {
    block->RecalledMark = message.recalled_mark;
    HandleMessageBlock(self, *block);
  }
  self.List1.Refresh();
}

void OnMessageConfirmed(ChatForm& self, const ServerMessage& message) {
  const std::vector<std::string_view> fields = SplitFields(message.payload, kFieldSeparator);
  if (fields.size() != 2) return;
  const int index = FieldInt(fields[0]);
  const std::uint32_t id = FieldUint(fields[1]);
  Conversation* conversation = ConversationAt(Chat.Conversations, index);
  if (!conversation) return;
  for (std::int32_t i = conversation->MessageCount - 1; i >= 0; --i) {
    MessageRecord& record = conversation->Records[static_cast<std::size_t>(i)];
    if (record.MessageId != 0) continue;
    record.MessageId = id;
    const MessageRecord confirmed = record;
    // The chat page cached before the confirmation lacks the record's id.
    conversation->CachedPages[0].clear();
    AppendToMessageStore(MakeMessageBlock(confirmed, index));
    if (ChatPageOnScreen(self, index)) AppendRecordToView(self, confirmed);
    self.List1.Refresh();
    return;
  }
}

void OnMessageRecalled(ChatForm& self, const ServerMessage& message) {
  AppendToMessageStore(message.bytes);
  const std::optional<RecallBlock> recall = ParseRecallBody(message.payload);
  if (!recall) return;
  const std::int32_t own_admin_level = OwnAdminLevel(Chat.Users);
  const RecallOutcome outcome = ApplyRecall(Chat.Conversations, *recall, own_admin_level);
  if (outcome.Effect == RecallEffect::kNone) return;
  const MessageRecord& record = Chat.Conversations[static_cast<std::size_t>(outcome.ConversationIndex)]
                                    .Records[static_cast<std::size_t>(outcome.RecordIndex)];
  std::string html;
  if (own_admin_level != 0) {
    html = MessageToHtml(record, ChatRenderHost());
  } else if (outcome.Effect == RecallEffect::kByAdministrator) {
    html = AdminRecallLineHtml();
  } else {
    html = SenderRecallLineHtml(recall->Name);
  }
  if (self.List1.GetListIndex() == outcome.ConversationIndex) {
    MessageView(self).SetElementHtml(std::to_wstring(recall->MessageId), Utf8ToWide(html));
  }
}

void OnUserMuted(ChatForm& self, const ServerMessage& message) {
  const std::wstring name = Utf8ToWide(message.payload);
  for (std::size_t i = 0; i < Chat.Users.size(); ++i) {
    if (Chat.Users[i].Name != name) continue;
    Chat.Users[i].MuteUntil = ChatNow() + kMuteDays;
    if (i == 0) {
      self.Timer3.SetEnabled(-1);
      self.Text1.SetEnabled(false);
      self.QMbunGroup1.SetEnabled(false);
      self.QMbunGroup1.Refresh();
    }
    self.List2.Refresh();
    break;
  }
  ShowLocalNotice(self, name, Utf8Literal(u8"##[禁言]##"));
}

void OnUserKicked(ChatForm& self, const ServerMessage& message) {
  ShowLocalNotice(self, Utf8ToWide(message.payload), Utf8Literal(u8"##[踢出]##"));
}

void PlayMessageSound() {
  if (PrivateChannelShielded()) return;
  if (SoundPlayer) {
    SoundPlayer();
  } else {
    PlayCallSound();
  }
}

void AppendRecordToView(ChatForm& self, const MessageRecord& record) {
  MessageView(self).WriteDocument(Utf8ToWide(MessageToHtml(record, ChatRenderHost())), false);
  PumpMessages();
  MessageView(self).ExecScript(L"window.scrollTo(0,document.body.scrollHeight)", L"JavaScript");
}

bool ChatPageOnScreen(ChatForm& self, int index) {
  const Conversation* conversation = ConversationAt(Chat.Conversations, index);
  return conversation && self.List1.GetListIndex() == index && conversation->CurrentTab == 0;
}

void SetMessageSoundPlayer(std::function<void()> player) { SoundPlayer = std::move(player); }

void SetAutoReplySender(std::function<void(ChatForm&)> sender) { ReplySender = std::move(sender); }

}  // namespace cb
