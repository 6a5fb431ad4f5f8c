// The message store file behind a seam, and the one lock that every access
// to it takes. The chat window (GUI thread) and the background poll thread
// both append; a load may trim the file and clearing a conversation rewrites
// it. Each operation here holds MessageStoreMutex() from its read to its
// write, so no append can land between the read and the rewrite and be lost.
// Window-free: the Windows side supplies the three file operations
// (LoadFileText, AppendTextFile, SaveFileBytes) and takes the same lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/message_store.h"

namespace cb {

struct MessageStoreFile {
  // The whole file; "" when it is missing, empty or unreadable.
  std::function<std::string()> ReadAll;
  // Writes the bytes at the end, creating the file when missing. True on success.
  std::function<bool(std::string_view)> Append;
  // Replaces the whole content in one step (a temporary file and a rename),
  // so a failed write leaves the old file. True on success.
  std::function<bool(std::string_view)> Replace;
};

// The process-wide lock of the store file.
std::mutex& MessageStoreMutex();

// Appends bytes as they came (a message reply, a recall, a confirmed own
// message, a poll reply). Empty bytes write nothing. False when the write failed.
bool AppendMessageStore(const MessageStoreFile& file, std::string_view bytes);

struct StoreFileLoad {
  StoreLoadResult Load;
  bool Trimmed = false;  // the trim was due and the file was replaced
};

// Reads the file and loads it (LoadMessageStore); a due trim replaces the
// file with the pieces just read. An empty file loads nothing. A failed
// trim leaves the file and the loaded records as they are.
StoreFileLoad LoadMessageStoreFile(const MessageStoreFile& file, Conversations& conversations,
                                   std::int32_t own_admin_level);

// Removes the message blocks of conversation `index` from the file and
// keeps every other byte. True when the file needed no change or was
// replaced; false when the replacement failed (the file is then unchanged).
bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index);

}  // namespace cb
