// Whole-file reads and writes. Failures come back as the result only; nothing
// is shown, logged or thrown.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace cb {

// A caller-owned array of bytes, indexed from 0.
using ByteArray = std::vector<unsigned char>;

// What a whole-file read found: the file read whole (an empty file too), no
// such file, or a file that exists but was not read whole (locked, too large
// for one read, out of memory, a short read).
enum class FileReadStatus { Read, Absent, Unreadable };

// Reads the whole file into `bytes` (sized to what was read) and returns the
// number of bytes read. Missing, empty or unreadable files return 0 and leave
// `bytes` as it was; `status`, when given, tells the three apart. Opens for
// reading with read sharing.
std::size_t LoadFileBytes(const std::wstring& path, ByteArray& bytes, FileReadStatus* status = nullptr);

// The whole file as an 8-bit text; "" when missing, empty or unreadable.
std::string LoadFileText(const std::wstring& path);

// Save results.
inline constexpr int kSaveOk = 0;
inline constexpr int kSaveNotCreated = 1;   // no file could be created (missing folder, read-only target, locked)
inline constexpr int kSaveWriteFailed = 2;  // the bytes could not all be written

// Writes `bytes` as the file's whole content, replacing it. The bytes go to a
// temporary file in the same folder first, which then replaces the target in
// one step, so a failed or short write leaves the old file intact. Returns
// kSaveOk, kSaveNotCreated (also for a read-only target) or kSaveWriteFailed.
int SaveFileBytes(const std::wstring& path, const ByteArray& bytes);
int SaveFileBytes(const std::wstring& path, std::string_view bytes);

// A temporary name next to `path` that no other save uses at the same time:
// "<path>.~<process id>-<n>.tmp", ids and n in hexadecimal.
std::wstring TemporaryNameFor(const std::wstring& path);

// Deletes the temporary files next to `path` that saves of processes no
// longer running left behind (a save killed before its final rename); those
// of running processes stay. Returns how many were deleted.
int RemoveLeftoverTemporaries(const std::wstring& path);

// Test seam: the one write of SaveFileBytes, WriteFile by default; nullptr
// restores it. Returns the previous writer.
using FileWriteFunction = BOOL (*)(HANDLE file, const void* data, DWORD size, DWORD* written);
FileWriteFunction SetFileWriteFunction(FileWriteFunction writer);

}  // namespace cb
