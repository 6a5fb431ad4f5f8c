/*
 * Loads the newest part of a message store into the conversations and applies recalls to messages.
 * LoadMessageStore splits the bytes into pieces, finds where the window begins and passes it to
 * LoadStorePieces, which goes from oldest to newest because a recall can only find a record
 * appended before it. ApplyRecall works on any loaded conversations, and RemoveConversationBlocks
 * filters store bytes without loading them.
 */
#include "chat/core/message_store.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "chat/core/field_text.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

constexpr std::string_view kRecalledSuffix = "(已经撤回)";
constexpr std::string_view kRecalledByAdminSuffix = "(已经被管理员撤回)";
// NoticeHtml compares a message's whole text with this and the next one, so a change here must be
// made there too.
constexpr std::string_view kRecalledText = "##[撤回]##";
constexpr std::string_view kWithdrawnText = "##[撤销]##";

void LoadMessagePiece(StorePiece& piece, Conversations& conversations, int& appended) {
  // Moves the text out of the piece, so a piece can be loaded only once. A block whose index has
  // no conversation is dropped and not counted.
  std::optional<StoredMessage> message = TakeStorePiece(piece);
  if (!message) return;
  Conversation* conversation = ConversationAt(conversations, message->ConversationIndex);
  if (conversation == nullptr) return;
  if (message->RecalledMark) message->Record.Text += kRecalledSuffix;
  AppendRecord(*conversation, std::move(message->Record));
  ++appended;
}

// Where the window begins: the piece of the 1001st whole block from the
// end (0 when there are fewer). Damaged pieces among the newest blocks do
// not push older blocks out of it.
std::size_t WindowStart(const std::vector<StorePiece>& pieces) {
  // Recall blocks count as well as messages. If kStoreWindowPieces is 1000 and pieces 1 to 1500
  // are whole, piece 500 is returned.
  std::size_t whole = 0;
  for (std::size_t i = pieces.size(); i-- > 0;) {
    if (IsWholeBlock(pieces[i]) && ++whole == static_cast<std::size_t>(kStoreWindowPieces) + 1) return i;
  }
  return 0;
}

// Room in each conversation for the window's records, counted from each
// block's first field, so that appending them moves no record.
void ReserveWindowRecords(const std::vector<StorePiece>& pieces, std::size_t first, Conversations& conversations) {
  std::vector<std::size_t> counts(conversations.size());
  for (std::size_t i = first; i < pieces.size(); ++i) {
    if (pieces[i].BlockSize == 0) continue;
    const std::int32_t index = MessageConversation(pieces[i].Text);
    if (index >= 0 && static_cast<std::size_t>(index) < counts.size()) ++counts[static_cast<std::size_t>(index)];
  }
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (counts[c] != 0) ReserveRecords(conversations[c], counts[c]);
  }
}

}  // namespace

int LoadStorePieces(std::vector<StorePiece>& pieces, std::size_t first, Conversations& conversations,
                    std::int32_t own_admin_level) {
  // Must come before the loop, which empties the texts this counts from.
  ReserveWindowRecords(pieces, first, conversations);
  int appended = 0;
  std::optional<std::string_view> previous;
  for (std::size_t i = first; i < pieces.size(); ++i) {
    // Only a block's own bytes count: a rewrite leaves out what follows them.
    const std::string_view block = WholeBlockBytes(pieces[i]);
    // Only a repeat of the last whole block is skipped, even with damage between the two; A,
    // recall, A loads A twice.
    if (block.empty() || block == previous) continue;
    previous = block;
    if (pieces[i].BlockSize != 0) {
      LoadMessagePiece(pieces[i], conversations, appended);
    } else if (const auto recall = ParseRecallBody(block.substr(kRecallTag.size()))) {
      ApplyRecall(conversations, *recall, own_admin_level);
    }
  }
  return appended;
}

StoreLoadResult LoadMessageStore(std::string_view bytes, Conversations& conversations, std::int32_t own_admin_level) {
  // Only the window's texts are read: the older ones are let go as the walk goes on.
  std::vector<StorePiece> pieces = ReadStoreBlocks(bytes, static_cast<std::size_t>(kStoreWindowPieces) + 1);
  StoreLoadResult result;
  result.LastPiece = static_cast<int>(pieces.size()) - 1;
  result.FirstPiece = static_cast<int>(WindowStart(pieces));
  result.RecordsAppended =
      LoadStorePieces(pieces, static_cast<std::size_t>(result.FirstPiece), conversations, own_admin_level);
  result.TrimDue = result.FirstPiece > kStoreTrimAfter;
  // The offset of the "<qm>" itself, so bytes kept from there on begin with a whole block.
  if (result.TrimDue) result.TrimOffset = pieces[static_cast<std::size_t>(result.FirstPiece)].Offset;
  return result;
}

RecallOutcome ApplyRecall(Conversations& conversations, const RecallBlock& recall, std::int32_t own_admin_level) {
  RecallOutcome outcome;
  for (std::size_t c = 0; c < conversations.size() && outcome.RecordIndex < 0; ++c) {
    const Conversation& conversation = conversations[c];
    // MessageCount may be negative or differ from the number of records; the smaller bound keeps
    // the index valid.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, conversation.MessageCount)),
                                             conversation.Records.size());
    for (std::size_t r = 0; r < count; ++r) {
      if (conversation.Records[r].MessageId != recall.MessageId) continue;
      outcome.ConversationIndex = static_cast<int>(c);
      outcome.RecordIndex = static_cast<int>(r);
      break;
    }
  }
  if (outcome.RecordIndex < 0) return outcome;

  Conversation& conversation = conversations[static_cast<std::size_t>(outcome.ConversationIndex)];
  MessageRecord& record = conversation.Records[static_cast<std::size_t>(outcome.RecordIndex)];
  const bool ordinary = own_admin_level == 0;
  // Level decides before name: a level 5 recall of a level 0 message is an administrator's, while
  // at equal levels the name must match the sender. Ordinary users lose the text; administrators
  // keep it with a suffix.
  if (static_cast<std::uint32_t>(record.AdminLevel) < recall.Level) {
    outcome.Effect = RecallEffect::kByAdministrator;
    if (ordinary) record.Text = kRecalledText;
    else record.Text += kRecalledByAdminSuffix;
  } else if (record.Sender == recall.Name) {
    outcome.Effect = RecallEffect::kBySender;
    if (ordinary) record.Text = kWithdrawnText;
    else record.Text += kRecalledSuffix;
  } else {
    // The position found is returned, but the text and the cached page stay as they were.
    return outcome;
  }
  conversation.CachedPages[0].clear();
  return outcome;
}

std::int32_t MessageConversation(std::string_view text) {
  return FieldInt(text.substr(0, text.find(kFieldSeparator)));
}

std::string RemoveConversationBlocks(std::string_view bytes, std::int32_t index) {
  std::string kept;
  kept.reserve(bytes.size());
  // One block's text at a time; only its first field is read.
  VisitStorePieces(bytes, [&](const StorePiece& piece, std::string_view text) {
    // Eight separators make nine fields. Recall blocks, damaged pieces and messages of other
    // shapes are kept.
    if (piece.BlockSize != 0 && std::count(text.begin(), text.end(), kFieldSeparator) == 8 &&
        MessageConversation(text) == index) {
      return;
    }
    // Piece 0 had no "<qm>" in the input, so none is added.
    if (piece.Marked) kept.append(kChatMagic);
    kept.append(piece.Bytes);
  });
  return kept;
}

}  // namespace cb
