// Where the message store's pending appends are kept
// (chat/core/pending_appends.h): one file per writer, held while it writes.
// The seam alone; the Windows side keeps them beside the store, tests in
// memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// One file of pending appends, open and held by whoever has it.
class PendingFile {
 public:
  virtual ~PendingFile() = default;
  // Writes at the end. False when not all of it was written.
  virtual bool Append(std::string_view bytes) = 0;
  // Writes over the bytes at `offset` (within the file).
  virtual bool WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Cuts the file to `size` bytes.
  virtual bool Truncate(std::uint64_t size) = 0;
  // The whole file; nothing when it could not be read.
  virtual std::optional<std::string> ReadAll() = 0;
  // Removes the file once it is let go.
  virtual bool Remove() = 0;
};

// Who keeps pending appends: the chat window ("chat") or the background
// poll ("poll"), whose stored files count as new messages.
enum class PendingKind { kChat, kPoll };

struct PendingFolder {
  // A new file of this process, held until it is let go; null when none
  // could be made.
  std::function<std::unique_ptr<PendingFile>(PendingKind kind)> Create;
  // Every file of that kind (null: of any kind) that nobody holds, now held.
  std::function<std::vector<std::unique_ptr<PendingFile>>(std::optional<PendingKind> kind)> TakeAll;
};

}  // namespace cb
