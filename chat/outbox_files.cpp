#include "chat/outbox_files.h"

#include <windows.h>

#include "chat/chat_prompts.h"
#include "chat/chat_state.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "framework/careline/file_helpers.h"

namespace cb {
namespace {

std::optional<std::string> ReadOutbox(const std::string& account) {
  const std::wstring path = OutboxFilePath(account);
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  // Larger than any file this program writes: read as one that is not this format.
  if (GetFileSize64(path) > kOutboxFileMaxBytes) return std::string("?");
  ByteArray bytes;
  FileReadStatus status = FileReadStatus::Absent;
  LoadFileBytes(path, bytes, &status);
  if (status == FileReadStatus::Absent) return std::nullopt;
  if (status != FileReadStatus::Read) return std::string("?");
  return std::string(bytes.begin(), bytes.end());
}

bool WriteOutbox(const std::string& account, std::string_view bytes) {
  const std::wstring path = OutboxFilePath(account);
  if (path.empty()) return bytes.empty();
  if (bytes.empty()) return DeleteFileW(path.c_str()) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  return SaveFileBytes(path, bytes) == kSaveOk;
}

std::wstring SetOutboxAside(const std::string& account) {
  const std::wstring path = OutboxFilePath(account);
  if (path.empty()) return {};
  const std::wstring aside = path + L".bad";
  return MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING) ? aside : std::wstring();
}

}  // namespace

std::wstring OutboxFilePath(const std::string& account) {
  const std::wstring folder = ChatState.DataFolder.Get();
  if (folder.empty() || account.empty()) return {};
  return folder + Utf8ToWide(OutboxFileName(account));
}

OutboxFile ChatOutboxFile() { return {ReadOutbox, WriteOutbox, SetOutboxAside}; }

void KeepOutgoingAtClose(ChatForm& self, ChatSession& session) {
  const std::wstring input = IsWindow(self.Text1.GetHwnd()) ? self.Text1.GetText() : std::wstring();
  if (session.KeepOutgoing(input, ChatState.Account.Get().user)) return;
  ShowChatMessage(nullptr,
                  L"未确认的消息和输入框里的文字无法保存，下次打开聊天窗口时不会再显示：\r\n" +
                      OutboxFilePath(ChatState.Account.Get().user),
                  kChatErrorBox);
}

}  // namespace cb
