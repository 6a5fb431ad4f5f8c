#include "chat/core/closing_reads.h"

#include <utility>
#include <vector>

#include "chat/core/message_blocks.h"

namespace cb {

ClosingReads::ClosingReads(std::unique_ptr<ServerStreamSplitter> splitter, AwaitedPayloads awaited,
                           MessageStoreFile store, std::unique_ptr<PendingFile> file)
    : awaited_(std::move(awaited)),
      splitter_(std::move(splitter)),
      store_(std::move(store)),
      journal_(std::move(file)) {
  splitter_->SetAwaited(&awaited_);
}

void ClosingReads::Feed(std::string_view read) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ServerMessage> messages;
  splitter_->Feed(read, messages);
  Keep(messages);
}

void ClosingReads::Take(const ServerMessage& message) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Keep({message});
}

std::size_t ClosingReads::Messages() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

bool ClosingReads::Finish() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ServerMessage> messages;
  splitter_->Flush(messages);
  Keep(messages);
  // What the window handled before its close and its queue had not stored
  // came first, and goes first; while it cannot, these wait behind it.
  if (StorePendingAppends(store_, store_.Pending, PendingKind::kChat).Left != 0) return bytes_.empty();
  if (bytes_.empty()) return true;
  if (TryAppendMessageStore(store_, bytes_) != StoreAppend::kStored) return false;
  journal_.MarkStored(bytes_.size());
  bytes_.clear();
  return true;
}

void ClosingReads::Keep(const std::vector<ServerMessage>& messages) {
  // What the open window would store, by the same rules.
  for (const ServerMessage& message : messages) {
    const bool block = message.tag == ServerTag::kMessages && ParseReceivedBlock(message.bytes);
    if (!block && message.tag != ServerTag::kMessageRecalled) continue;
    messages_ += block ? 1 : 0;
    journal_.Add(message.bytes);
    bytes_ += message.bytes;
  }
}

}  // namespace cb
