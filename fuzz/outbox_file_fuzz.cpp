// The outbox file from a hostile disk: whatever the bytes, the reader stays
// within its limits, and what it took, written again and read back, is taken
// with every message unchanged, but for those the writer names as left out.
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
  const cb::OutboxFileWriting writing = cb::WriteOutboxFile(outbox, -1, "", L"");
  if (writing.bytes.size() > cb::kOutboxFileMaxBytes) __builtin_trap();
  const cb::OutboxFileContent again = cb::ReadOutboxFile(writing.bytes);
  if (again.skipped != 0) __builtin_trap();
  // The file's texts fit one by one: the oldest are the ones left out, the
  // rest come back in order.
  const std::size_t left_out = writing.texts_left_out.size();
  if (again.texts.size() + left_out != texts) __builtin_trap();
  for (std::size_t i = 0; i < left_out; ++i) {
    if (writing.texts_left_out[i].record.Text != messages[i]) __builtin_trap();
  }
  for (std::size_t i = 0; i < again.texts.size(); ++i) {
    if (again.texts[i].record.Text != messages[left_out + i]) __builtin_trap();
  }
  // Inputs of one conversation and name join into one.
  if (again.inputs.size() > inputs) __builtin_trap();
  return 0;
}
