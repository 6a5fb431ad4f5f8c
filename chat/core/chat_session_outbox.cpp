// The session's own messages taken back by the user, and the outbox file:
// read at a login (or a close before any), written at a close and when
// another account logs in on the window. What does not fit the file, what
// lost its conversation and what was kept once already is told, never
// dropped without a word.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/core/chat_session.h"
#include "chat/core/message_blocks.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// A box lists at most this many texts in full; the rest are counted.
constexpr std::size_t kListedTexts = 20;
// A listed text longer than this is cut (with "…"), so that a box stays readable.
constexpr std::size_t kListedUnits = 300;

std::wstring Listed(const std::wstring& text) {
  if (text.size() <= kListedUnits) return text;
  return text.substr(0, kListedUnits) + L"…";
}

// Each entry on its line as "【conversation】kind：text", at most kListedTexts of them.
struct Listing {
  std::wstring text;
  std::size_t entries = 0;
  void Add(const std::string& conversation, const wchar_t* kind, const std::wstring& entry) {
    if (entries++ >= kListedTexts) return;
    const std::wstring name = conversation.empty() ? L"没有名字的会话" : Utf8ToWide(conversation);
    text += L"\r\n【" + name + L"】" + kind + L"：" + Listed(entry);
  }
  std::wstring Done() const {
    if (entries <= kListedTexts) return text;
    return text + L"\r\n……另外还有" + std::to_wstring(entries - kListedTexts) + L"条没有列出。";
  }
};

constexpr wchar_t kTextKind[] = L"未确认的消息";
constexpr wchar_t kInputKind[] = L"输入框里的草稿";

void ListTexts(Listing& listing, const std::vector<OwnSend>& texts) {
  for (const OwnSend& text : texts) listing.Add(text.conversation_name, kTextKind, Utf8ToWide(text.record.Text));
}

void ListInputs(Listing& listing, const std::vector<ConversationInput>& inputs) {
  for (const ConversationInput& input : inputs) listing.Add(input.conversation_name, kInputKind, input.text);
}

}  // namespace

void ChatSession::SendAgain(ChatHost& host, std::uint32_t key) {
  const OwnSend* send = Outgoing_.FindText(key);
  // Only one the server may never have had; one still awaited stays so.
  if (!send || send->record.SendState != OwnSendState::kMayNotHaveArrived) return;
  const int index = send->conversation;
  const std::string name = send->conversation_name;
  const std::wstring text = Utf8ToWide(send->record.Text);
  Outgoing_.Forget(key, ForgetReason::kSentAgain);
  RemoveOwnRecord(host, index, key);
  ReturnToInput(host, index, name, text);
  ReportSendState(host);
  host.RefreshConversationList();
  host.FocusInput();
}

void ChatSession::Dismiss(ChatHost& host, std::uint32_t key) {
  const OwnSend* send = Outgoing_.FindText(key);
  if (!send || send->record.SendState != OwnSendState::kMayNotHaveArrived) return;
  const int index = send->conversation;
  Outgoing_.Forget(key, ForgetReason::kDismissed);
  RemoveOwnRecord(host, index, key);
  ReportSendState(host);
  host.RefreshConversationList();
}

void ChatSession::RestoreDelivered(ChatHost& host, int index, const OwnSend& send, std::uint32_t id) {
  Conversation* conversation = ConversationAt(Conversations, index);
  if (!conversation) return;
  MessageRecord record = send.record;
  record.MessageId = id;
  record.OwnSendKey = 0;
  record.SendState = OwnSendState::kAwaited;
  record.LastShowing = false;
  AppendRecord(*conversation, record);
  StoreBytes(MakeMessageBlock(record, index));
  if (ChatPageOnScreen(host, index) && page_opening_ != index) AppendRecordToView(host, record);
  if (!host.WindowAlive()) return;
  KeepRecordWindow(host, index);
  host.RefreshConversationList();
  if (send.forgotten_by != ForgetReason::kSentAgain) return;
  host.ShowMessage(L"服务器刚刚确认：下面这条消息其实已经送达，已经放回聊天记录里。"
                   L"为重新发送放回输入框的那一份如果还没有发出，就不必再发送了，否则大家会收到两次：\r\n" +
                       Utf8ToWide(send.record.Text),
                   ChatBox::kInfo, true);
}

std::wstring ChatSession::AsideNotice(const OutboxAside& aside) {
  Listing listing;
  ListTexts(listing, aside.texts);
  ListInputs(listing, aside.inputs);
  return L"这次登录后，下面这些消息和草稿所在的会话已经不在了（可能改了名或被删除），它们不再保留。"
         L"需要的话请复制下来，到别的会话里发送：" +
         listing.Done();
}

