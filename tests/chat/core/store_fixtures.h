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
