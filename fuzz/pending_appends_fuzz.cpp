// A pending-appends file from a hostile disk, and a journal driven by the
// input: the reader returns only bytes of the file after its head, and a
// journal's file always reads back as exactly what was added and not marked
// stored.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chat/core/pending_appends.h"

namespace {

class StringFile final : public cb::PendingFile {
 public:
  explicit StringFile(std::string& bytes) : bytes_(bytes) {}
  bool Append(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    if (offset + bytes.size() > bytes_.size()) bytes_.resize(static_cast<std::size_t>(offset) + bytes.size());
    bytes_.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    return true;
  }
  bool Truncate(std::uint64_t size) override {
    bytes_.resize(static_cast<std::size_t>(size));
    return true;
  }
  std::optional<std::string> ReadAll() override { return bytes_; }
  bool Remove() override { return true; }

 private:
  std::string& bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const std::optional<std::string_view> unstored = cb::UnstoredBytes(input)) {
    if (input.size() < cb::kPendingHeadBytes || unstored->size() > input.size() - cb::kPendingHeadBytes) {
      __builtin_trap();
    }
    if (!unstored->empty() && unstored->data() + unstored->size() != input.data() + input.size()) __builtin_trap();
  }

  // Each input byte: add the next few bytes of the input, or mark some stored.
  std::string file;
  std::string expected;
  {
    cb::PendingJournal journal(std::make_unique<StringFile>(file));
    std::size_t at = 0;
    while (at < input.size()) {
      const auto op = static_cast<unsigned char>(input[at++]);
      const std::size_t count = std::min<std::size_t>(op % 16, input.size() - at);
      if (op & 0x80) {
        const std::size_t stored = std::min(count, expected.size());
        journal.MarkStored(stored);
        expected.erase(0, stored);
      } else {
        journal.Add(input.substr(at, count));
        expected.append(input.substr(at, count));
        at += count;
      }
      const std::optional<std::string_view> unstored = cb::UnstoredBytes(file);
      if (!unstored || *unstored != expected) __builtin_trap();
    }
  }
  return 0;
}
