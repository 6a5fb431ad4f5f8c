#include "chat/core/chat_session.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "chat/core/attachment_rules.h"
#include "chat/core/chat_frames.h"
#include "chat/core/field_text.h"
#include "chat/core/large_payload.h"
#include "chat/core/list_glyphs.h"
#include "chat/core/login_payload.h"
#include "chat/core/message_blocks.h"
#include "chat/core/message_store.h"
#include "chat/core/message_store_queue.h"
#include "chat/core/pending_appends.h"
#include "chat/core/tab_page_html.h"
#include "chat/core/text_send_rules.h"
#include "chat/core/utf8_literal.h"
#include "common/core/caught_trace.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

constexpr double kMuteDays = 2.0 / 24;
constexpr wchar_t kSendFailedText[] = L"消息没有发送出去，输入的文字已保留。";

// A text that begins and ends with "##" is shown once and not kept.
bool IsShownOnceText(std::string_view text) { return text.starts_with("##") && text.ends_with("##"); }

bool MentionsTransfer(std::string_view text) {
  return text.find("[i=p") != std::string_view::npos || text.find("[i=f") != std::string_view::npos;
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

constexpr wchar_t kScrollToEnd[] = L"window.scrollTo(0,document.body.scrollHeight)";

// An empty document open for writing.
void OpenEmptyPage(ChatHost& host) {
  host.View().Navigate(L"about:blank");
  host.Pump();
}

// An empty document, then `page` (UTF-8) written into it. The page is a
// copy: the table may change while messages are dispatched.
void WritePage(ChatHost& host, std::string page) {
  OpenEmptyPage(host);
  host.View().WriteDocument(Utf8ToWide(page), false);
  host.Pump();
}

void ScrollToEnd(ChatHost& host) { host.View().ExecScript(kScrollToEnd, L"JavaScript"); }

FrameStamp Stamp(ChatHost& host) { return {MakeNonceText(), host.Now()}; }

// A refused send's box (a guest's over the window, as the send rules say);
// the input keeps the focus so the user can change the text.
void ShowSendRefusal(ChatHost& host, const TextSendDecision& decision, const std::string& refusal) {
  const bool guest = decision.verdict == TextSendVerdict::kGuestOutsidePrivate;
  host.ShowMessage(Utf8ToWide(refusal), ChatBox::kError, guest);
  host.FocusInput();
}

// The position of the own record with that key; -1 when it is not there.
std::int32_t FindOwnRecord(const Conversation& conversation, std::uint32_t key) {
  if (key == 0) return -1;
  const std::int32_t count = std::min<std::int32_t>(conversation.MessageCount,
                                                    static_cast<std::int32_t>(conversation.Records.size()));
  for (std::int32_t i = count; i-- > 0;) {
    if (conversation.Records[static_cast<std::size_t>(i)].OwnSendKey == key) return i;
  }
  return -1;
}

bool HasMessageId(const Conversation& conversation, std::uint32_t id) {
  const std::int32_t count = std::min<std::int32_t>(conversation.MessageCount,
                                                    static_cast<std::int32_t>(conversation.Records.size()));
  for (std::int32_t i = 0; i < count; ++i) {
    if (conversation.Records[static_cast<std::size_t>(i)].MessageId == id) return true;
  }
  return false;
}

void TraceConfirmation(std::string_view what, int index, std::uint32_t id) {
  TraceLine("chat: confirmation " + std::to_string(index) + "/" + std::to_string(id) + " " + std::string(what));
}

}  // namespace

void AppendRecordToView(ChatHost& host, const MessageRecord& record) {
  host.View().WriteDocument(Utf8ToWide(MessageToHtml(record, host.Renderer())), false);
  host.Pump();
  ScrollToEnd(host);
}

bool ChatSession::OnServerMessage(ChatHost& host, const ServerMessage& message) {
  switch (message.tag) {
    case ServerTag::kLoginAccepted: OnLoginAccepted(host, message); return true;
    case ServerTag::kUserBackground: OnUserBackground(host, message, 1); return true;
    case ServerTag::kUserReturned: OnUserBackground(host, message, 0); return true;
    case ServerTag::kUserOnline: OnUserOnline(host, message); return true;
    case ServerTag::kUserOffline: OnUserOffline(host, message); return true;
    case ServerTag::kMessages: OnMessages(host, message); return true;
    case ServerTag::kMessageConfirmed: OnMessageConfirmed(host, message); return true;
    case ServerTag::kMessageRecalled: OnMessageRecalled(host, message); return true;
    case ServerTag::kUserMuted: OnUserMuted(host, message); return true;
    case ServerTag::kUserKicked: OnUserKicked(host, message); return true;
    case ServerTag::kLoginRefused: OnLoginRefused(host, message); return true;
    case ServerTag::kServerError: OnServerError(host, message); return true;
    case ServerTag::kLoggedInElsewhere:
    case ServerTag::kReportAccepted:
    case ServerTag::kAdminRefused:
    case ServerTag::kTooFast:
    case ServerTag::kGuestRefused:
    case ServerTag::kErrorNotice: OnServerNotice(host, message); return true;
    // Information pages are the session's; downloads and files the window's.
    case ServerTag::kLargePayload:
      if (PayloadKindOf(message.payload) != PayloadKind::kPage) return false;
      OnInformationPage(host, message.payload);
      return true;
    default: return false;
  }
}

