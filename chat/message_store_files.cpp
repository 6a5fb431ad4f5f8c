#include "chat/message_store_files.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <memory>
#include <optional>

#include "chat/chat_state.h"
#include "chat/core/message_store_queue.h"
#include "chat/pending_files.h"
#include "common/win/file_io.h"
#include "framework/careline/file_helpers.h"

namespace cb {
namespace {

// At most `max_bytes` bytes from `offset` on and the file's size; no bytes
// for a missing file; nothing when it cannot be opened, sized or read.
std::optional<StoreRead> ReadFileRange(const std::wstring& path, std::uint64_t offset, std::size_t max_bytes) {
  if (path.empty()) return std::nullopt;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return StoreRead{};
    return std::nullopt;
  }
  std::optional<StoreRead> read;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
    const auto file_size = static_cast<std::uint64_t>(size.QuadPart);
    const std::uint64_t start = std::min(offset, file_size);
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(file_size - start, max_bytes));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(start);
    std::string bytes(count, '\0');
    DWORD done = 0;
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
        (count == 0 || ReadFile(file, bytes.data(), static_cast<DWORD>(count), &done, nullptr)) && done == count) {
      read = StoreRead{std::move(bytes), file_size};
    }
  }
  CloseHandle(file);
  return read;
}

// How long a thread of its own (the poll) waits for another process's
// store to finish with the file (a rewrite of 24 MiB takes well under a
// second), and how often it asks.
constexpr std::chrono::milliseconds kPollLockWait{10000};
constexpr int kAppendAttempts = 6;

// A mutex named after the data folder, so that every process with the same
// folder takes the same one; one that a killed process held is taken over.
std::shared_ptr<void> LockDataFolder(std::chrono::milliseconds wait) {
  const std::wstring folder = ChatState.DataFolder.Get();
  if (folder.empty()) return nullptr;
  const std::wstring name = DataFolderLockName(folder);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return nullptr;
  const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()));
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return std::shared_ptr<void>(mutex, [](HANDLE held) {
    ReleaseMutex(held);
    CloseHandle(held);
  });
}

}  // namespace

std::wstring DataFolderLockName(const std::wstring& folder) {
  std::uint32_t hash = 2166136261u;  // FNV-1a of the folder, case folded as the file system folds it
  for (const wchar_t c : folder) {
    hash = (hash ^ static_cast<std::uint32_t>(std::towupper(c))) * 16777619u;
  }
  wchar_t name[64];
  wsprintfW(name, L"Local\\CarelineMessageStore-%08lx-%x", static_cast<unsigned long>(hash),
            static_cast<unsigned>(folder.size()));
  return name;
}

std::wstring MessageStorePath() {
  const std::wstring folder = ChatState.DataFolder.Get();
  return folder.empty() ? std::wstring() : folder + L"xiaoxi.ls";
}

MessageStoreFile ChatMessageStoreFile() {
  MessageStoreFile file;
  file.ReadRange = [](std::uint64_t offset, std::size_t max_bytes) {
    return ReadFileRange(MessageStorePath(), offset, max_bytes);
  };
  file.Append = [](std::string_view bytes) {
    const std::wstring path = MessageStorePath();
    return !path.empty() && AppendTextFile(path, bytes, false) == kAppendOk;
  };
  file.Replace = [](std::string_view bytes) {
    const std::wstring path = MessageStorePath();
    return !path.empty() && SaveFileBytes(path, bytes) == kSaveOk;
  };
  file.LockFolder = LockDataFolder;
  file.Pending = ChatPendingFolder();
  file.RemoveLeftovers = [] {
    if (const std::wstring path = MessageStorePath(); !path.empty()) RemoveLeftoverTemporaries(path);
  };
  return file;
}

bool AppendToMessageStore(std::string_view bytes) {
  // The caller's own thread may wait; the bytes never go in without the lock.
  MessageStoreFile file = ChatMessageStoreFile();
  file.LockWait = kPollLockWait;
  for (int attempt = 0; attempt < kAppendAttempts; ++attempt) {
    const StoreAppend result = TryAppendMessageStore(file, bytes);
    if (result != StoreAppend::kLockBusy) return result == StoreAppend::kStored;
  }
  return false;
}

namespace {
// Not a static object: a process that ends with the window still open must
// not wait for the worker from the library's unloading, where it would
// never end.
MessageStoreQueue* windowQueue = nullptr;
}  // namespace

void OpenChatStoreQueue(ChatSession& session) {
  if (!windowQueue) {
    windowQueue = new MessageStoreQueue(ChatMessageStoreFile(), ChatPendingFolder().Create(PendingKind::kChat));
  }
  session.UseStoreQueue(windowQueue);
}

void CloseChatStoreQueue(ChatSession& session) {
  session.UseStoreQueue(nullptr);
  delete windowQueue;  // ends the worker at once: its journal keeps what waits
  windowQueue = nullptr;
}

StoreFileLoad LoadChatMessageStore(Conversations& conversations, std::int32_t own_admin_level) {
  return LoadMessageStoreFile(ChatMessageStoreFile(), conversations, own_admin_level);
}

}  // namespace cb
