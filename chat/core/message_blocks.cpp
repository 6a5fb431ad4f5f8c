#include "chat/core/message_blocks.h"

#include <utility>

#include "chat/core/field_text.h"
#include "chat/core/users.h"
#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"

namespace cb {
namespace {

constexpr std::size_t kTagSize = 4;

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

std::string InflateMessageStream(std::string_view after_tag, std::size_t& consumed) {
  return UncompressTextPrefix(after_tag.substr(0, kMaxMessageStreamBytes), consumed, kMaxMessageTextBytes);
}

// Where the piece whose tag starts at `start` ends: the next "<qm>" after its
// zlib stream for a message block that inflates, else the next "<qm>" after
// the tag; the end of `bytes` when none follows.
std::size_t PieceEnd(std::string_view bytes, std::size_t start) {
  std::size_t search_from = start;
  if (StartsWith(bytes.substr(start), kMessageTag)) {
    std::size_t consumed = 0;
    InflateMessageStream(bytes.substr(start + kTagSize), consumed);
    if (consumed != 0) search_from = start + kTagSize + consumed;
  }
  const std::size_t next = bytes.find(kBlockMarker, search_from);
  return next == std::string_view::npos ? bytes.size() : next;
}

}  // namespace

std::vector<StorePiece> ReadStoreBlocks(std::string_view bytes) {
  std::vector<StorePiece> pieces;
  std::size_t position = 0;
  if (StartsWith(bytes, kBlockMarker)) {
    pieces.push_back(StorePiece{0, bytes.substr(0, 0), false});
  } else {
    // Piece 0: a first block without its "<qm>" (older trims), or stray bytes.
    position = PieceEnd(bytes, 0);
    pieces.push_back(StorePiece{0, bytes.substr(0, position), false});
  }
  while (position < bytes.size()) {
    const std::size_t start = position + kBlockMarker.size();
    const std::size_t end = PieceEnd(bytes, start);
    pieces.push_back(StorePiece{position, bytes.substr(start, end - start), true});
    position = end;
  }
  return pieces;
}

std::optional<StoredMessage> ParseMessagePiece(std::string_view piece) {
  if (!StartsWith(piece, kMessageTag)) return std::nullopt;
  std::size_t consumed = 0;
  const std::string text = InflateMessageStream(piece.substr(kTagSize), consumed);
  if (consumed == 0) return std::nullopt;
  const std::vector<std::string_view> fields = SplitFields(text, kFieldSeparator);
  if (fields.size() != 9) return std::nullopt;

  StoredMessage message;
  message.ConversationIndex = FieldInt(fields[0]);
  MessageRecord& record = message.Record;
  record.MessageId = FieldUint(fields[5]);
  record.Time = FieldDouble(fields[1]);
  record.Sender = std::string(fields[2]);
  record.Points = FieldInt(fields[4]);
  record.Level = PointsToLevel(record.Points);
  record.AdminLevel = FieldInt(fields[3]);
  record.Text = std::string(fields[6]);
  record.Guest = FieldInt(fields[7]);
  record.ProgramId = FieldInt(fields[8]);
  message.RecalledMark = StartsWith(piece.substr(kTagSize + consumed), kRecalledMark);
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
  block.reserve(kBlockMarker.size() + kTagSize + packed.size());
  block.append(kBlockMarker).append(kMessageTag).append(packed);
  return block;
}

std::optional<RecallBlock> ParseRecallBody(std::string_view body) {
  const std::vector<std::string_view> fields = SplitFields(body, kFieldSeparator);
  if (fields.size() != 3) return std::nullopt;
  return RecallBlock{FieldUint(fields[0]), FieldUint(fields[1]), std::string(fields[2])};
}

}  // namespace cb