void ChatSession::LoadOutgoing(ChatHost& host, const std::string& account, std::vector<Notice>& notices) {
  if (account == outbox_account_) return;
  // Another account logged in on this window: the last one's part is kept
  // for it, and none of its texts is shown to this one, not even in a box.
  if (!outbox_account_.empty()) {
    std::vector<Notice> unnamed;
    const std::string bytes = OutgoingFileBytes(L"", false, unnamed);
    notices.insert(notices.end(), unnamed.begin(), unnamed.end());
    if (!WriteOutboxBytes(outbox_account_, bytes)) {
      unwritten_outboxes_.emplace_back(outbox_account_, bytes);
      notices.push_back({L"上一个登录的账号的未确认消息和草稿没能保存，关闭聊天窗口时会再试一次。", ChatBox::kError});
    }
    Outgoing_.Clear();
  }
  outbox_account_ = account;
  RetryUnwritten();
  OutboxFileContent content;
  const auto unwritten = std::ranges::find(unwritten_outboxes_, account, &std::pair<std::string, std::string>::first);
  if (unwritten != unwritten_outboxes_.end()) {
    // What this window could not write for it: newer than its file.
    content = ReadOutboxFile(unwritten->second);
    unwritten_outboxes_.erase(unwritten);
  } else {
    content = ReadOutgoingFile(account, notices);
  }
  // An input that belonged to no conversation goes back into the box.
  std::wstring loose;
  std::erase_if(content.inputs, [&loose](const ConversationInput& input) {
    if (input.conversation >= 0 || !input.conversation_name.empty()) return false;
    loose = JoinedLines(loose, input.text);
    return true;
  });
  Outgoing_.Merge(std::move(content.texts), std::move(content.inputs));
  if (loose.empty()) return;
  if (held_input_) {
    *held_input_ = JoinedLines(loose, *held_input_);
  } else {
    host.SetInputText(JoinedLines(loose, host.InputText()));
  }
}

OutboxFileContent ChatSession::ReadOutgoingFile(const std::string& account, std::vector<Notice>& notices) {
  if (!OutboxKeeping.Read) return {};
  const std::optional<std::string> bytes = OutboxKeeping.Read(account);
  if (!bytes || bytes->empty()) return {};
  OutboxFileContent content = ReadOutboxFile(*bytes);
  if (content.skipped == 0) return content;
  // The file is kept aside, so that the next one written loses none of it;
  // while it cannot be, it stays where it is and nothing replaces it.
  const std::wstring aside = OutboxKeeping.SetAside ? OutboxKeeping.SetAside(account) : std::wstring();
  if (aside.empty()) unreadable_in_place_.insert(account);
  std::wstring text = L"上次关闭时保存的未确认消息和草稿有一部分无法读出";
  text += aside.empty() ? L"，原文件无法另存，留在原处不会被覆盖。" : L"，原文件已另存为：\r\n" + aside;
  notices.push_back({text, ChatBox::kError});
  return content;
}

std::string ChatSession::OutgoingFileBytes(const std::wstring& input, bool name_texts, std::vector<Notice>& notices) {
  const Conversation* boxed = ConversationAt(Conversations, box_conversation_);
  OutboxFileWriting writing = WriteOutboxFile(Outgoing_, boxed ? box_conversation_ : -1, boxed ? boxed->Name : "", input);
  const std::size_t left_out = writing.texts_left_out.size() + writing.inputs_left_out.size();
  if (left_out != 0) {
    std::wstring text = L"未确认的消息和草稿超出了能保存的上限（最早的先不保存），有" + std::to_wstring(left_out) + L"条没有保存";
    if (name_texts) {
      Listing listing;
      ListTexts(listing, writing.texts_left_out);
      ListInputs(listing, writing.inputs_left_out);
      text += L"：" + listing.Done();
    } else {
      text += L"。";
    }
    notices.push_back({text, ChatBox::kError});
  }
  return std::move(writing.bytes);
}

bool ChatSession::WriteOutboxBytes(const std::string& account, const std::string& bytes) {
  if (unreadable_in_place_.contains(account)) {
    // An unreadable file is set aside before anything replaces it; one
    // that went meanwhile needs it no more.
    const bool aside = OutboxKeeping.SetAside && !OutboxKeeping.SetAside(account).empty();
    if (!aside && OutboxKeeping.Read && OutboxKeeping.Read(account)) return false;
    unreadable_in_place_.erase(account);
  }
  return OutboxKeeping.Write ? OutboxKeeping.Write(account, bytes) : bytes.empty();
}

bool ChatSession::RetryUnwritten() {
  std::erase_if(unwritten_outboxes_, [this](const std::pair<std::string, std::string>& entry) {
    return WriteOutboxBytes(entry.first, entry.second);
  });
  return unwritten_outboxes_.empty();
}

ChatSession::KeptOutgoing ChatSession::KeepOutgoing(const std::wstring& input, const std::string& account) {
  KeptOutgoing kept;
  std::vector<Notice> notices;
  const std::wstring typed = held_input_ ? *held_input_ : input;
  const std::string owner = outbox_account_.empty() ? account : outbox_account_;
  if (!owner.empty()) {
    // None read yet this time: what the file holds is kept with this, unshown.
    if (outbox_account_.empty()) {
      OutboxFileContent content = ReadOutgoingFile(owner, notices);
      Outgoing_.Merge(std::move(content.texts), std::move(content.inputs));
    }
    // Kept once already and shown again by this window: they go now, named.
    if (const std::vector<OwnSend> shown_again = Outgoing_.TakeShownAgain(); !shown_again.empty()) {
      Listing listing;
      ListTexts(listing, shown_again);
      notices.push_back({L"下面这些未确认的消息是更早一次关闭聊天窗口时保存的，这次打开已经又显示过，现在不再保留：" +
                             listing.Done(),
                         ChatBox::kInfo});
    }
    kept.written = WriteOutboxBytes(owner, OutgoingFileBytes(typed, true, notices));
  } else {
    kept.written = Outgoing_.Empty() && typed.empty();
  }
  if (!RetryUnwritten()) {
    notices.push_back({L"之前在这个窗口登录过的另一个账号的未确认消息和草稿仍然无法保存。", ChatBox::kError});
  }
  for (const Notice& notice : notices) kept.notice += (kept.notice.empty() ? L"" : L"\r\n\r\n") + notice.text;
  Outgoing_.EndConnection();
  Outgoing_.Clear();
  outbox_account_.clear();
  box_conversation_ = -1;
  held_input_.reset();
  return kept;
}

}  // namespace cb
