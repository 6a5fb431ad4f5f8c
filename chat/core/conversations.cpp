/*
 * Keeps message records in an array that may be longer than the count in use, so the count, not
 * the array size, marks the end. Appending, trimming and clearing empty cached page 0 when they
 * change the records. A reference returned by an append holds only until the array next grows.
 */
#include "chat/core/conversations.h"

#include <algorithm>
#include <utility>

namespace cb {

MessageRecord& AppendRecord(Conversation& conversation, MessageRecord record) {
  if (conversation.MessageCount < 0) conversation.MessageCount = 0;
  const auto n = static_cast<std::size_t>(conversation.MessageCount);
  // An empty array grows to 101 slots, and the append at index 101 takes it to 202.
  if (n >= conversation.Records.size()) conversation.Records.resize(n + 101);
  conversation.Records[n] = std::move(record);
  conversation.MessageCount += 1;
  conversation.CachedPages[0].clear();
  return conversation.Records[n];
}

void ReserveRecords(Conversation& conversation, std::size_t more) {
  const auto n = static_cast<std::size_t>(std::max(0, conversation.MessageCount));
  const std::size_t size = conversation.Records.size();
  if (n + more <= size) return;
  // AppendRecord grows the array by 101 at the first index past its end.
  const std::size_t from = std::max(n, size);
  // For 150 records into an empty array this reserves 202, the size two growth steps reach;
  // reserving just 150 would still reallocate at the second step.
  conversation.Records.reserve(from + (n + more - from + 100) / 101 * 101);
}

std::int32_t DropOldestRecords(Conversation& conversation, std::int32_t keep) {
  const std::int32_t excess = conversation.MessageCount - std::max(0, keep);
  if (excess <= 0) return 0;
  const auto begin = conversation.Records.begin(), end = begin + conversation.MessageCount;
  std::int32_t dropped = 0;
  auto kept = begin;
  for (auto record = begin; record != end; ++record) {
    // Skipped records do not count as dropped: with keep 2 and an awaited record first of four,
    // the second and third go. More than `keep` stay when too many are awaited.
    if (dropped < excess && record->OwnSendKey == 0) {
      ++dropped;
    } else {
      // Avoids moving a record onto itself, which could lose its texts.
      if (kept != record) *kept = std::move(*record);
      ++kept;
    }
  }
  if (dropped == 0) return 0;
  conversation.MessageCount -= dropped;
  conversation.CachedPages[0].clear();
  return dropped;
}

Conversation* ConversationAt(Conversations& conversations, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= conversations.size()) return nullptr;
  return &conversations[static_cast<std::size_t>(index)];
}

const Conversation* ConversationAt(const Conversations& conversations, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= conversations.size()) return nullptr;
  return &conversations[static_cast<std::size_t>(index)];
}

void ClearConversationRecords(Conversation& conversation) {
  conversation.MessageCount = 0;
  conversation.CachedPages[0].clear();
}

}  // namespace cb
