// Conversations and their message records: the in-memory table the chat
// window shows, the message store fills and the message handlers append to.
// Window-free: plain records and free functions; nothing here touches a file,
// a window or a lock (the GUI thread owns the table).
//
// Entry 0 of `Conversations` is the private channel with the service staff,
// entries 1 and up are the user groups in the order of the login payload. The
// index of an entry is the conversation number everywhere (list row, field 0
// of a message block, the conversation field of the commands).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cb {

// What became of an own message the server has not confirmed (OwnSendKey
// non-zero): still awaited, or past its wait or its connection, so it may
// not have arrived.
enum class OwnSendState : std::uint8_t { kAwaited, kMayNotHaveArrived };

// One message. A new record has every number 0 and both texts empty.
struct MessageRecord {
  std::uint32_t MessageId = 0;  // 0: an own message not confirmed yet, or a local notice
  double Time = 0;              // date serial of the sending moment
  std::string Sender;           // account name, UTF-8
  std::int32_t Points = 0;
  std::int32_t Level = 0;       // PointsToLevel(Points), set when the record is made
  std::int32_t AdminLevel = 0;  // 0 for an ordinary user
  std::int32_t Guest = 0;       // non-zero: the sender is a guest
  std::int32_t ProgramId = 0;   // selects the sender's product tag
  std::string Text;             // UTF-8, with the message markup or a "##[...]##" notice
  // Non-zero while an own message awaits its confirmation: the message is
  // found by it (never by its position) and shown with its state.
  std::uint32_t OwnSendKey = 0;
  OwnSendState SendState = OwnSendState::kAwaited;
  // An own message kept from an earlier opening of the window: this opening
  // shows it for the last time.
  bool LastShowing = false;
};

// The tabs of the chat window, each with a cached page.
inline constexpr int kConversationTabCount = 5;

// One conversation. Only Records[0 .. MessageCount - 1] are in use; the array
// grows in steps of 100 and never shrinks, so a record taken back by lowering
// MessageCount is overwritten by the next append.
struct Conversation {
  std::string Name;  // UTF-8, shown as it is
  std::vector<MessageRecord> Records;
  std::int32_t MessageCount = 0;
  std::int32_t UnreadCount = 0;
  std::int32_t Shield = 0;      // non-zero: a group's messages are ignored; entry 0: no sound
  std::int32_t CurrentTab = 0;  // 0 chat, 1 公告, 2 常见问题, 3 相关下载, 4 远程
  std::array<std::string, kConversationTabCount> CachedPages;  // UTF-8 HTML; "" = not cached
};

using Conversations = std::vector<Conversation>;

// Appends `record` as record MessageCount: when that index lies beyond the
// array, the array grows to indices 0 .. MessageCount + 100. Empties cached
// page 0 so that the chat page is built anew. Returns the stored record.
MessageRecord& AppendRecord(Conversation& conversation, MessageRecord record);

// Allocates at once what `more` AppendRecord calls will grow the array to,
// so that a load of many records moves none of them; sizes stay as they are.
void ReserveRecords(Conversation& conversation, std::size_t more);

// Drops the oldest records in use so that at most `keep` stay (the newest),
// moving the others down; returns how many went. An own message awaiting
// its answer (OwnSendKey set) stays all the same: it is counted as one the
// user sees and can act on. Empties cached page 0 when any went.
std::int32_t DropOldestRecords(Conversation& conversation, std::int32_t keep);

// The conversation at `index` (a list selection), or nullptr when the index
// is -1 or any other value outside the table.
Conversation* ConversationAt(Conversations& conversations, int index);
const Conversation* ConversationAt(const Conversations& conversations, int index);

// Drops every record of the conversation (the array keeps its size) and
// empties its cached chat page.
void ClearConversationRecords(Conversation& conversation);

}  // namespace cb
