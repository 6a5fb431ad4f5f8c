// The outbox file from a hostile disk: whatever the bytes, the reader stays
// within its limits, and what it took, written again and read back, is taken
// with every message unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/core/outbox_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cb::OutboxFileContent read = cb::ReadOutboxFile(bytes);
  if (read.texts.size() + read.inputs.size() > cb::kOutboxFileMaxEntries) __builtin_trap();
  if (!read.recognised && (!read.texts.empty() || !read.inputs.empty())) __builtin_trap();
  for (const cb::OwnSend& text : read.texts) {
    if (text.record.Text.empty() || text.record.Text.size() > cb::kOutboxTextMaxBytes) __builtin_trap();
    if (text.conversation_name.size() > cb::kOutboxNameMaxBytes || text.conversation < -1) __builtin_trap();
  }
  const std::size_t texts = read.texts.size(), inputs = read.inputs.size();
  std::vector<std::string> messages;
  for (const cb::OwnSend& text : read.texts) messages.push_back(text.record.Text);

  cb::Outbox outbox;
  outbox.Merge(std::move(read.texts), std::move(read.inputs));
  const cb::OutboxFileContent again = cb::ReadOutboxFile(cb::WriteOutboxFile(outbox, -1, "", L""));
  if (again.texts.size() != texts) __builtin_trap();
  for (std::size_t i = 0; i < texts; ++i) {
    if (again.texts[i].record.Text != messages[i]) __builtin_trap();
  }
  // Inputs of one conversation and name join into one.
  if (again.inputs.size() > inputs) __builtin_trap();
  return 0;
}