void ChatSession::OnLoginAccepted(ChatHost& host, const ServerMessage& message) {
  // Whatever still awaits a confirmation went out on an earlier connection.
  ShowSendStates(host, Outgoing_.EndConnection());
  // The conversation shown keeps its input, and stays shown when it still exists.
  const int shown = host.SelectedConversation();
  const Conversation* selected = ConversationAt(Conversations, shown);
  const bool had_selection = selected != nullptr;
  const std::string shown_name = selected ? selected->Name : std::string();
  if (const Conversation* boxed = ConversationAt(Conversations, box_conversation_)) {
    Outgoing_.KeepInput(box_conversation_, boxed->Name, held_input_ ? *held_input_ : host.InputText());
    if (held_input_) {
      held_input_->clear();
    } else {
      host.SetInputText(L"");
    }
  }
  box_conversation_ = -1;
  // A payload that does not inflate or is short leaves both tables as they
  // were (loading the store again would show every message twice), and the
  // lists with them, so that row i still draws entry i.
  std::vector<Notice> notices;
  if (const std::optional<LoginPayload> payload = ParseLoginPayloadText(message.payload, host.ProgramId())) {
    ApplyLoginPayload(*payload, Users, Conversations, [&host](int index) { return host.ShieldSetting(index); });
    PrivateShielded = !Conversations.empty() && Conversations.front().Shield != 0;
    // What an earlier window, poll or process could not store comes first.
    // A store that another process holds is waited for once; what still
    // waits for it is shown after the stored records all the same.
    MessageStoreFile store = Store;
    const bool settled = SettleStore();
    if (!settled) store.LockWait = {};
    std::string waiting = StorePendingAppends(store, Store.Pending, std::nullopt).Unstored;
    if (!settled) waiting += store_queue_->WaitingBytes();
    if (!waiting.empty()) {
      store.LockWait = {};
      notices.push_back({Utf8ToWide(Utf8Literal(
                             u8"聊天记录文件正被另一个程序占用，有些消息还没有存入；它们留在聊天记录旁，等它放开后存入。")),
                         ChatBox::kError});
    }
    LoadMessageStoreFile(store, Conversations, OwnAdminLevel(Users));
    if (!waiting.empty()) LoadMessageStore(waiting, Conversations, OwnAdminLevel(Users));
    if (!Users.empty()) LoadOutgoing(host, WideToUtf8(Users.front().Name), notices);
    Outgoing_.Rebind(Conversations);
    // What lost its conversation is shown here once, under the old name,
    // rather than counted where nobody sees it.
    if (const OutboxAside aside = Outgoing_.TakeAside(); !aside.Empty()) {
      notices.push_back({AsideNotice(aside), ChatBox::kInfo});
    }
    Outgoing_.MarkRestoredShown();
    // The messages that may not have arrived come after the stored ones.
    for (const OwnSend& send : Outgoing_.Sends()) {
      Conversation* conversation = ConversationAt(Conversations, send.conversation);
      if (send.kind != SendKind::kText || send.forgotten || !conversation) continue;
      if (FindOwnRecord(*conversation, send.record.OwnSendKey) < 0) AppendRecord(*conversation, send.record);
    }
    host.FillLists(Conversations, Users);
    host.ShowOnlineCounts(OnlineCountsText(Users));
    host.RefreshConversationList();
  }
  // Without an own account (a first login whose payload was unusable) there
  // is no mute to honour.
  const bool muted = IsOwnAccountMuted(Users, host.Now());

  int reselect = 0;
  if (const Conversation* same = ConversationAt(Conversations, shown); had_selection && same && same->Name == shown_name) {
    reselect = shown;
  } else if (had_selection) {
    for (std::size_t i = 0; i < Conversations.size(); ++i) {
      if (Conversations[i].Name != shown_name) continue;
      reselect = static_cast<int>(i);
      break;
    }
  }
  ShowConversation(host, reselect);
  if (!host.WindowAlive()) return;
  // The held text is back before the box takes typing again, and nothing
  // after this touches the box.
  if (muted) {
    host.SetMuteCountdown(true);
  } else {
    RestoreInput(host);
  }
  host.SetInputEnabled(!muted);
  host.RefreshAccountPanel();
  ReportSendState(host);
  host.CloseLogin();
  // Its boxes dispatch messages: shown once the login is handled.
  for (const Notice& notice : notices) {
    if (!host.WindowAlive()) break;
    host.ShowMessage(notice.text, notice.kind, true);
  }
}

