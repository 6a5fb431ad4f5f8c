#include "chat/message_store_files.h"

#include <algorithm>
#include <optional>

#include "chat/chat_state.h"
#include "common/win/file_io.h"
#include "framework/careline/file_helpers.h"

namespace cb {
namespace {

// The last `max_bytes` bytes of the file and its size; an empty tail for a
// missing file; nothing when it cannot be opened, sized or read.
std::optional<StoreTail> ReadFileTail(const std::wstring& path, std::size_t max_bytes) {
  if (path.empty()) return std::nullopt;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return StoreTail{};
    return std::nullopt;
  }
  std::optional<StoreTail> tail;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
    const auto file_size = static_cast<std::uint64_t>(size.QuadPart);
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(file_size, max_bytes));
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(file_size - count);
    std::string bytes(count, '\0');
    DWORD read = 0;
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
        (count == 0 || ReadFile(file, bytes.data(), static_cast<DWORD>(count), &read, nullptr)) && read == count) {
      tail = StoreTail{std::move(bytes), file_size};
    }
  }
  CloseHandle(file);
  return tail;
}

}  // namespace

std::wstring MessageStorePath() {
  const std::wstring folder = ChatState.DataFolder.Get();
  return folder.empty() ? std::wstring() : folder + L"xiaoxi.ls";
}

MessageStoreFile ChatMessageStoreFile() {
  MessageStoreFile file;
  file.ReadTail = [](std::size_t max_bytes) { return ReadFileTail(MessageStorePath(), max_bytes); };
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

}  // namespace cb
