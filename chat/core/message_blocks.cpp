#include "chat/core/message_blocks.h"

#include <algorithm>
#include <utility>

#include "chat/core/field_text.h"
#include "chat/core/users.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

constexpr std::size_t kTagSize = 4;

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// An inflater for message blocks: the text limit and the ratio rule.
struct MessageInflater : TextInflater {
  MessageInflater() : TextInflater(kMaxMessageTextBytes) { LimitRatio(kFreeMessageBlockBytes, kMaxMessageInflateRatio); }
};

// The message block whose tag begins `at_tag`, inflated with `inflater`: its text, which views the
// inflater's buffer, and the size of tag, stream and a mark right after it
// (0 when it is none).
struct InflatedBlock {
  std::string_view text;
  std::size_t size = 0;
  bool marked = false;
  bool cut = false;  // the stream went on to the end of the bytes
  // A block the message rule refused whose stream's end is known: the size
  // of tag, stream and mark. What lies in its stream is no block.
  std::size_t refused_size = 0;
};

// Tag, `stream` bytes of stream, and a "<ch>" mark when one follows.
std::size_t WithMark(std::string_view at_tag, std::size_t stream, bool& marked) {
  const std::size_t size = kTagSize + stream;
  marked = StartsWith(at_tag.substr(size), kRecallTag);
  return marked ? size + kRecallTag.size() : size;
}

InflatedBlock InflateMessageBlock(TextInflater& inflater, std::string_view at_tag) {
  InflatedBlock block;
  if (!StartsWith(at_tag, kMessageTag)) return block;
  std::size_t consumed = 0;
  bool marked = false;
  if (!InflateTextPrefix(inflater, at_tag.substr(kTagSize, kMaxMessageStreamBytes), consumed)) {
    // A stream refused while it runs on past the bytes may still end within
    // the bytes that follow them: a reader of a file's part reads it whole.
    block.cut = (inflater.status() == InflateStatus::kNeedMore || inflater.runs_past()) &&
                at_tag.size() - kTagSize <= kMaxMessageStreamBytes;
    if (inflater.status() == InflateStatus::kTooLarge && inflater.refused_stream() != 0) {
      block.refused_size = WithMark(at_tag, static_cast<std::size_t>(inflater.refused_stream()), marked);
    }
    return block;
  }
  if (!MessageTextFits(inflater.text().size(), consumed)) {
    block.refused_size = WithMark(at_tag, consumed, marked);
    return block;
  }
  block.text = inflater.text();
  block.size = WithMark(at_tag, consumed, block.marked);
  return block;
}

// The piece whose tag starts at `start`. It ends at the next "<qm>" after its
// zlib stream for a message block that inflates or that the message rule
// refused by the text its stream holds, else at the next "<qm>" after the
// tag; at the end of `bytes` when none follows. `text` views the inflater's
// buffer.
StorePiece ReadPiece(TextInflater& inflater, std::string_view bytes, std::size_t offset, std::size_t start,
                     bool marked, std::string_view& text) {
  const InflatedBlock block = InflateMessageBlock(inflater, bytes.substr(start));
  const std::size_t next = bytes.find(kChatMagic, start + std::max(block.size, block.refused_size));
  const std::size_t end = next == std::string_view::npos ? bytes.size() : next;
  text = block.text;
  StorePiece piece{offset, bytes.substr(start, end - start), marked, {}, block.size, block.marked, block.cut};
  piece.Refused = block.refused_size != 0;
  return piece;
}

// The record of nine fields, all but its text (field 6).
StoredMessage RecordOf(const std::vector<std::string_view>& fields) {
  StoredMessage message;
  message.ConversationIndex = FieldInt(fields[0]);
  MessageRecord& record = message.Record;
  record.MessageId = FieldUint(fields[5]);
  record.Time = FieldDouble(fields[1]);
  record.Sender = std::string(fields[2]);
  record.Points = FieldInt(fields[4]);
  record.Level = PointsToLevel(record.Points);
  record.AdminLevel = FieldInt(fields[3]);
  record.Guest = FieldInt(fields[7]);
  record.ProgramId = FieldInt(fields[8]);
  return message;
}

}  // namespace

void VisitStorePieces(std::string_view bytes,
                      const std::function<void(const StorePiece& piece, std::string_view text)>& visit) {
  // One zlib state and one output buffer serve every block.
  MessageInflater inflater;
  std::string_view text;
  std::size_t position = 0;
  if (StartsWith(bytes, kChatMagic)) {
    visit(StorePiece{}, {});
  } else {
    // Piece 0: a first block without its "<qm>" (older trims), or stray bytes.
    const StorePiece piece = ReadPiece(inflater, bytes, 0, 0, false, text);
    position = piece.Bytes.size();
    visit(piece, text);
  }
  while (position < bytes.size()) {
    const StorePiece piece = ReadPiece(inflater, bytes, position, position + kChatMagic.size(), true, text);
    position += kChatMagic.size() + piece.Bytes.size();
    visit(piece, text);
  }
}

std::vector<StorePiece> ReadStoreBlocks(std::string_view bytes, std::size_t keep_texts) {
  std::vector<StorePiece> pieces;
  // At most one piece per marker, and piece 0.
  std::size_t markers = 0;
  for (std::size_t at = bytes.find(kChatMagic); at != std::string_view::npos; at = bytes.find(kChatMagic, at + 4)) {
    ++markers;
  }
  pieces.reserve(markers + 1);
  std::size_t held = 0;        // texts kept
  std::size_t release_at = 0;  // no text is kept before this piece
  VisitStorePieces(bytes, [&](const StorePiece& piece, std::string_view text) {
    pieces.push_back(piece);
    if (piece.BlockSize == 0 || keep_texts == 0) return;
    // A kept text is a copy of its own length; older ones go as the walk goes on.
    pieces.back().Text.assign(text);
    if (++held <= keep_texts) return;
    while (pieces[release_at].BlockSize == 0) ++release_at;
    std::string().swap(pieces[release_at++].Text);
    --held;
  });
  return pieces;
}