void ChatSession::OnUserBackground(ChatHost& host, const ServerMessage& message, int flag) {
  const UserNotice notice = ParseUserNotice(message.payload);
  SetUserBackground(Users, notice.Name, notice.ProgramId, flag);
  host.ShowOnlineCounts(OnlineCountsText(Users));
  host.RefreshUserList();
}

void ChatSession::OnUserOnline(ChatHost& host, const ServerMessage& message) {
  std::optional<UserRecord> user = ParseUserOnline(message.payload);
  // Before the own account is known a stranger must not become entry 0.
  if (!user || Users.empty()) return;
  const int selected = AddOnlineUser(Users, std::move(*user), host.SelectedUser());
  host.SetUserRowCount(Users.size());
  host.ShowOnlineCounts(OnlineCountsText(Users));
  host.SelectUser(selected);
  host.RefreshUserList();
}

void ChatSession::OnUserOffline(ChatHost& host, const ServerMessage& message) {
  const UserNotice notice = ParseUserNotice(message.payload);
  const UserRemoval removal = RemoveOnlineUser(Users, notice.Name, notice.ProgramId, host.SelectedUser());
  if (removal.RemovedIndex > 0) {
    // The rows hold no data: with one row fewer, row i draws entry i again.
    host.SetUserRowCount(Users.size());
    host.ShowOnlineCounts(OnlineCountsText(Users));
  }
  host.SelectUser(removal.Selected);
  host.RefreshUserList();
}

void ChatSession::OnMessages(ChatHost& host, const ServerMessage& message) {
  // The stream splitter cut one block; it is read by the store's rule, so
  // that what is shown now is loaded again at the next login. A block that
  // rule refuses is not stored either: no login would load it, and bytes
  // planted in its text would be read there as blocks of their own.
  if (std::optional<StoredMessage> block = ParseReceivedBlock(message.bytes)) {
    StoreBytes(message.bytes);
    if (block->RecalledMark) block->Record.Text += Utf8Literal(u8"(已经撤回)");
    HandleMessageBlock(host, std::move(block->Record), block->ConversationIndex);
  }
  host.RefreshConversationList();
}

void ChatSession::HandleMessageBlock(ChatHost& host, MessageRecord record, int index) {
  // An own picture or file arriving answers the upload that sent it.
  if (MentionsTransfer(record.Text) && !Users.empty() && record.Sender == WideToUtf8(Users.front().Name) &&
      Outgoing_.TakeUploadAnswer(index)) {
    ReportSendState(host);
  }
  if (const Conversation* conversation = ConversationAt(Conversations, index)) {
    // A shielded group's messages are only in the store, loaded at the next login.
    if (index >= 1 && conversation->Shield != 0) return;
    ShowIncomingRecord(host, index, record);
  }
  AutoReplyWhenIdle(host, index, record);
}

// Takes back the record appended as number `count` - 1, shown once. When
// another handler appended behind it meanwhile, lowering the count would drop
// that record instead: the shown-once record then stays.
void ChatSession::TakeBackShownRecord(int index, std::int32_t count) {
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  if (conversation->MessageCount == count) conversation->MessageCount = count - 1;
  conversation->CachedPages[0].clear();
}

// A block's record in its conversation: on screen it enters the view (and
// sounds only with the chat window behind others), else it counts as unread.
void ChatSession::ShowIncomingRecord(ChatHost& host, int index, const MessageRecord& record) {
  Conversation& conversation = Conversations[static_cast<std::size_t>(index)];
  AppendRecord(conversation, record);
  const bool on_screen = ChatPageOnScreen(host, index);
  const bool in_front = host.WindowInFront();
  if (on_screen && IsShownOnceText(record.Text)) {
    TakeBackShownRecord(index, conversation.MessageCount);
  } else if (!on_screen) {
    conversation.UnreadCount += 1;
  }
  conversation.CachedPages[0].clear();

  const bool shielded = PrivateChannelShielded();
  if (MentionsTransfer(record.Text) && host.ProgressVisible()) host.CloseProgress();
  if (on_screen) {
    // A page being opened is built from the table after this: it has the record.
    if (page_opening_ != index) AppendRecordToView(host, record);
    if (!in_front) host.PlayMessageSound(shielded);
  } else {
    host.PlayMessageSound(shielded);
    host.StartBlink();
  }
  if (!in_front) host.FlashTaskbar();
  KeepRecordWindow(host, index);
}

