/*
 * Creates and takes over the files in which appends wait, each wrapped in a PendingFile that owns
 * the open handle. The handle is the claim: creating shares reading only, and taking shares
 * nothing, so a file that is still held elsewhere is passed over. Both functions take the data
 * folder afresh at each call and reach the queue code as the PendingFolder pair.
 */
#include "chat/pending_files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "chat/chat_state.h"

namespace cb {
namespace {

// DELETE lets Remove mark the file through the handle that already holds it; deleting it by name
// would need other sharing.
constexpr DWORD kPendingAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
// Larger than a journal grows (the queue's cap and a close's reads): not read.
constexpr LONGLONG kPendingReadMax = 64ll << 20;

const wchar_t* KindName(PendingKind kind) { return kind == PendingKind::kPoll ? L"poll" : L"chat"; }

// Copying is ruled out because two objects would close the same handle.
class WinPendingFile final : public PendingFile {
 public:
  explicit WinPendingFile(HANDLE file) : file_(file) {}
  ~WinPendingFile() override { CloseHandle(file_); }
  WinPendingFile(const WinPendingFile&) = delete;
  WinPendingFile& operator=(const WinPendingFile&) = delete;

  bool Append(std::string_view bytes) override {
    LARGE_INTEGER end{};
    return SetFilePointerEx(file_, end, nullptr, FILE_END) && Write(bytes);
  }
  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) && Write(bytes);
  }
  // SetEndOfFile cuts at the file pointer, hence the seek first. Append and WriteAt seek for
  // themselves, so the pointer left here does not matter to them.
  bool Truncate(std::uint64_t size) override {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
  }
  std::optional<std::string> ReadAll() override {
    LARGE_INTEGER size{}, start{};
    // The limit also keeps the size within the DWORD that ReadFile takes.
    if (!GetFileSizeEx(file_, &size) || size.QuadPart < 0 || size.QuadPart > kPendingReadMax) return std::nullopt;
    if (!SetFilePointerEx(file_, start, nullptr, FILE_BEGIN)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD done = 0;
    if (!bytes.empty() && (!ReadFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
                           done != bytes.size())) {
      return std::nullopt;
    }
    return bytes;
  }
  // Only marks the file: it goes once its handles are closed, so the object must still be
  // destroyed.
  bool Remove() override {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file_, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
  }

 private:
  // Goes in pieces of at most 1 MiB, so 2.5 MiB takes at least three writes. On false, part of the
  // bytes may already be in the file.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD done = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
      if (!WriteFile(file_, bytes.data(), chunk, &done, nullptr) || done == 0) return false;
      bytes.remove_prefix(done);
    }
    return true;
  }

  HANDLE file_;
};

std::unique_ptr<PendingFile> CreatePendingFile(PendingKind kind) {
  // Shared by both kinds and all threads, so two files made within the same tick still get
  // different names.
  static std::atomic<unsigned> next{0};
  const std::wstring folder = ChatState.DataFolder.Get();
  if (folder.empty()) return nullptr;
  for (int attempt = 0; attempt < 16; ++attempt) {
    wchar_t name[96];
    // Fixed widths: within a process, names sort in the order of creation.
    swprintf(name, sizeof name / sizeof name[0], L"xiaoxi_%ls_%08lx-%08x-%08x.wait", KindName(kind),
             static_cast<unsigned long>(GetCurrentProcessId()), static_cast<unsigned>(GetTickCount()), next++);
    const HANDLE file =
        CreateFileW((folder + name).c_str(), kPendingAccess, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return std::make_unique<WinPendingFile>(file);
    // A taken name is tried again with the next number; any other error would only repeat, so it
    // ends the attempts.
    if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
  }
  return nullptr;
}

std::vector<std::unique_ptr<PendingFile>> TakePendingFiles(std::optional<PendingKind> kind) {
  std::vector<std::unique_ptr<PendingFile>> taken;
  const std::wstring folder = ChatState.DataFolder.Get();
  if (folder.empty()) return taken;
  // Without a kind the pattern is "xiaoxi_*.wait" and matches both kinds; with kPoll it is
  // "xiaoxi_poll_*.wait".
  const std::wstring pattern =
      folder + L"xiaoxi_" + (kind ? std::wstring(KindName(*kind)) + L"_" : std::wstring()) + L"*.wait";
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return taken;
  std::vector<std::wstring> names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Oldest first, as near as names tell: a process's files by their number.
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) {
    // No sharing: a file that its writer still holds is not taken.
    const HANDLE file = CreateFileW((folder + name).c_str(), kPendingAccess, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened is left in the folder for a later call.
    if (file != INVALID_HANDLE_VALUE) taken.push_back(std::make_unique<WinPendingFile>(file));
  }
  return taken;
}

}  // namespace

PendingFolder ChatPendingFolder() { return {CreatePendingFile, TakePendingFiles}; }

}  // namespace cb
