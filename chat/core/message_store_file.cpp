#include "chat/core/message_store_file.h"

namespace cb {

std::mutex& MessageStoreMutex() {
  static std::mutex mutex;
  return mutex;
}

bool AppendMessageStore(const MessageStoreFile& file, std::string_view bytes) {
  if (bytes.empty()) return true;
  if (!file.Append) return false;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  return file.Append(bytes);
}

StoreFileLoad LoadMessageStoreFile(const MessageStoreFile& file, Conversations& conversations,
                                   std::int32_t own_admin_level) {
  StoreFileLoad result;
  if (!file.ReadAll) return result;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  const std::string bytes = file.ReadAll();
  if (bytes.empty()) return result;
  result.Load = LoadMessageStore(bytes, conversations, own_admin_level);
  if (result.Load.TrimDue && file.Replace) {
    result.Trimmed = file.Replace(std::string_view(bytes).substr(result.Load.TrimOffset));
  }
  return result;
}

bool ClearConversationInStore(const MessageStoreFile& file, std::int32_t index) {
  if (!file.ReadAll || !file.Replace) return false;
  const std::lock_guard<std::mutex> lock(MessageStoreMutex());
  const std::string bytes = file.ReadAll();
  const std::string kept = RemoveConversationBlocks(bytes, index);
  if (kept == bytes) return true;
  return file.Replace(kept);
}

}  // namespace cb
