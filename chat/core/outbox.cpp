/*
 * Keeps the sends that still wait for an answer, and the input texts of conversations, as two
 * lists changed in place. Sends are appended at the back and searched from the front, so the first
 * match is the oldest one; this order is what pairs a server answer with its send. The connection
 * number stamped by Add decides whether an answer can reach a send: EndConnection sets it to 0 on
 * what stays and moves on to a new number. Merge brings in entries from a file, Rebind ties
 * entries to a rebuilt table by name, and TakeAside then removes what found no conversation.
 */
#include "chat/core/outbox.h"

#include <algorithm>
#include <utility>

namespace cb {
namespace {

bool IsText(const OwnSend& send) { return send.kind == SendKind::kText; }
bool IsShownText(const OwnSend& send) { return IsText(send) && !send.forgotten; }

}  // namespace

std::wstring JoinedLines(const std::wstring& first, const std::wstring& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + L"\r\n" + second;
}

std::uint32_t Outbox::NextKey() {
  // Zero means "no own send"; a wrap skips it and any key still in use.
  do {
    ++next_key_;
  } while (next_key_ == 0 || std::ranges::any_of(sends_, [&](const OwnSend& send) {
             return send.record.OwnSendKey == next_key_;
           }));
  return next_key_;
}

// The key is not given here: the record must already carry one from NextKey, or FindText, Forget
// and SetState cannot reach the text. Only a text gets a send state; an upload is tracked by its
// presence alone.
void Outbox::Add(OwnSend send) {
  send.connection = connection_;
  if (IsText(send)) send.record.SendState = OwnSendState::kAwaited;
  sends_.push_back(std::move(send));
}

// The send state is not looked at, so a text already marked overdue is still confirmed. A
// forgotten one is returned too; the caller tells it by `forgotten` and `forgotten_by`.
std::optional<OwnSend> Outbox::TakeConfirmed(int conversation) {
  const auto found = std::ranges::find_if(sends_, [&](const OwnSend& send) {
    return IsText(send) && send.connection == connection_ && send.conversation == conversation;
  });
  if (found == sends_.end()) return std::nullopt;
  OwnSend confirmed = std::move(*found);
  sends_.erase(found);
  return confirmed;
}

std::optional<OwnSend> Outbox::TakeRefused() {
  auto found = std::ranges::find_if(
      sends_, [&](const OwnSend& send) { return send.kind == SendKind::kUpload && send.connection == connection_; });
  // Texts are tried only when no upload waits. With a text and then an upload in the list, a first
  // refusal takes the upload and a second one the text.
  if (found == sends_.end()) {
    found = std::ranges::find_if(sends_,
                                 [&](const OwnSend& send) { return IsText(send) && send.connection == connection_; });
  }
  if (found == sends_.end()) return std::nullopt;
  OwnSend refused = std::move(*found);
  sends_.erase(found);
  return refused;
}

bool Outbox::TakeUploadAnswer(int conversation) {
  const auto found = std::ranges::find_if(sends_, [&](const OwnSend& send) {
    return send.kind == SendKind::kUpload && send.connection == connection_ && send.conversation == conversation;
  });
  if (found == sends_.end()) return false;
  sends_.erase(found);
  return true;
}

void Outbox::DropOldestUpload() {
  // No connection is compared: EndConnection removes uploads, so one found here went out on the
  // current connection.
  const auto found = std::ranges::find(sends_, SendKind::kUpload, &OwnSend::kind);
  if (found != sends_.end()) sends_.erase(found);
}

// A text sent at tick 0xFFFFF000 and looked at when the tick is 0x00002A98 gives a difference of
// 0x3A98, exactly 15000, and is marked although the count wrapped in between. Marking takes it out
// of kAwaited, so the next call does not report its key again.
std::vector<std::uint32_t> Outbox::MarkOverdue(std::uint32_t tick) {
  std::vector<std::uint32_t> keys;
  for (OwnSend& send : sends_) {
    if (!IsShownText(send) || send.connection != connection_ || send.record.SendState != OwnSendState::kAwaited) {
      continue;
    }
    // Unsigned difference: the tick count wraps after 49 days.
    if (static_cast<std::uint32_t>(tick - send.sent_tick) < kConfirmationWaitMs) continue;
    send.record.SendState = OwnSendState::kMayNotHaveArrived;
    keys.push_back(send.record.OwnSendKey);
  }
  return keys;
}

std::vector<std::uint32_t> Outbox::EndConnection() {
  std::vector<std::uint32_t> keys;
  // Forgotten texts stayed only to take their own answer, and with the connection gone none will
  // come.
  std::erase_if(sends_, [&](const OwnSend& send) { return send.kind == SendKind::kUpload || send.forgotten; });
  for (OwnSend& send : sends_) {
    if (send.connection != connection_) continue;
    send.connection = 0;
    // Already marked by MarkOverdue, which returned its key then; only the connection number had
    // to change.
    if (send.record.SendState == OwnSendState::kMayNotHaveArrived) continue;
    send.record.SendState = OwnSendState::kMayNotHaveArrived;
    keys.push_back(send.record.OwnSendKey);
  }
  ++connection_;
  // Zero is the mark of a send without a connection; were it the current number after a wrap,
  // answers would match texts of ended connections.
  if (connection_ == 0) connection_ = 1;
  return keys;
}

namespace {

// A template so that one search serves both the const and the changing caller. The pointer goes
// straight into the deque and must not be used after a send is erased.
template <class Sends>
auto* FindKeptIn(Sends& sends, std::uint32_t key) {
  const auto found =
      std::ranges::find_if(sends, [&](const OwnSend& send) { return IsShownText(send) && send.record.OwnSendKey == key; });
  return found == sends.end() ? nullptr : &*found;
}

}  // namespace

OwnSend* Outbox::FindKept(std::uint32_t key) { return FindKeptIn(sends_, key); }

const OwnSend* Outbox::FindText(std::uint32_t key) const { return FindKeptIn(sends_, key); }

// Two texts A and B wait in one conversation and A is forgotten: the next confirmation is A's, and
// TakeConfirmed must still find A or it would take B. Hence the flag instead of an erase while the
// connection lasts. A second call for the same key finds nothing, so the first reason stands.
void Outbox::Forget(std::uint32_t key, ForgetReason reason) {
  OwnSend* send = FindKept(key);
  if (!send) return;
  if (send->connection == connection_) {
    send->forgotten = true;
    send->forgotten_by = reason;
  } else {
    std::erase_if(sends_, [&](const OwnSend& kept) { return IsText(kept) && kept.record.OwnSendKey == key; });
  }
}

void Outbox::ForgetConversation(int conversation) {
  // Keys are gathered first because Forget may erase from `sends_`, which would break a loop
  // running over it.
  std::vector<std::uint32_t> keys;
  for (const OwnSend& send : sends_) {
    if (IsShownText(send) && send.conversation == conversation) keys.push_back(send.record.OwnSendKey);
  }
  for (const std::uint32_t key : keys) Forget(key);
}

void Outbox::SetState(std::uint32_t key, OwnSendState state) {
  if (OwnSend* send = FindKept(key)) send->record.SendState = state;
}

std::size_t Outbox::AwaitedCount() const {
  return static_cast<std::size_t>(std::ranges::count_if(sends_, [&](const OwnSend& send) {
    // An upload counts as long as it is in the list, a text only until it is marked overdue.
    return send.connection == connection_ && !send.forgotten &&
           (!IsText(send) || send.record.SendState == OwnSendState::kAwaited);
  }));
}

std::size_t Outbox::MayNotHaveArrivedCount() const {
  return static_cast<std::size_t>(std::ranges::count_if(
      sends_, [](const OwnSend& send) { return IsShownText(send) && send.record.SendState == OwnSendState::kMayNotHaveArrived; }));
}

bool Outbox::Awaiting() const { return AwaitedCount() != 0; }

void Outbox::KeepInput(int conversation, const std::string& name, std::wstring text) {
  const auto found = std::ranges::find(inputs_, conversation, &ConversationInput::conversation);
  if (text.empty()) {
    if (found != inputs_.end()) inputs_.erase(found);
    return;
  }
  if (found != inputs_.end()) {
    found->conversation_name = name;
    found->text = std::move(text);
  } else {
    inputs_.push_back({conversation, name, std::move(text)});
  }
}

std::wstring Outbox::TakeInput(int conversation) {
  const auto found = std::ranges::find(inputs_, conversation, &ConversationInput::conversation);
  if (found == inputs_.end()) return {};
  std::wstring text = std::move(found->text);
  inputs_.erase(found);
  return text;
}

// The returned text "a" and a kept "b" become "a", a line break, "b". The joined string is
// complete before KeepInput overwrites the kept one.
void Outbox::ReturnToInput(int conversation, const std::string& name, const std::wstring& text) {
  const auto found = std::ranges::find(inputs_, conversation, &ConversationInput::conversation);
  KeepInput(conversation, name, JoinedLines(text, found == inputs_.end() ? std::wstring{} : found->text));
}

namespace {

// The index of the conversation named `name`: `index` when it still bears
// it, else the first of that name, else -1.
int Locate(const Conversations& table, int index, const std::string& name) {
  // The index is tried before the search so that equal names do not pull entries together: with
  // the same name at 1 and 3, an entry at 3 stays at 3, while a plain search would move it to 1.
  if (const Conversation* same = ConversationAt(table, index); same && same->Name == name) return index;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Names are filled in before Locate runs, since an entry without one has only its index to go by.
// An entry that ends at -1 keeps its name, so a later call can still find its conversation.
void Outbox::Rebind(const Conversations& table) {
  for (OwnSend& send : sends_) {
    if (send.conversation_name.empty()) {
      if (const Conversation* named = ConversationAt(table, send.conversation)) send.conversation_name = named->Name;
    }
    send.conversation = Locate(table, send.conversation, send.conversation_name);
  }
  std::vector<ConversationInput> inputs = std::move(inputs_);
  // A moved-from vector has no promised content, so it is emptied before the inputs are put back
  // one by one.
  inputs_.clear();
  for (ConversationInput& input : inputs) {
    if (input.conversation_name.empty()) {
      if (const Conversation* named = ConversationAt(table, input.conversation)) input.conversation_name = named->Name;
    }
    const int index = Locate(table, input.conversation, input.conversation_name);
    // Two inputs may meet in one conversation (one kept aside came back).
    const auto found = std::ranges::find(inputs_, index, &ConversationInput::conversation);
    // Inputs at -1 stay separate: they may belong to different conversations that merely share the
    // missing index.
    if (found != inputs_.end() && index >= 0) {
      found->text = JoinedLines(found->text, input.text);
    } else {
      input.conversation = index;
      inputs_.push_back(std::move(input));
    }
  }
}

// Works on the -1 that Rebind sets, so it belongs after it. Uploads and forgotten texts stay even
// at -1, the latter because they may still have an answer to take.
OutboxAside Outbox::TakeAside() {
  OutboxAside aside;
  for (auto it = sends_.begin(); it != sends_.end();) {
    if (IsShownText(*it) && it->conversation < 0) {
      aside.texts.push_back(std::move(*it));
      it = sends_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = inputs_.begin(); it != inputs_.end();) {
    if (it->conversation < 0) {
      aside.inputs.push_back(std::move(*it));
      it = inputs_.erase(it);
    } else {
      ++it;
    }
  }
  return aside;
}

void Outbox::MarkRestoredShown() {
  for (OwnSend& send : sends_) {
    if (!IsShownText(send) || !send.restored) continue;
    send.shown_again = true;
    send.record.LastShowing = true;
  }
}

// Must run before MarkRestoredShown at a login; right after it, this would remove the texts that
// were only just marked for showing.
std::vector<OwnSend> Outbox::TakeShownAgain() {
  std::vector<OwnSend> taken;
  for (auto it = sends_.begin(); it != sends_.end();) {
    if (IsShownText(*it) && it->shown_again) {
      taken.push_back(std::move(*it));
      it = sends_.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

void Outbox::Merge(std::vector<OwnSend> texts, std::vector<ConversationInput> inputs) {
  for (OwnSend& text : texts) {
    text.kind = SendKind::kText;
    // With connection 0 no confirmation or refusal can match the text, and a Forget erases it at
    // once.
    text.connection = 0;
    text.record.OwnSendKey = NextKey();
    text.record.SendState = OwnSendState::kMayNotHaveArrived;
    text.record.MessageId = 0;
    text.forgotten = false;
    text.restored = true;
    text.shown_again = false;
    sends_.push_back(std::move(text));
  }
  for (ConversationInput& input : inputs) {
    if (input.text.empty()) continue;
    const auto found = std::ranges::find_if(inputs_, [&](const ConversationInput& kept) {
      // Index and name must both agree, as an index read from a file may mean another conversation
      // in the present table. Rebind joins those that turn out to be the same.
      return kept.conversation == input.conversation && kept.conversation_name == input.conversation_name;
    });
    if (found != inputs_.end()) {
      found->text = JoinedLines(found->text, input.text);
    } else {
      inputs_.push_back(std::move(input));
    }
  }
}

// The key counter and the connection number run on, so new sends do not start again at keys handed
// out before.
void Outbox::Clear() {
  sends_.clear();
  inputs_.clear();
}

}  // namespace cb
