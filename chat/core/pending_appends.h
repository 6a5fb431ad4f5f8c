// Appends to the message store that are not stored yet, kept in files
// beside it: whatever reached the client is on disk before it is shown, so
// that neither a close, nor a kill, nor a store lock that another process
// holds loses it. Each writer (the window's store queue, the reads a close
// leaves behind, a poll reply that could not be stored) has a file of its
// own, held while it writes: no lock is needed to write one. The next login
// (and the next poll, for its own files) takes every file that nobody holds,
// appends what it keeps to the store and removes it.
//
// A file: the line "CarelinePending " + 16 hex digits + CR LF, then store
// bytes as they came, back to back. The number counts the bytes after the
// line that are already in the store; the rest is still to be stored. A
// file that does not begin with the line is no such file: it is removed
// unread. Window-free: the Windows side supplies the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/message_store_file.h"
#include "chat/core/pending_file.h"

namespace cb {

inline constexpr std::string_view kPendingMagic = "CarelinePending ";
inline constexpr std::size_t kPendingHeadBytes = kPendingMagic.size() + 16 + 2;

// The line that begins a file whose first `stored` bytes are in the store.
std::string PendingHead(std::uint64_t stored);
// The bytes of a file still to be stored; nothing when it is no such file.
std::optional<std::string_view> UnstoredBytes(std::string_view file);

// A writer's own file: store bytes are added before they are handed on,
// and marked once they are in the store. Not thread-safe: its owner locks.
class PendingJournal {
 public:
  // Null `file`: nothing is kept (every call succeeds but keeps nothing).
  explicit PendingJournal(std::unique_ptr<PendingFile> file);
  // Removes the file when all it kept is stored; else it stays for a login.
  ~PendingJournal();
  PendingJournal(const PendingJournal&) = delete;
  PendingJournal& operator=(const PendingJournal&) = delete;
  bool Keeping() const { return file_ != nullptr && healthy_; }
  // False when the bytes could not be kept.
  bool Add(std::string_view bytes);
  // The next `count` bytes added are in the store now.
  void MarkStored(std::uint64_t count);
  // Writes the file again with only `waiting` still to be stored.
  void Rewrite(const std::vector<std::string>& waiting);
  // The bytes added and not yet stored, as the file holds them.
  std::optional<std::string> Unstored() const;

 private:
  std::unique_ptr<PendingFile> file_;
  std::uint64_t stored_ = 0;   // bytes after the head already in the store
  std::uint64_t written_ = 0;  // bytes after the head
  bool healthy_ = true;
};

// What taking the pending files stored.
struct PendingTaken {
  std::string Stored;      // the bytes now in the store, in the files' order
  std::string Unstored;    // the bytes of the files left, in their order
  std::size_t Files = 0;   // files taken and removed
  std::size_t Left = 0;    // files kept for later (the store could not take them)
};

// Takes the files of `kind` (every kind when none) that nobody holds,
// appends what each still keeps to the store and removes it. Once the
// store cannot take one, it and every later one stay for the next time, in
// their order (the store's lock is waited for once).
PendingTaken StorePendingAppends(const MessageStoreFile& store, const PendingFolder& folder,
                                 std::optional<PendingKind> kind);

// Keeps bytes that could not be stored in a file of their own; false when
// they could not be kept either.
bool KeepPendingAppend(const PendingFolder& folder, PendingKind kind, std::string_view bytes);

}  // namespace cb
