// The message store's blocks, which are also the server's message format (the
// "<xi>" reply and the background poll's reply carry exactly these blocks).
//
// Message block: "<qm><xi>" + CompressText of nine fields joined by 0x01:
//   0 conversation index   3 admin level   6 text (UTF-8, any byte but 0x01)
//   1 time ("%.16g")       4 points        7 guest flag
//   2 sender (UTF-8)       5 message id    8 program id
// optionally followed by "<ch>", the server's mark of a message recalled
// before it was delivered.
// Recall block: "<qm><ch>" + level 0x01 message id 0x01 name (UTF-8), plain.
//
// Blocks follow each other without any separator. A block is NOT cut at every
// "<qm>": compressed bytes may hold those four bytes by chance. A message
// block ends where its zlib stream ends (plus an optional "<ch>"), and so
// does one the message rule refuses once its stream's end is known; only a
// block whose stream is damaged, a recall block or an unknown tag ends at
// the next "<qm>". Everything here is window-free and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/conversations.h"
#include "chat/core/server_message.h"  // kChatMagic, kMessageTag, kRecallTag
#include "chat/core/server_stream.h"   // kMaxServerMessageBytes
#include "common/core/compressed_text.h"

namespace cb {

// What a message block may hold: one rule for the live path and the store,
// so that every message shown when it came is loaded again at the next login
// and a block the store would refuse is not shown live either. Its text is
// at most what the connection inflates, its zlib stream no longer than
// compressing the longest text makes it (a longer one is padded: the store's
// reader, which looks this far back for the start of a block, could not tell
// it from the blocks planted in it). A text of up to 64 KiB is taken
// whatever its ratio (a line of one repeated character, a table of rows);
// a longer one must come from at least a tenth as many compressed bytes. As
// it inflates, it is looked at every 68 KiB of inflated block; the first
// time it is more than ten times the bytes taken, its stream is measured
// without inflating it (where it ends, what text it holds): a small block
// that would unfold into a large text is refused there, after 136 KiB of
// inflating, wherever the next block or the end of what was read lies; a
// text whose start compresses far better than the rest is judged as a whole.
inline constexpr std::size_t kMaxMessageTextBytes = kUncompressLimit;
inline constexpr std::size_t kMaxMessageStreamBytes = kMaxMessageTextBytes + (60u << 10);
// Tag, the longest stream and a "<ch>" mark.
inline constexpr std::size_t kMaxMessageBlockBytes = 4 + kMaxMessageStreamBytes + 4;
static_assert(kMaxMessageStreamBytes <= kMaxServerMessageBytes - kServerHeadSize);
inline constexpr std::size_t kFreeMessageTextBytes = 64u << 10;
// The inflated block: that text and room for the eight other fields
// (numbers and a user name).
inline constexpr std::size_t kFreeMessageBlockBytes = kFreeMessageTextBytes + (4u << 10);
inline constexpr std::size_t kMaxMessageInflateRatio = 10;
// A recall block holds a level, an id and a user name: a longer piece that
// begins like one is damage, not a recall.
inline constexpr std::size_t kMaxRecallPieceBytes = 4096;

// True when a block's inflated text (all nine fields) of `text_bytes`,
// inflated from `stream_bytes` of zlib stream, keeps the rule above.
constexpr bool MessageTextFits(std::size_t text_bytes, std::size_t stream_bytes) {
  return text_bytes <= kMaxMessageTextBytes &&
         (text_bytes <= kFreeMessageBlockBytes ||
          std::uint64_t{text_bytes} <= std::uint64_t{kMaxMessageInflateRatio} * stream_bytes);
}

// One piece of a store file or of a message reply: the bytes between two
// block starts, without the leading "<qm>". Piece 0 is what precedes the
// first "<qm>": empty in a file that begins with one, the first block itself
// in a file written by an older trim that dropped its "<qm>".
struct StorePiece {
  std::size_t Offset = 0;  // where the piece's "<qm>" starts (piece 0: 0)
  std::string_view Bytes;  // tag and payload, and anything up to the next block
  bool Marked = false;     // false for piece 0 only
  // A message block whose stream inflated: its text, and the length of tag,
  // stream and a "<ch>" mark right after it (what follows up to the next
  // block is no part of it). Otherwise Text is empty and BlockSize 0.
  std::string Text;
  std::size_t BlockSize = 0;
  bool RecalledMark = false;  // the block ends with the mark
  // A message tag whose stream ran on to the end of the bytes without
  // ending: in bytes cut from a file, a block that may go on past them.
  bool Cut = false;
  // A message block the message rule refused (a text too large for its
  // stream), whose stream's end is known: the piece runs on past it, so
  // nothing planted in that stream is taken for a block.
  bool Refused = false;
};

// Walks the pieces of `bytes` in order (never fewer than one), each message
// block inflated once: `visit` gets each piece, its Text empty, and the
// block's text, which lives only during the call.
void VisitStorePieces(std::string_view bytes,
                      const std::function<void(const StorePiece& piece, std::string_view text)>& visit);

// Splits bytes into pieces (never fewer than one). Each message block is
// inflated once, to find its end; the newest `keep_texts` message blocks keep
// their text (older ones are released as the walk goes on). `Bytes` views
// `bytes`.
std::vector<StorePiece> ReadStoreBlocks(std::string_view bytes, std::size_t keep_texts = SIZE_MAX);

// A whole block's own bytes, without its "<qm>": a message block's tag,
// stream and mark; a recall block's tag and fields, which end at the next
// "<qm>" or at the first control byte but their separators (a name holds
// none), at most kMaxRecallPieceBytes. Empty for a piece that is neither
// (damage, junk, an unknown tag): it holds no message. What follows a
// block's own bytes up to the next "<qm>" is no part of it.
std::string_view WholeBlockBytes(const StorePiece& piece);
bool IsWholeBlock(const StorePiece& piece);

// Where the first block may begin in bytes cut at an arbitrary place (the
// tail of a large store): the first "<qm><xi>" whose stream inflates, or
// runs on to the end of `bytes` (a block that may go on past them), or is
// refused with its end known (what its stream holds is no block), or
// "<qm><ch>"; npos when there is none. A "<qm>" inside compressed bytes is
// passed over. A message block's stream is looked at only within `bytes`.
std::size_t FirstWholeBlock(std::string_view bytes);

// The message block whose tag begins `at_tag`, read on its own: a piece
// whose Bytes are its own bytes (tag, stream, a mark right after it) and
// Text its text; BlockSize 0 when it is none. A block the message rule
// refuses with its stream's end known is Refused, its Bytes those; one whose
// stream runs on past `at_tag` is Cut.
StorePiece ReadMessageBlock(std::string_view at_tag);

// A message block, decoded.
struct StoredMessage {
  std::int32_t ConversationIndex = 0;
  MessageRecord Record;       // Level already computed from the points
  bool RecalledMark = false;  // "<ch>" followed the zlib stream
};

// Decodes a piece that begins with "<xi>". Empty when the tag differs, the
// stream does not inflate within the bounds above, or the text does not have
// exactly nine fields.
std::optional<StoredMessage> ParseMessagePiece(std::string_view piece);

// Decodes a "<qm><xi>" message the connection received whole (its block and a
// "<ch>" mark right after it) by the store's rule: what this shows is what
// the store loads from the same bytes.
std::optional<StoredMessage> ParseReceivedBlock(std::string_view message);

// Decodes a message block's inflated text (a piece's Text, or the payload the
// stream splitter inflated); RecalledMark is left false. Empty unless the text
// has exactly nine fields.
std::optional<StoredMessage> ParseMessageText(std::string_view text);
// The same for a piece already read: its text, and its mark.
std::optional<StoredMessage> ParseStorePiece(const StorePiece& piece);
// ParseStorePiece that moves the piece's Text into the record's text (the
// piece's Text is left empty, its other members as they were).
std::optional<StoredMessage> TakeStorePiece(StorePiece& piece);

// "<qm><xi>" + CompressText of the nine fields of `record` with `index` as
// field 0 (what the confirmation of an own message appends). "" only when
// compression fails.
std::string MakeMessageBlock(const MessageRecord& record, std::int32_t index);

// A recall block, decoded.
struct RecallBlock {
  std::uint32_t Level = 0;  // admin level of whoever recalled the message
  std::uint32_t MessageId = 0;
  std::string Name;  // UTF-8
};

// Decodes the body of a recall (the bytes after "<qm><ch>", the "<ch>"
// server message's body as well). Empty unless it has exactly three fields.
std::optional<RecallBlock> ParseRecallBody(std::string_view body);

}  // namespace cb