// The recall block at the start of `piece` (tag included): up to the first
// control byte but a separator; empty when it passes kMaxRecallPieceBytes.
std::string_view RecallBlockBytes(std::string_view piece) {
  if (!StartsWith(piece, kRecallTag)) return {};
  std::size_t end = kRecallTag.size();
  while (end < piece.size() && end <= kMaxRecallPieceBytes &&
         (static_cast<unsigned char>(piece[end]) >= 0x20 || piece[end] == kFieldSeparator)) {
    ++end;
  }
  return end > kMaxRecallPieceBytes ? std::string_view() : piece.substr(0, end);
}

std::string_view WholeBlockBytes(const StorePiece& piece) {
  return piece.BlockSize != 0 ? piece.Bytes.substr(0, piece.BlockSize) : RecallBlockBytes(piece.Bytes);
}

bool IsWholeBlock(const StorePiece& piece) { return !WholeBlockBytes(piece).empty(); }

std::size_t FirstWholeBlock(std::string_view bytes) {
  MessageInflater inflater;
  for (std::size_t at = bytes.find(kChatMagic); at != std::string_view::npos; at = bytes.find(kChatMagic, at + 1)) {
    const std::string_view tagged = bytes.substr(at + kChatMagic.size());
    if (StartsWith(tagged, kRecallTag)) {
      if (!RecallBlockBytes(tagged.substr(0, tagged.find(kChatMagic))).empty()) return at;
    } else if (const InflatedBlock block = InflateMessageBlock(inflater, tagged);
               block.size != 0 || block.cut || block.refused_size != 0) {
      return at;
    }
  }
  return std::string_view::npos;
}

StorePiece ReadMessageBlock(std::string_view at_tag) {
  MessageInflater inflater;
  const InflatedBlock block = InflateMessageBlock(inflater, at_tag);
  StorePiece piece;
  piece.Cut = block.cut;
  if (block.refused_size != 0) {
    piece.Bytes = at_tag.substr(0, block.refused_size);
    piece.Marked = true;
    piece.Refused = true;
  }
  if (block.size == 0) return piece;
  piece.Bytes = at_tag.substr(0, block.size);
  piece.Marked = true;
  piece.Text.assign(block.text);
  piece.BlockSize = block.size;
  piece.RecalledMark = block.marked;
  return piece;
}

std::optional<StoredMessage> ParseMessageText(std::string_view text) {
  const std::vector<std::string_view> fields = SplitFields(text, kFieldSeparator);
  if (fields.size() != 9) return std::nullopt;
  StoredMessage message = RecordOf(fields);
  message.Record.Text = std::string(fields[6]);
  return message;
}

std::optional<StoredMessage> ParseStorePiece(const StorePiece& piece) {
  if (piece.BlockSize == 0) return std::nullopt;
  std::optional<StoredMessage> message = ParseMessageText(piece.Text);
  if (message) message->RecalledMark = piece.RecalledMark;
  return message;
}

std::optional<StoredMessage> TakeStorePiece(StorePiece& piece) {
  if (piece.BlockSize == 0) return std::nullopt;
  const std::vector<std::string_view> fields = SplitFields(piece.Text, kFieldSeparator);
  if (fields.size() != 9) return std::nullopt;
  StoredMessage message = RecordOf(fields);
  message.RecalledMark = piece.RecalledMark;
  const std::size_t start = static_cast<std::size_t>(fields[6].data() - piece.Text.data());
  const std::size_t size = fields[6].size();
  // The text's own buffer becomes the record's: no copy, no allocation.
  std::string& text = message.Record.Text;
  text = std::move(piece.Text);
  text.resize(start + size);
  text.erase(0, start);
  return message;
}

std::optional<StoredMessage> ParseReceivedBlock(std::string_view message) {
  if (!StartsWith(message, kChatMagic)) return std::nullopt;
  return ParseMessagePiece(message.substr(kChatMagic.size()));
}

std::optional<StoredMessage> ParseMessagePiece(std::string_view piece) {
  MessageInflater inflater;
  const InflatedBlock block = InflateMessageBlock(inflater, piece);
  if (block.size == 0) return std::nullopt;
  std::optional<StoredMessage> message = ParseMessageText(block.text);
  if (message) message->RecalledMark = block.marked;
  return message;
}

std::string MakeMessageBlock(const MessageRecord& record, std::int32_t index) {
  const char separator[] = {kFieldSeparator, '\0'};
  std::string text = std::to_string(index);
  for (const std::string& field : {FrameNumberText(record.Time), record.Sender, std::to_string(record.AdminLevel),
                                   std::to_string(record.Points), std::to_string(record.MessageId), record.Text,
                                   std::to_string(record.Guest), std::to_string(record.ProgramId)}) {
    text += separator;
    text += field;
  }
  const std::string packed = CompressText(text);
  if (packed.empty()) return {};
  std::string block;
  block.reserve(kChatMagic.size() + kTagSize + packed.size());
  block.append(kChatMagic).append(kMessageTag).append(packed);
  return block;
}

std::optional<RecallBlock> ParseRecallBody(std::string_view body) {
  const std::vector<std::string_view> fields = SplitFields(body, kFieldSeparator);
  if (fields.size() != 3) return std::nullopt;
  return RecallBlock{FieldUint(fields[0]), FieldUint(fields[1]), std::string(fields[2])};
}

}  // namespace cb
