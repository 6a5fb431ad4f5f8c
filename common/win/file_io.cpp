/*
 * Reads and replaces whole files, and sweeps up what interrupted saves left behind. A save writes
 * a uniquely named temporary beside the target, flushes and closes it, then renames it over the
 * target. The process id inside that name is what the later sweep parses to decide whether the
 * file's maker is gone, so the name's writer and its parser must change together. The write call
 * is held in an atomic pointer shared by all saves.
 */
#include "common/win/file_io.h"

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <new>

namespace cb {

namespace {

BOOL PlatformWrite(HANDLE file, const void* data, DWORD size, DWORD* written) {
  return WriteFile(file, data, size, written, nullptr);
}

std::atomic<FileWriteFunction> fileWriter{&PlatformWrite};

// Reads the whole file into `content`, which is left alone on any failure.
template <typename Container>
std::size_t ReadWholeFile(const std::wstring& path, Container& content, FileReadStatus& status) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Only these two errors mean there is no such file; a sharing violation or denied access
    // counts as unreadable.
    status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileReadStatus::Absent
                                                                            : FileReadStatus::Unreadable;
    return 0;
  }
  // Assume failure from here on; only an empty file or a complete read changes it.
  status = FileReadStatus::Unreadable;
  std::size_t count = 0;
  LARGE_INTEGER size{};
  // One read of the whole file: sizes beyond one read's reach count as unreadable.
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
    // An empty file is a success with count 0, yet `content` keeps its old value because nothing
    // is swapped in.
    status = FileReadStatus::Read;
  } else if (size.QuadPart > 0 && size.QuadPart <= std::numeric_limits<LONG>::max()) {
    // The allocation is as large as the file, so running out of memory is caught here and the
    // handle below is still closed.
    try {
      Container buffer(static_cast<std::size_t>(size.QuadPart), 0);
      DWORD read = 0;
      // A read shorter than the size is no whole file.
      if (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read == buffer.size()) {
        // Swapping only after a complete read is what keeps the caller's data untouched on
        // failure.
        content.swap(buffer);
        count = read;
        status = FileReadStatus::Read;
      }
    } catch (const std::bad_alloc&) {
      count = 0;
    }
  }
  CloseHandle(file);
  return count;
}

int SaveBytes(const std::wstring& path, const void* data, std::size_t size) {
  // The writer takes a 32-bit count: 4294967296 bytes would be cast to 0.
  if (size > std::numeric_limits<DWORD>::max()) return kSaveWriteFailed;
  // A read-only target stays as it is, as when it is created over directly.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return kSaveNotCreated;
  }
  const std::wstring temporary = TemporaryNameFor(path);
  // CREATE_NEW fails rather than overwrite an existing file, and share mode 0 keeps others from
  // opening the temporary while it is written.
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kSaveNotCreated;
  bool written = true;
  // Empty content needs no write; creating the file is enough, and the data pointer may then be
  // null.
  if (size > 0) {
    DWORD count = 0;
    written = fileWriter.load()(file, data, static_cast<DWORD>(size), &count) && count == size;
  }
  // The flush stands first so that it runs even after a failed write, and it comes before the
  // rename so that the target's name is not given to data still waiting in the cache.
  written = FlushFileBuffers(file) && written;
  // The handle shares nothing, so it must be closed before the file can be renamed or deleted.
  CloseHandle(file);
  if (!written) {
    DeleteFileW(temporary.c_str());
    return kSaveWriteFailed;
  }
  // If the rename fails, for instance because the target is held open, the old file stays and the
  // temporary is removed.
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return kSaveNotCreated;
  }
  return kSaveOk;
}

}  // namespace

std::size_t LoadFileBytes(const std::wstring& path, ByteArray& bytes, FileReadStatus* status) {
  FileReadStatus found = FileReadStatus::Read;
  const std::size_t count = ReadWholeFile(path, bytes, found);
  if (status) *status = found;
  return count;
}

