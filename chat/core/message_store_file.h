// The message store file behind a seam, and the one lock that every access
// to it takes. The chat window (GUI thread) and the background poll thread
// both append; a load may trim the file and clearing a conversation rewrites
// it. Each operation here holds MessageStoreMutex() from its read to its
// write, so no append can land between the read and the rewrite and be lost.
//
// The file is never read whole when it is large: a login reads its end,
// ReadBytes first (the newest blocks, far more than the 1001 a login keeps
// when messages are short), and reads further back, twice as much at a time
// up to CapBytes, while what it read holds neither the whole file nor the
// 1001 newest pieces after its first whole block (a torn or foreign tail,
// large blocks). It rewrites the file only when those pieces lie whole in
// what it read; an append that takes the file past CapBytes trims it the
// same way. Nothing that a login could still load is ever dropped. A file
// that cannot be read is never taken for an empty one: nothing is loaded and
// nothing is written.
// Window-free: the Windows side supplies the three file operations and takes
// the same lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/message_store.h"

namespace cb {

// A login's first read of the store's end; the 1001 newest blocks of
// ordinary messages take well under 1 MiB.
inline constexpr std::size_t kStoreReadBytes = 8u << 20;
// The most any read of the store takes, and the size past which an append
// trims it: far below what the 32-bit build can read in one piece.
inline constexpr std::uint64_t kStoreFileCap = 32u << 20;

// The end of the file.
struct StoreTail {
  std::string Bytes;           // its last bytes, at most as many as asked for
  std::uint64_t FileSize = 0;  // the size of the whole file
};

struct MessageStoreFile {
  // The last `max_bytes` bytes and the file's size (ReadTail(0) gives the
  // size alone); an empty tail of size 0 when the file is missing; nothing
  // when it exists but could not be read.
  std::function<std::optional<StoreTail>(std::size_t max_bytes)> ReadTail;
  // Writes the bytes at the end, creating the file when missing. True on success.
  std::function<bool(std::string_view)> Append;
  // Replaces the whole content in one step (a temporary file and a rename),
  // so a failed write leaves the old file. True on success.
  std::function<bool(std::string_view)> Replace;
  std::size_t ReadBytes = kStoreReadBytes;
  std::uint64_t CapBytes = kStoreFileCap;
};

// The process-wide lock of the store file.
std::mutex& MessageStoreMutex();

// Appends bytes as they came (a message reply, a recall, a confirmed own
// message, a poll reply). When the file has passed CapBytes it is then
// trimmed to its 1001 newest pieces, or, when those reach back beyond
// CapBytes, to every whole block within its last CapBytes. Empty bytes
// write nothing. False when the append failed.
bool AppendMessageStore(const MessageStoreFile& file, std::string_view bytes);

struct StoreFileLoad {
  StoreLoadResult Load;
  bool Partial = false;  // the file was larger than the part read
  bool WindowComplete = false;  // the pieces loaded lie whole in what was read
  bool Trimmed = false;  // the file was replaced by the pieces just read
};

// Reads the file's end and loads it (LoadMessageStore). When the pieces
// loaded lie whole in what was read, the file is replaced by them if the trim
// is due or the file was larger than the part read; otherwise it is left as
// it is. An empty or unreadable file loads nothing and is left as it is; so
// is a failed trim, which keeps the loaded records.
StoreFileLoad LoadMessageStoreFile(const MessageStoreFile& file, Conversations& conversations,
                                   std::int32_t own_admin_level);

// Removes the message blocks of conversation `index` from the file and
// keeps every other byte (of a file past CapBytes, of its newest CapBytes).
// True when the file needed no change or was replaced; false when it could
// not be read or replaced (the file is then unchanged).
bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index);

}  // namespace cb