// An open conversation keeps what a login would load: its newest records,
// as many as the store's window, and every own message still awaiting its
// confirmation (the status counts it as one the user sees). The view drops
// what went when its page is next built, at the latest once kViewSlack
// records more than the window are on screen.
void ChatSession::KeepRecordWindow(ChatHost& host, int index) {
  Conversation& conversation = Conversations[static_cast<std::size_t>(index)];
  const std::int32_t dropped = DropOldestRecords(conversation, kStoreWindowPieces + 1);
  if (dropped == 0) return;
  if (!ChatPageOnScreen(host, index) || page_opening_ == index) return;
  view_surplus_ += dropped;
  if (view_surplus_ >= kViewSlack) ShowChatPage(host, index);
}

// An administrator away from the keyboard answers a block of the private
// channel, from the private channel.
void ChatSession::AutoReplyWhenIdle(ChatHost& host, int index, const MessageRecord& record) {
  if (Users.empty()) return;
  const std::string own_name = WideToUtf8(Users.front().Name);
  const IdleReplyCheck check{
      index, OwnAdminLevel(Users), own_name, record.Sender, record.Text, host.TickCount(), LastInputTick.load()};
  if (!ShouldAutoReply(check)) return;
  ShowConversation(host, 0);
  host.RefreshConversationList();
  // The reply goes out through the input box; what the user was typing
  // there stays theirs.
  const std::wstring draft = host.InputText();
  host.SetInputText(Utf8ToWide(AutoReplyText(record.Sender)));
  host.SendInput();
  host.SetInputText(draft);
}

// A local notice (mute or kick) in the current conversation: shown on its
// chat tab, then taken back. `name` is UTF-8 as every sender.
void ChatSession::ShowLocalNotice(ChatHost& host, std::string_view name, std::string_view text) {
  const int index = host.SelectedConversation();
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  MessageRecord notice;
  notice.Time = host.Now();
  notice.Sender = std::string(name);
  notice.Text = std::string(text);
  AppendRecord(*conversation, notice);
  const bool on_chat_tab = conversation->CurrentTab == 0;
  TakeBackShownRecord(index, conversation->MessageCount);
  if (on_chat_tab) AppendRecordToView(host, notice);
}

void ChatSession::OnMessageConfirmed(ChatHost& host, const ServerMessage& message) {
  const std::vector<std::string_view> fields = SplitFields(message.payload, kFieldSeparator);
  if (fields.size() != 2) return;
  const int index = FieldInt(fields[0]);
  const std::uint32_t id = FieldUint(fields[1]);
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  // The server's ids are unique: one already here was confirmed before.
  if (HasMessageId(*conversation, id)) {
    TraceConfirmation("repeats an id", index, id);
    return;
  }
  const std::optional<OwnSend> confirmed_send = Outgoing_.TakeConfirmed(index);
  if (!confirmed_send) {
    TraceConfirmation("matches no message awaiting one", index, id);
    return;
  }
  ReportSendState(host);
  const std::uint32_t key = confirmed_send->record.OwnSendKey;
  const std::int32_t position = FindOwnRecord(*conversation, key);
  if (position < 0) {
    // Gone with its history: the confirmation is used up all the same.
    // Taken back by the user: it arrived after all and comes back so.
    if (confirmed_send->forgotten && confirmed_send->forgotten_by != ForgetReason::kHistoryCleared) {
      RestoreDelivered(host, index, *confirmed_send, id);
    }
    return;
  }
  MessageRecord& record = conversation->Records[static_cast<std::size_t>(position)];
  record.MessageId = id;
  record.OwnSendKey = 0;
  const MessageRecord confirmed = record;
  // The chat page cached before the confirmation lacks the record's id.
  conversation->CachedPages[0].clear();
  StoreBytes(MakeMessageBlock(confirmed, index));
  if (ChatPageOnScreen(host, index) && page_opening_ != index) {
    host.View().SetElementHtml(Utf8ToWide(OwnSendElementId(key)), Utf8ToWide(MessageToHtml(confirmed, host.Renderer())));
  }
  host.RefreshConversationList();
}

