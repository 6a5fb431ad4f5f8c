// Internal to the chat core tests: message and recall blocks built from a few
// fields, for store files of any shape.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/message_blocks.h"

namespace cb::test {

inline MessageRecord Message(std::uint32_t id, std::string sender, std::string text, std::int32_t admin_level = 0) {
  MessageRecord record;
  record.MessageId = id;
  record.Time = 46366.5 + id / 100000.0;
  record.Sender = std::move(sender);
  record.Points = 1500;
  record.AdminLevel = admin_level;
  record.ProgramId = 40;
  record.Text = std::move(text);
  return record;
}

// "<qm><xi>" + the block of a message with id `id` in conversation `index`.
inline std::string Block(std::int32_t index, std::uint32_t id, std::string text = "hello", std::string sender = "alice",
                         std::int32_t admin_level = 0) {
  return MakeMessageBlock(Message(id, std::move(sender), std::move(text), admin_level), index);
}

// A message block whose zlib stream is stored, not deflated: its compressed
// bytes hold the text as it is, "<qm>" included.
inline std::string StoredBlock(std::int32_t index, std::uint32_t id, std::string_view text) {
  const std::string plain = std::to_string(index) +
                            "\x01"
                            "46366.5\x01"
                            "alice\x01"
                            "0\x01"
                            "1500\x01" +
                            std::to_string(id) + "\x01" + std::string(text) +
                            "\x01"
                            "0\x01"
                            "40";
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), 0);
  packed.resize(size);
  return "<qm><xi>" + packed;
}

// Printable ASCII at random: a text that compresses hardly at all, the same
// for a given seed.
inline std::string RandomText(std::size_t size, std::uint32_t seed = 1) {
  std::mt19937 rng(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>('!' + rng() % 94);
  return text;
}

// A forged block (another sender, another id) with no 0x01 in its bytes, so
// that a text holding it still has nine fields.
inline std::string ForgedBlock() {
  for (std::uint32_t id = 666;; ++id) {
    std::string forged = Block(0, id, "forged", "boss");
    if (forged.find('\x01') == std::string::npos) return forged;
  }
}

// A planted bomb: a block of some 8 KB whose text would unfold to 8 MiB,
// which the message rule refuses.
inline std::string BombBlock(std::uint32_t id) { return Block(0, id, std::string((8u << 20) - 100, 'x')); }

// A block the message rule refuses (2 MiB of text from a few kilobytes)
// whose stream holds `planted` as it is: stored first, then the run.
inline std::string RefusedBlockHolding(std::string_view planted) {
  const std::string head = "0\x01" "46366.5\x01" "mallory\x01" "0\x01" "1500\x01" "99\x01" + std::string(planted);
  const std::string tail = std::string(2u << 20, 'x') + "\x01" "0\x01" "40";
  z_stream stream{};
  deflateInit(&stream, 0);
  std::string packed(deflateBound(&stream, static_cast<uLong>(head.size() + tail.size())) + 64, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(head.data()));
  stream.avail_in = static_cast<uInt>(head.size());
  deflate(&stream, Z_NO_FLUSH);
  deflateParams(&stream, 9, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(tail.data()));
  stream.avail_in = static_cast<uInt>(tail.size());
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return "<qm><xi>" + packed;
}

inline std::string RecallBlockBytes(std::uint32_t level, std::uint32_t id, std::string_view name) {
  return "<qm><ch>" + std::to_string(level) + "\x01" + std::to_string(id) + "\x01" + std::string(name);
}

// The message ids of a conversation's records in use, in order.
inline std::vector<std::uint32_t> Ids(const Conversation& conversation) {
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < conversation.MessageCount; ++i) {
    ids.push_back(conversation.Records[static_cast<std::size_t>(i)].MessageId);
  }
  return ids;
}

}  // namespace cb::test
