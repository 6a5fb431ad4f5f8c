/*
 * Keeps an account's unsent text in a file of the data folder and hands reading, writing and
 * setting aside to the session as one OutboxFile. Each of the three works out the path anew from
 * the account; an empty path means no data folder or no account. At the window's close
 * KeepOutgoingAtClose gives the session the input box's text and tells the user what was not kept.
 */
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
  // The file may vanish after the check above; it then counts as absent, while "?" stands for one
  // that is there but cannot be used.
  if (status == FileReadStatus::Absent) return std::nullopt;
  if (status != FileReadStatus::Read) return std::string("?");
  return std::string(bytes.begin(), bytes.end());
}

bool WriteOutbox(const std::string& account, std::string_view bytes) {
  const std::wstring path = OutboxFilePath(account);
  // Without a path only an empty write succeeds, as it has nothing to keep.
  if (path.empty()) return bytes.empty();
  if (bytes.empty()) return DeleteFileW(path.c_str()) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  return SaveFileBytes(path, bytes) == kSaveOk;
}

// The most set-aside copies kept beside one account's file.
constexpr int kMaxAsideCopies = 100;

std::wstring SetOutboxAside(const std::string& account) {
  const std::wstring path = OutboxFilePath(account);
  if (path.empty()) return {};
  // Each copy keeps its own name: a later one never replaces an earlier.
  for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
    const std::wstring aside = path + (copy == 1 ? L"" : L"." + std::to_wstring(copy)) + L".bad";
    // Flag 0 makes the move fail when the name is taken, so the loop tries ".2.bad" after ".bad".
    if (MoveFileExW(path.c_str(), aside.c_str(), 0)) return aside;
    // Another error, such as a missing source, would not change with the name.
    if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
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
  const std::string account = ChatState.Account.Get().user;
  const ChatSession::KeptOutgoing kept = session.KeepOutgoing(input, account);
  if (kept.written) {
    if (!kept.notice.empty()) ShowChatMessage(nullptr, kept.notice, kChatInfoBox);
    return;
  }
  std::wstring text = L"未确认的消息和输入框里的文字无法保存，下次打开聊天窗口时不会再显示：\r\n" + OutboxFilePath(account);
  if (!kept.notice.empty()) text += L"\r\n\r\n" + kept.notice;
  ShowChatMessage(nullptr, text, kChatErrorBox);
}

}  // namespace cb