void ChatSession::OnSendRefused(ChatHost& host) {
  std::optional<OwnSend> refused = Outgoing_.TakeRefused();
  if (!refused) return;
  ReportSendState(host);
  if (refused->kind == SendKind::kUpload) {
    if (host.ProgressVisible() && !host.ProgressFailed()) {
      host.ShowProgressFailure(Utf8ToWide(Utf8Literal(u8"发送失败：服务器拒绝了这个图片或文件，它没有发出去。")),
                               Utf8ToWide(Utf8Literal(u8"请稍后再发送一次。")));
    }
    return;
  }
  const std::uint32_t key = refused->record.OwnSendKey;
  RemoveOwnRecord(host, refused->conversation, key);
  ReturnToInput(host, refused->conversation, refused->conversation_name, Utf8ToWide(refused->record.Text));
  host.RefreshConversationList();
}

void ChatSession::OnUploadGaveUp(ChatHost& host) {
  Outgoing_.DropOldestUpload();
  ReportSendState(host);
}

void ChatSession::CheckSendsAnswered(ChatHost& host) {
  ShowSendStates(host, Outgoing_.MarkOverdue(host.TickCount()));
  ReportSendState(host);
}

std::wstring ChatSession::SendStateSummary() const {
  const std::size_t awaited = Outgoing_.AwaitedCount(), unsure = Outgoing_.MayNotHaveArrivedCount();
  if (awaited != 0 && unsure != 0) {
    return std::to_wstring(awaited) + L"条消息等待服务器确认，" + std::to_wstring(unsure) + L"条可能没有送达";
  }
  if (awaited != 0) return std::to_wstring(awaited) + L"条消息等待服务器确认";
  if (unsure != 0) return std::to_wstring(unsure) + L"条消息可能没有送达";
  return {};
}

void ChatSession::ReportSendState(ChatHost& host) { host.ShowSendState(SendStateSummary(), Outgoing_.Awaiting()); }

void ChatSession::ShowSendState(ChatHost& host, std::uint32_t key) {
  const OwnSend* send = Outgoing_.FindText(key);
  if (!send) return;
  const int index = send->conversation;
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  const std::int32_t position = FindOwnRecord(*conversation, key);
  if (position < 0) return;
  MessageRecord& record = conversation->Records[static_cast<std::size_t>(position)];
  record.SendState = send->record.SendState;
  conversation->CachedPages[0].clear();
  if (ChatPageOnScreen(host, index) && page_opening_ != index) {
    host.View().SetElementHtml(Utf8ToWide(OwnSendElementId(key)), Utf8ToWide(OwnSendInnerHtml(record, host.Renderer())));
  }
}

void ChatSession::ShowSendStates(ChatHost& host, const std::vector<std::uint32_t>& keys) {
  for (const std::uint32_t key : keys) ShowSendState(host, key);
}

void ChatSession::RemoveOwnRecord(ChatHost& host, int index, std::uint32_t key) {
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  const std::int32_t position = FindOwnRecord(*conversation, key);
  if (position < 0) return;
  auto& records = conversation->Records;
  records.erase(records.begin() + position);
  records.emplace_back();
  conversation->MessageCount -= 1;
  conversation->CachedPages[0].clear();
  if (ChatPageOnScreen(host, index)) host.View().SetElementHtml(Utf8ToWide(OwnSendElementId(key)), L"");
}

void ChatSession::ReturnToInput(ChatHost& host, int index, const std::string& name, const std::wstring& text) {
  // Before any conversation was switched to, the box is the selected one's.
  const int boxed = box_conversation_ >= 0 ? box_conversation_ : host.SelectedConversation();
  if (index >= 0 && index == boxed) {
    if (held_input_) {
      *held_input_ = JoinedLines(text, *held_input_);
    } else {
      host.SetInputText(JoinedLines(text, host.InputText()));
    }
    return;
  }
  Outgoing_.ReturnToInput(index, name, text);
}

void ChatSession::SwitchInput(ChatHost& host, int index) {
  if (index == box_conversation_) return;
  const std::wstring current = held_input_ ? *held_input_ : host.InputText();
  std::wstring next = Outgoing_.TakeInput(index);
  if (const Conversation* boxed = ConversationAt(Conversations, box_conversation_)) {
    Outgoing_.KeepInput(box_conversation_, boxed->Name, current);
  } else {
    // Typed before any conversation was shown: it stays in the box.
    next = JoinedLines(next, current);
  }
  box_conversation_ = index;
  if (held_input_) {
    *held_input_ = next;
  } else if (host.InputText() != next) {
    host.SetInputText(next);
  }
}

void ChatSession::ShowInputStatus(ChatHost& host, const std::wstring& status) {
  if (!held_input_) held_input_ = host.InputText();
  host.SetInputText(status);
}

void ChatSession::RestoreInput(ChatHost& host) {
  if (!held_input_) return;
  const std::wstring text = std::move(*held_input_);
  held_input_.reset();
  host.SetInputText(text);
}

