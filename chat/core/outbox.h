// The own messages on their way: the sends awaiting the server's answer
// (texts and uploads, each with its conversation; a text with its record)
// and what the input box holds for each conversation (texts that came back
// and the draft). The session owns one and keeps the conversations' records
// in step with it; nothing here touches a window, a file or the records.
//
// The server answers a text with its confirmation ("<xj>", in the order it
// received the texts of a conversation) or a refusal, an upload with the
// file as a message of its conversation or a refusal. A text whose answer
// does not come in time, or whose connection ended, may or may not have
// arrived: it stays, marked so, until it is confirmed, taken back to be sent
// again, dismissed or its history is cleared. One kept from an earlier
// opening of the window is shown once more and then goes. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "chat/core/conversations.h"

namespace cb {

// How long a text waits for its confirmation before it is shown as one that
// may not have arrived. The server confirms within a second or two; fifteen
// seconds leave room for a slow line without keeping the user guessing.
inline constexpr std::uint32_t kConfirmationWaitMs = 15000;

enum class SendKind : std::uint8_t { kText, kUpload };

// Why a text is no longer shown: with its history, or taken back by the user
// (to send it again, or dismissed). A confirmation that still comes restores
// one the user took back, since the others have it.
enum class ForgetReason : std::uint8_t { kHistoryCleared, kSentAgain, kDismissed };

struct OwnSend {
  SendKind kind = SendKind::kText;
  int conversation = 0;           // -1: its conversation is not in the table
  std::string conversation_name;  // UTF-8: finds the conversation again after a login
  std::uint32_t connection = 0;   // the connection it went out on; 0 for none any more
  std::uint32_t sent_tick = 0;
  MessageRecord record;  // a text's record as sent (OwnSendKey set, SendState current)
  // The text was taken back or its history cleared: it only waits to take
  // its own answer, so that the answer reaches no later text.
  bool forgotten = false;
  ForgetReason forgotten_by = ForgetReason::kHistoryCleared;
  // Read from the file of an earlier opening of the window.
  bool restored = false;
  // Restored and shown at a login of this window: its last showing.
  bool shown_again = false;
};

// What the input box holds for one conversation while another is shown.
struct ConversationInput {
  int conversation = 0;
  std::string conversation_name;
  std::wstring text;
};

// What a login finds without its conversation: entries whose conversation
// is neither at their index nor under their name any more.
struct OutboxAside {
  std::vector<OwnSend> texts;
  std::vector<ConversationInput> inputs;
  bool Empty() const { return texts.empty() && inputs.empty(); }
};


class Outbox {
 public:
  // The connection sends go out on now; a new one begins with EndConnection.
  std::uint32_t Connection() const { return connection_; }
  // A key no other record of this outbox has had.
  std::uint32_t NextKey();

  // A send that went out on the current connection (`send.connection` is set here).
  void Add(OwnSend send);
  // "<xj>" for `conversation`: the oldest text of it sent on the current
  // connection leaves (forgotten or not); none when none awaits a confirmation.
  std::optional<OwnSend> TakeConfirmed(int conversation);
  // A refusal of the current connection: an upload awaiting its answer is
  // the newest send (the chat window takes no input while it goes), and the
  // server refuses it at once while it confirms texts once delivered, so the
  // refusal is the upload's; else the oldest text's. None: nothing awaits one.
  std::optional<OwnSend> TakeRefused();
  // The file of an upload arrived as a message of `conversation`: the
  // oldest upload of it on the current connection leaves. True when one did.
  bool TakeUploadAnswer(int conversation);
  // An upload that gave up waiting (its window said so) leaves.
  void DropOldestUpload();
  // Texts of the current connection older than the wait at `tick` are
  // marked as ones that may not have arrived; their keys, each once.
  std::vector<std::uint32_t> MarkOverdue(std::uint32_t tick);
  // The current connection is over: its uploads leave, its texts may not
  // have arrived (their keys, those newly marked) and no answer of a later
  // connection reaches them.
  std::vector<std::uint32_t> EndConnection();
  // The text with that key, when it is kept and not forgotten.
  const OwnSend* FindText(std::uint32_t key) const;
  // The text with that key is no longer shown or kept (taken back to be
  // sent again or dismissed, or its history cleared); one of the current
  // connection still takes its own answer.
  void Forget(std::uint32_t key, ForgetReason reason = ForgetReason::kHistoryCleared);
  void ForgetConversation(int conversation);
  // Sets the state a text's record shows.
  void SetState(std::uint32_t key, OwnSendState state);

  // Every send kept, forgotten ones too.
  const std::deque<OwnSend>& Sends() const { return sends_; }
  // Texts and uploads awaiting their answer in time, and texts that may not have arrived.
  std::size_t AwaitedCount() const;
  std::size_t MayNotHaveArrivedCount() const;
  // True when some send of the current connection awaits its answer in time.
  bool Awaiting() const;

  // The input text of a conversation that is not shown ("" forgets it).
  void KeepInput(int conversation, const std::string& name, std::wstring text);
  // Takes the kept input text of the conversation ("" when none).
  std::wstring TakeInput(int conversation);
  // A text that came back goes ahead of what the conversation's input holds.
  void ReturnToInput(int conversation, const std::string& name, const std::wstring& text);
  const std::vector<ConversationInput>& Inputs() const { return inputs_; }

  // After a login rebuilt the table: every entry goes to the conversation
  // of its name (the same index when it still bears it), or aside (-1)
  // while none does; entries without a name take the name of their index.
  void Rebind(const Conversations& table);
  // Takes out the texts and inputs a rebind left without a conversation.
  OutboxAside TakeAside();
  // Every restored text is shown at this login: marked as its last showing.
  void MarkRestoredShown();
  // Takes out the restored texts that had their last showing.
  std::vector<OwnSend> TakeShownAgain();
  // Adds what another window's life left (a read file): texts that may not
  // have arrived get fresh keys and are marked restored, inputs join those
  // already kept.
  void Merge(std::vector<OwnSend> texts, std::vector<ConversationInput> inputs);
  // Everything goes: the outbox belongs to another account now.
  void Clear();
  bool Empty() const { return sends_.empty() && inputs_.empty(); }

 private:
  OwnSend* FindKept(std::uint32_t key);

  std::deque<OwnSend> sends_;
  std::vector<ConversationInput> inputs_;
  std::uint32_t connection_ = 1;
  std::uint32_t next_key_ = 0;
};

// `first` then `second`, a line apart when both have text.
std::wstring JoinedLines(const std::wstring& first, const std::wstring& second);

}  // namespace cb
