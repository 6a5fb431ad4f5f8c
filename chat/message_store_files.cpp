#include "chat/message_store_files.h"

#include "chat/chat_session.h"
#include "chat/chat_state.h"
#include "common/win/file_io.h"
#include "framework/careline/file_helpers.h"

namespace cb {

std::wstring MessageStorePath() {
  const std::wstring folder = ChatState.DataFolder.Get();
  return folder.empty() ? std::wstring() : folder + L"xiaoxi.ls";
}

MessageStoreFile ChatMessageStoreFile() {
  MessageStoreFile file;
  file.ReadAll = [] {
    const std::wstring path = MessageStorePath();
    return path.empty() ? std::string() : LoadFileText(path);
  };
  file.Append = [](std::string_view bytes) {
    const std::wstring path = MessageStorePath();
    return !path.empty() && AppendTextFile(path, bytes, false) == kAppendOk;
  };
  file.Replace = [](std::string_view bytes) {
    const std::wstring path = MessageStorePath();
    if (path.empty()) return false;
    // A rewrite killed before its rename leaves a temporary file behind.
    RemoveLeftoverTemporaries(path);
    return SaveFileBytes(path, bytes) == kSaveOk;
  };
  return file;
}

bool AppendToMessageStore(std::string_view bytes) { return AppendMessageStore(ChatMessageStoreFile(), bytes); }

StoreFileLoad LoadChatMessageStore(Conversations& conversations, std::int32_t own_admin_level) {
  return LoadMessageStoreFile(ChatMessageStoreFile(), conversations, own_admin_level);
}

bool ClearConversationHistory(int index) { return Chat.ClearHistory(index); }

}  // namespace cb