void ChatSession::OnMessageRecalled(ChatHost& host, const ServerMessage& message) {
  StoreBytes(message.bytes);
  const std::optional<RecallBlock> recall = ParseRecallBody(message.payload);
  if (!recall) return;
  const std::int32_t own_admin_level = OwnAdminLevel(Users);
  const RecallOutcome outcome = ApplyRecall(Conversations, *recall, own_admin_level);
  if (outcome.Effect == RecallEffect::kNone) return;
  const MessageRecord& record = Conversations[static_cast<std::size_t>(outcome.ConversationIndex)]
                                    .Records[static_cast<std::size_t>(outcome.RecordIndex)];
  std::string html;
  if (own_admin_level != 0) {
    html = MessageToHtml(record, host.Renderer());
  } else if (outcome.Effect == RecallEffect::kByAdministrator) {
    html = AdminRecallLineHtml();
  } else {
    html = SenderRecallLineHtml(recall->Name);
  }
  if (host.SelectedConversation() == outcome.ConversationIndex) {
    host.View().SetElementHtml(std::to_wstring(recall->MessageId), Utf8ToWide(html));
  }
}

void ChatSession::OnUserMuted(ChatHost& host, const ServerMessage& message) {
  const std::wstring name = Utf8ToWide(message.payload);
  for (std::size_t i = 0; i < Users.size(); ++i) {
    if (Users[i].Name != name) continue;
    Users[i].MuteUntil = host.Now() + kMuteDays;
    if (i == 0) {
      host.SetMuteCountdown(true);
      host.SetInputEnabled(false);
    }
    host.RefreshUserList();
    break;
  }
  ShowLocalNotice(host, message.payload, Utf8Literal(u8"##[禁言]##"));
}

void ChatSession::OnUserKicked(ChatHost& host, const ServerMessage& message) {
  ShowLocalNotice(host, message.payload, Utf8Literal(u8"##[踢出]##"));
}

bool ChatSession::PrivateChannelShielded() const { return !Conversations.empty() && Conversations.front().Shield != 0; }

void ChatSession::ShowConversation(ChatHost& host, int index) {
  host.SelectConversation(index);
  OnConversationSelected(host);
}

void ChatSession::OnConversationSelected(ChatHost& host) {
  const int index = host.SelectedConversation();
  const Conversation* conversation = ConversationAt(Conversations, index);
  if (conversation == nullptr) return;
  SwitchInput(host, index);
  int tab = conversation->CurrentTab;
  if (tab < 0 || tab >= kConversationTabCount) tab = 0;
  host.SelectTab(tab);
  // Showing a page dispatches messages: nothing below reads the table again.
  ShowTabPage(host, tab);
  if (!host.WindowAlive()) return;
  host.RefreshConversationGlyph();
  host.FocusInput();
}

void ChatSession::OnTabChanged(ChatHost& host) { ShowTabPage(host, host.SelectedTab()); }

void ChatSession::ShowTabPage(ChatHost& host, int tab) {
  if (tab < 0 || tab >= kConversationTabCount) return;
  const int index = host.SelectedConversation();
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  conversation->CurrentTab = tab;
  const std::string cached = conversation->CachedPages[tab];
  if (!cached.empty()) {
    WritePage(host, cached);
    ScrollToEnd(host);
    return;
  }
  if (tab == 0) {
    ShowChatPage(host, index);
    return;
  }
  // The waiting page is not cached: every visit asks until the page arrives.
  WritePage(host, WaitingPage(tab));
  host.SendFrame(BuildTabPageRequestFrame(Stamp(host), index, tab));
  Awaited.AwaitPage(index, tab);
}

// The page is built after the document is open (the table is looked up
// again: a handler run meanwhile may have rebuilt it, or appended a record,
// which is then in the page and nowhere else) and cached before messages are
// dispatched again, so a record appended by a handler is never missing from
// a cached page.
void ChatSession::ShowChatPage(ChatHost& host, int index) {
  const int outer = page_opening_;
  page_opening_ = index;
  OpenEmptyPage(host);
  page_opening_ = outer;
  // A handler run meanwhile showed another conversation or tab: its page stays.
  if (!host.WindowAlive() || !ChatPageOnScreen(host, index)) return;
  Conversation& conversation = Conversations[static_cast<std::size_t>(index)];
  const std::string page = BuildChatPage(conversation, index == 0, host.Renderer());
  view_surplus_ = 0;
  conversation.UnreadCount = 0;
  host.View().WriteDocument(Utf8ToWide(page), false);
  conversation.CachedPages[0] = page;
  host.Pump();
  ScrollToEnd(host);
  host.FocusInput();
  host.RefreshConversationGlyph();
  host.RefreshUserList();
  host.StopBlink();
}

