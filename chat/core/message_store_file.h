// The message store file behind a seam, and the locks that every access to
// it takes. The chat window (GUI thread) and the background poll thread of
// this process, and those of another calcboard on the same data folder, all
// append; a login may trim the file and clearing a conversation rewrites it.
// Each operation holds the data folder's lock (LockFolder) and then
// MessageStoreMutex() from its first read to its write, so no append can land
// between the read and the rewrite and be lost. The folder's lock is waited
// for first and for at most LockWait, holding nothing: a thread that waits
// for another process never keeps this process's own operations waiting.
//
// The window: the newest 1001 whole blocks (message blocks whose stream
// inflates by the message rule, and recall blocks), older ones only while
// the blocks' own bytes stay within KeepBytes (three quarters of CapBytes).
// Stretches that hold no whole block (a torn write, another program's
// bytes, blocks refused by the message rule) are passed over wherever they
// lie: they never push a block out of the window, and a rewrite leaves them
// out. A block goes from the window only when the newer whole blocks alone
// fill KeepBytes.
//
// The file is read from its end in regions, the first ReadBytes long, each
// next one sized for the blocks still wanted at the size of those found (or
// twice the one before while none was), up to twice the largest block; each
// region is walked from its first whole block, so each block kept is
// inflated once, and few that the window leaves out. A message block that a
// region's end cuts is read on past it: when it goes on beyond where the
// newer region began, what was taken for blocks inside its stream is none.
// So a block counts only once the bytes before it that a block holding it
// could take (the longest block's length, or back to the file's start) have
// been read: the reading goes on that far past the window, and a store
// smaller than that is read whole.
// A rewrite writes the window's blocks back to back, oldest first.
//
// - A login loads the window, and rewrites the file when the bytes it does
//   not keep pass half the window's (or the file is past CapBytes), or when
//   it met a message block the message rule refuses (a planted bomb costs
//   one login, not every one).
// - An append that takes the file past CapBytes rewrites it: a rewrite
//   leaves at most KeepBytes, so appends rewrite the file at most once per
//   CapBytes - KeepBytes (8 MiB) appended, however the appended bytes look.
// - A clear rewrites the file without that conversation's blocks, holding
//   one block's text at a time: every other byte of a file within CapBytes,
//   the window's other blocks of a larger one.
//
// A file that cannot be read is never taken for an empty one: nothing is
// loaded and nothing is written. Window-free: the Windows side supplies the
// file operations and the folder's lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/message_store.h"
#include "chat/core/pending_file.h"

namespace cb {

// A login's first read of the store's end: some 700 ordinary messages.
inline constexpr std::size_t kStoreReadBytes = 64u << 10;
// The size past which an append rewrites the store: far below what the
// 32-bit build can hold in one piece.
inline constexpr std::uint64_t kStoreFileCap = 32u << 20;
// The longest the window's thread waits for another process's store.
inline constexpr std::chrono::milliseconds kStoreWindowLockWait{1000};

// Bytes read from the file.
struct StoreRead {
  std::string Bytes;           // the bytes asked for, fewer only at the file's end
  std::uint64_t FileSize = 0;  // the size of the whole file
};

struct MessageStoreFile {
  // At most `max_bytes` bytes from `offset` on, and the file's size
  // (ReadRange(0, 0) gives the size alone); no bytes and size 0 when the
  // file is missing; nothing when it exists but could not be read.
  std::function<std::optional<StoreRead>(std::uint64_t offset, std::size_t max_bytes)> ReadRange;
  // Writes the bytes at the end, creating the file when missing. True on success.
  std::function<bool(std::string_view)> Append;
  // Replaces the whole content in one step (a temporary file and a rename),
  // so a failed write leaves the old file. True on success.
  std::function<bool(std::string_view)> Replace;
  // Takes the lock that every process's store of the same data folder takes,
  // waiting at most `wait`; the holder gives it back. Null when it could not
  // be had: nothing is then written. Without it, only this process's lock is
  // taken.
  std::function<std::shared_ptr<void>(std::chrono::milliseconds wait)> LockFolder;
  // How long an operation waits for the folder's lock: the window's thread
  // waits no longer than this; a thread of its own may wait longer.
  std::chrono::milliseconds LockWait{kStoreWindowLockWait};
  // Removes what a rewrite killed before its rename left behind.
  std::function<void()> RemoveLeftovers;
  // Where appends wait that could not be stored yet; a login stores them first.
  PendingFolder Pending;
  std::size_t ReadBytes = kStoreReadBytes;
  std::uint64_t CapBytes = kStoreFileCap;
};

// What a rewrite keeps at most: three quarters of the cap.
constexpr std::uint64_t KeepBytes(const MessageStoreFile& file) { return file.CapBytes - file.CapBytes / 4; }

// The process-wide lock of the store file.
std::mutex& MessageStoreMutex();

enum class StoreAppend {
  kStored,
  kLockBusy,  // the folder's lock could not be had: nothing was written, try again
  kFailed,    // the bytes could not be written
};

// Appends bytes as they came (a message reply, a recall, a confirmed own
// message, a poll reply), never without both locks; past CapBytes the file
// is then rewritten to its window. Empty bytes write nothing.
StoreAppend TryAppendMessageStore(const MessageStoreFile& file, std::string_view bytes);
// The same; false unless the bytes were stored.
bool AppendMessageStore(const MessageStoreFile& file, std::string_view bytes);

struct StoreFileLoad {
  StoreLoadResult Load;
  std::uint64_t FileSize = 0;
  std::uint64_t KeptBytes = 0;  // the window's own bytes: what a rewrite writes
  bool Partial = false;         // the read stopped short of the file's start
  bool RefusedRead = false;     // the read met a message block the rule refuses
  bool Trimmed = false;         // the file was replaced by the window
};

// Loads the window (see above) and rewrites the file when that is due. An
// empty or unreadable file loads nothing and is left as it is; so is a file
// without a whole block, unless it is past CapBytes: it is then emptied, so
// that the next login does not read it whole again. A failed rewrite keeps
// the loaded records.
StoreFileLoad LoadMessageStoreFile(const MessageStoreFile& file, Conversations& conversations,
                                   std::int32_t own_admin_level);

// Removes the message blocks of conversation `index` from the file (see
// above). True when the file needed no change or was replaced; false when it
// could not be read or replaced (the file is then unchanged).
bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index);

}  // namespace cb
