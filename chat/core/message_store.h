// MessageStore: the chat's local message file "xiaoxi.ls", as bytes. The file
// is the server's message and recall blocks back to back, exactly as they came
// (see message_blocks.h); nothing here reads or writes a file (that is
// message_store_file.h) or touches a window.
//
// Loading reads only the newest pieces: with pieces 0 to L (piece 0 being
// what precedes the first "<qm>"), pieces S to L are walked, S being the
// piece of the 1001st whole block from the end (0 when there are fewer): in
// a store of whole blocks S = max(0, L - 1000), and damaged pieces among the
// newest blocks (a torn write, another program's bytes) do not push older
// messages out. Only whole blocks are loaded; one equal byte for byte to
// the last whole block before it (the same block appended twice in a row, by
// the chat window and by the poll) is skipped, whatever damage lies between.
// When S > 500 the bytes are to be trimmed to pieces S to L; the trimmed
// bytes begin with piece S's "<qm>". (The store file's own reader and trim
// are in message_store_file.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/conversations.h"
#include "chat/core/message_blocks.h"

namespace cb {

// The window holds the newest whole blocks, this many after its first; older
// ones are ignored.
inline constexpr int kStoreWindowPieces = 1000;
// A trim waits until this many older pieces precede the window, so that the
// file is rewritten once every 500 appends at most, not at every login.
inline constexpr int kStoreTrimAfter = 500;

struct StoreLoadResult {
  int LastPiece = 0;   // L
  int FirstPiece = 0;  // S
  int RecordsAppended = 0;
  bool TrimDue = false;        // S > 500
  std::size_t TrimOffset = 0;  // where piece S's "<qm>" starts: the trimmed file is the rest
};

// Appends a record to its conversation for every message block of the window
// (a negative or unknown conversation index is ignored; a message that
// carries the recalled mark gets "(已经撤回)" appended, as when it arrived
// live) and applies every recall block to the records loaded before it.
// `own_admin_level` is the own account's (0 when there is none).
StoreLoadResult LoadMessageStore(std::string_view bytes, Conversations& conversations, std::int32_t own_admin_level);

// Loads pieces[first..] as LoadMessageStore loads its window (each message
// block's Text read already, and moved into its record) and gives the number
// of records appended.
int LoadStorePieces(std::vector<StorePiece>& pieces, std::size_t first, Conversations& conversations,
                    std::int32_t own_admin_level);

// A message block's conversation index: its text's first field.
std::int32_t MessageConversation(std::string_view text);

// What a recall did.
enum class RecallEffect {
  kNone,             // no record had the id, or neither rule applied
  kByAdministrator,  // the record's admin level is below the recaller's (unsigned)
  kBySender,         // the sender recalled it (names equal byte for byte)
};

struct RecallOutcome {
  RecallEffect Effect = RecallEffect::kNone;
  int ConversationIndex = -1;
  int RecordIndex = -1;  // the first record with the id, also when nothing changed
};

// The first record with the recall's message id, searched in conversation
// order and in each in record order, changes: an ordinary own account sees
// the text replaced by "##[撤回]##" (by an administrator) or "##[撤销]##" (by
// the sender); an administrator keeps the text with "(已经被管理员撤回)" or
// "(已经撤回)" appended. Changing a record empties its conversation's cached
// chat page. Shared by the store loader and the live recall handler.
RecallOutcome ApplyRecall(Conversations& conversations, const RecallBlock& recall, std::int32_t own_admin_level);

// The store without the message blocks of conversation `index`: every other
// byte (other conversations, recall blocks, blocks older than the load
// window, damaged pieces) stays as it was.
std::string RemoveConversationBlocks(std::string_view bytes, std::int32_t index);

}  // namespace cb
