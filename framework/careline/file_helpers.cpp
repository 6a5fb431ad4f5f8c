/*
 * Wraps the Win32 file calls so that failures come back as values. Appending takes the file for
 * itself and waits out a sharing violation, so concurrent writers take turns. Digesting reads the
 * file in pieces through the MD5 functions, and sizes come from a directory search that doesn't
 * open the file.
 */
#include "framework/careline/file_helpers.h"

#include <windows.h>

#include <limits>
#include <vector>

#include "common/core/caught_trace.h"
#include "framework/careline/core/md5.h"

namespace cb {

namespace {

constexpr DWORD kMd5FileReadSize = 512 * 1024;
constexpr DWORD kSharingRetryPauseMs = 10;

HANDLE OpenForAppend(const std::wstring& path) {
  const DWORD start = GetTickCount();
  for (;;) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a sharing violation is worth waiting for; any other error returns at once.
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) return file;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= kAppendSharingRetryMs) return INVALID_HANDLE_VALUE;
    Sleep(kSharingRetryPauseMs);
  }
}

}  // namespace

int AppendTextFile(const std::wstring& path, std::string_view bytes, bool line_end) {
  try {
    std::string joined;
    if (line_end) {
      joined.reserve(bytes.size() + 2);
      joined.append(bytes).append("\r\n");
      // `bytes` now points into `joined`, which is declared outside this block so that it lives
      // until the write.
      bytes = joined;
    }
    // WriteFile takes a 32-bit length, so a larger size would be cut by the cast below.
    if (bytes.size() > std::numeric_limits<DWORD>::max()) return kAppendWriteFailed;
    HANDLE file = OpenForAppend(path);
    if (file == INVALID_HANDLE_VALUE) return kAppendNotOpened;
    bool written = true;
    // With nothing to write, the open has still created a missing file.
    if (!bytes.empty()) {
      LARGE_INTEGER end{};
      DWORD count = 0;
      written = SetFilePointerEx(file, end, nullptr, FILE_END) &&
                WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
                count == bytes.size();
    }
    CloseHandle(file);
    return written ? kAppendOk : kAppendWriteFailed;
  } catch (...) {
    TraceCaught("AppendTextFile");
    return kAppendWriteFailed;
  }
}

std::uint64_t GetFileSize64(const std::wstring& path) {
  if (path.empty()) return 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  return (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

std::string Md5File(const std::wstring& path) {
  try {
    // Sharing allows other readers and writers, but a file that AppendTextFile holds open still
    // gives "", as that open shares nothing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::vector<unsigned char> buffer(kMd5FileReadSize);
    Md5Context context;
    Md5Init(context);
    bool ok = true;
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file, buffer.data(), kMd5FileReadSize, &read, nullptr)) {
        ok = false;
        break;
      }
      if (read == 0) break;
      Md5Update(context, buffer.data(), read);
    }
    CloseHandle(file);
    Md5Digest digest;
    Md5Final(digest, context);
    // Md5Final has run even after a failed read; `ok` keeps the digest of a partial file from
    // being returned.
    return ok ? Md5DigestText(digest) : std::string();
  } catch (...) {
    TraceCaught("Md5File");
    return {};
  }
}

}  // namespace cb