void ChatSession::OnInformationPage(ChatHost& host, std::string_view payload) {
  const std::optional<InformationPage> page = ParseInformationPage(UncompressText(payload));
  if (!page || page->tab < 0 || page->tab >= kConversationTabCount) return;
  Conversation* conversation = ConversationAt(Conversations, page->conversation);
  if (!conversation) return;
  std::string& cached = conversation->CachedPages[page->tab];
  cached = page->html;
  if (host.SelectedConversation() != page->conversation || host.SelectedTab() != page->tab) return;
  // Shown, the empty page is cached as the notice, so the tab does not ask again.
  if (cached.empty()) cached = EmptyInformationPage();
  WritePage(host, cached);
}

std::optional<ChatSession::UploadTicket> ChatSession::CheckUpload(ChatHost& host) {
  if (!host.Connected()) return std::nullopt;
  AttachmentSendRequest request;
  request.connected = true;
  request.conversation = host.SelectedConversation();
  request.conversation_count = static_cast<int>(Conversations.size());
  const int user = host.SelectedUser();
  request.user_selected = user >= 0 && user < static_cast<int>(Users.size());
  if (request.user_selected) request.selected_user = WideToUtf8(Users[static_cast<std::size_t>(user)].Name);
  request.now = host.Now();
  SenderAccount own;
  SpeedBurst burst;
  if (!Users.empty()) {
    const UserRecord& account = Users[0];
    own = {account.AdminLevel, account.MuteUntil, account.Guest};
    burst = {account.BurstStart, account.BurstCount};
  }
  const TextSendDecision decision = DecideAttachmentSend(request, own, burst);
  if (decision.verdict == TextSendVerdict::kNoConversation) return std::nullopt;
  if (decision.verdict != TextSendVerdict::kSend) {
    // Refusals count towards the limit, as for text.
    if (!Users.empty()) {
      Users[0].BurstStart = burst.start;
      Users[0].BurstCount = burst.count;
    }
    ShowSendRefusal(host, decision, TextSendRefusal(decision));
    return std::nullopt;
  }
  // The check counted on a copy: the upload counts when it goes out.
  UploadTicket ticket;
  ticket.fields.conversation = request.conversation;
  ticket.fields.addressee = decision.text;
  return ticket;
}

bool ChatSession::SendUpload(ChatHost& host, const UploadTicket& ticket) {
  const double now = host.Now();
  CountOwnBurst(now);
  const std::string frame = BuildUploadFrame(now, ticket.fields);
  const int sent = host.SendFrame(frame);
  if (sent < 0 || static_cast<std::size_t>(sent) != frame.size()) return false;
  const Conversation* conversation = ConversationAt(Conversations, ticket.fields.conversation);
  Outgoing_.Add({SendKind::kUpload, ticket.fields.conversation, conversation ? conversation->Name : std::string(), 0,
                 host.TickCount(), {}});
  ReportSendState(host);
  return true;
}

int ChatSession::CountOwnBurst(double now) {
  if (Users.empty()) return 0;
  UserRecord& own = Users[0];
  SpeedBurst burst{own.BurstStart, own.BurstCount};
  const int left = CountBurstMessage(burst, own.AdminLevel, now);
  own.BurstStart = burst.start;
  own.BurstCount = burst.count;
  return left;
}

bool ChatSession::ChatPageOnScreen(ChatHost& host, int index) const {
  const Conversation* conversation = ConversationAt(Conversations, index);
  return conversation && host.SelectedConversation() == index && conversation->CurrentTab == 0;
}