std::string LoadFileText(const std::wstring& path) {
  std::string text;
  FileReadStatus ignored = FileReadStatus::Read;
  ReadWholeFile(path, text, ignored);
  return text;
}

int SaveFileBytes(const std::wstring& path, const ByteArray& bytes) {
  return SaveBytes(path, bytes.data(), bytes.size());
}

int SaveFileBytes(const std::wstring& path, std::string_view bytes) {
  return SaveBytes(path, bytes.data(), bytes.size());
}

FileWriteFunction SetFileWriteFunction(FileWriteFunction writer) {
  return fileWriter.exchange(writer ? writer : &PlatformWrite);
}

std::wstring TemporaryNameFor(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  wchar_t suffix[48];
  // The counter separates saves within a process, the id separates processes: in process 0x1a2c
  // the third call appends ".~1a2c-2.tmp". The longest suffix is 23 characters, well within the
  // buffer.
  wsprintfW(suffix, L".~%lx-%x.tmp", GetCurrentProcessId(), counter.fetch_add(1));
  return path + suffix;
}

namespace {

// The process id of a temporary name's "~<pid>-<n>.tmp" part, as
// TemporaryNameFor writes it (lower-case hexadecimal, no leading zeros); 0
// when the name is not one a save made: a user's "x.2024-01.tmp" stays.
DWORD TemporaryOwner(std::wstring_view tail) {
  // The shortest possible tail is "~1-2.tmp", 8 characters, which also makes the substr calls
  // below valid.
  if (tail.size() < 8 || tail.front() != L'~' || tail.substr(tail.size() - 4) != L".tmp") return 0;
  // Drops the "~" and the ".tmp": "~1a2c-2.tmp" has 11 characters, and the 6 from index 1 are
  // "1a2c-2".
  tail = tail.substr(1, tail.size() - 5);
  const std::size_t dash = tail.find(L'-');
  if (dash == std::wstring_view::npos) return 0;
  const std::wstring_view pid = tail.substr(0, dash);
  const std::wstring_view count = tail.substr(dash + 1);
  // At most 8 hexadecimal digits, so the value fits a DWORD; a second dash is rejected here as a
  // non-digit.
  auto written = [](std::wstring_view text, std::size_t most) {
    return !text.empty() && text.size() <= most && (text.size() == 1 || text.front() != L'0') &&
           text.find_first_not_of(L"0123456789abcdef") == std::wstring_view::npos;
  };
  if (!written(pid, 8) || !written(count, 8)) return 0;
  return static_cast<DWORD>(std::wcstoul(std::wstring(pid).c_str(), nullptr, 16));
}

bool ProcessRuns(DWORD id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return false;
  DWORD code = 0;
  // A process object can outlast its process while someone holds a handle to it, so opening it is
  // not proof of running; the exit code decides.
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

}  // namespace

int RemoveLeftoverTemporaries(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
  // For "C:\a\x.ini" the folder is "C:\a\" and the name "x.ini.", so the entry "x.ini.~1a2c-2.tmp"
  // leaves the tail "~1a2c-2.tmp".
  const std::wstring name = path.substr(folder.size()) + L".";
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileW((path + L".~*-*.tmp").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    const std::wstring_view found(entry.cFileName);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // The platform's wildcard can also match short 8.3 names, so the prefix is checked again,
    // ignoring case as file names do.
    if (found.size() <= name.size() || _wcsnicmp(entry.cFileName, name.c_str(), name.size()) != 0) continue;
    const DWORD owner = TemporaryOwner(found.substr(name.size()));
    // This process's own temporaries are left alone, as another thread may be in the middle of a
    // save.
    if (owner == 0 || owner == GetCurrentProcessId() || ProcessRuns(owner)) continue;
    if (DeleteFileW((folder + entry.cFileName).c_str())) ++removed;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return removed;
}

}  // namespace cb