void ChatSession::SendText(ChatHost& host) {
  // Without the own account (no accepted login) there is nobody to send as.
  if (!host.Connected() || Users.empty()) return;
  TextSendRequest request;
  request.now = host.Now();
  request.connected = true;
  request.conversation = host.SelectedConversation();
  request.conversation_count = static_cast<int>(Conversations.size());
  const std::wstring text = host.InputText();
  request.text_units = text.size();
  request.text = WideToUtf8(text);
  const int user = host.SelectedUser();
  request.user_selected = user >= 0 && user < static_cast<int>(Users.size());
  if (request.user_selected) request.selected_user = WideToUtf8(Users[static_cast<std::size_t>(user)].Name);

  UserRecord& own = Users[0];
  SpeedBurst burst{own.BurstStart, own.BurstCount};
  const TextSendDecision decision =
      DecideTextSend(request, SenderAccount{own.AdminLevel, own.MuteUntil, own.Guest}, burst);
  own.BurstStart = burst.start;
  own.BurstCount = burst.count;

  if (const std::string refusal = TextSendRefusal(decision); !refusal.empty()) {
    ShowSendRefusal(host, decision, refusal);
    return;
  }
  if (decision.verdict != TextSendVerdict::kSend) return;

  const int c = request.conversation;
  Conversation& conversation = Conversations[static_cast<std::size_t>(c)];
  MessageRecord record = OwnRecord(own, request.now, decision.text);
  record.OwnSendKey = Outgoing_.NextKey();
  AppendRecord(conversation, record);
  OwnSend send{SendKind::kText, c, conversation.Name, 0, host.TickCount(), record};
  const std::string frame = BuildTextMessageFrame(FrameStamp{MakeNonceText(), request.now}, c, decision.text);
  // A failed send may end the connection inside this call; it finds the
  // record by its key, whatever else that did.
  const int sent = host.SendFrame(frame);
  if (sent < 0 || static_cast<std::size_t>(sent) < frame.size()) {
    // Not sent: no confirmation will come, and the user can send it again.
    RemoveOwnRecord(host, c, record.OwnSendKey);
    host.ShowMessage(kSendFailedText, ChatBox::kError, true);
    host.FocusInput();
    return;
  }
  Outgoing_.Add(std::move(send));
  host.SetInputText(L"");
  // Shown at once, as awaiting its confirmation.
  if (ChatPageOnScreen(host, c) && page_opening_ != c) AppendRecordToView(host, record);
  if (!host.WindowAlive()) return;
  ReportSendState(host);
  host.FocusInput();
}

bool ChatSession::ShieldConversation(int index, bool shielded) {
  Conversation* conversation = ConversationAt(Conversations, index);
  if (conversation == nullptr) return false;
  conversation->Shield = shielded ? -1 : 0;
  if (index == 0) PrivateShielded = shielded;
  return true;
}

void ChatSession::ClearSelectedHistory(ChatHost& host) {
  const int index = host.SelectedConversation();
  const Conversation* asked = ConversationAt(Conversations, index);
  if (!asked) return;
  const std::string name = asked->Name;
  const std::string question =
      std::string(Utf8Literal(u8"你真的要清空【")) + name + std::string(Utf8Literal(u8"】的聊天记录吗？"));
  if (!host.AskYesNo(Utf8ToWide(question))) return;
  // The question dispatched messages: the table may have been rebuilt.
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation || conversation->Name != name) return;
  std::vector<std::uint32_t> ids;
  for (std::int32_t i = 0; i < conversation->MessageCount; ++i) {
    ids.push_back(conversation->Records[static_cast<std::size_t>(i)].MessageId);
  }
  ClearConversationRecords(*conversation);
  // Their confirmations still come, and must not reach a later record.
  Outgoing_.ForgetConversation(index);
  ReportSendState(host);
  // Only this conversation's blocks leave the file: blocks older than the
  // load window and those of conversations this login lacks stay. Its
  // appends still waiting go first, so none lands after the rewrite.
  const bool dropped = !store_queue_ || store_queue_->DropConversation(index, kStoreSettleWait);
  const bool rewritten = dropped && ClearConversationInStore(Store, index);
  host.DeleteTransferredFiles(ids);
  OnConversationSelected(host);
  if (!host.WindowAlive()) return;
  host.RefreshConversationList();
  if (!rewritten) {
    host.ShowMessage(Utf8ToWide(Utf8Literal(u8"无法改写聊天记录文件，清除的记录下次登录时会再次出现。")),
                     ChatBox::kError, true);
  }
}

void ChatSession::MuteCountdownTick(ChatHost& host) {
  const double now = host.Now();
  for (std::size_t i = 0; i < Users.size(); ++i) {
    UserRecord& user = Users[i];
    if (IsMuted(user.MuteUntil, now)) {
      if (i == 0) ShowInputStatus(host, Utf8ToWide(MuteCountdownText(user.MuteUntil, now)));
      continue;
    }
    if (user.MuteUntil == 0) continue;
    // Also a mute-until that is no usable date: it counts as ended.
    user.MuteUntil = 0;
    host.RefreshUserList();
    if (i == 0) {
      host.SetMuteCountdown(false);
      // Offline, the box stays as the loss left it until the next login.
      if (host.Connected()) {
        RestoreInput(host);
        host.SetInputEnabled(true);
      }
    }
  }
}

void ChatSession::StoreBytes(std::string_view bytes) {
  if (store_queue_) {
    store_queue_->Post(std::string(bytes));
  } else {
    AppendMessageStore(Store, bytes);
  }
}

bool ChatSession::SettleStore() {
  return !store_queue_ || store_queue_->Flush(kStoreSettleWait);
}

}  // namespace cb
