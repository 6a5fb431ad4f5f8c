// File helpers of the chat client: appending to its message store, file
// sizes and file digests. Whole-file writes are SaveFileBytes
// (common/win/file_io.h). Failures come back as results only; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// AppendTextFile results, as SaveFileBytes's.
inline constexpr int kAppendOk = 0;
inline constexpr int kAppendNotOpened = 1;
inline constexpr int kAppendWriteFailed = 2;

// How long AppendTextFile keeps trying while another thread of the process
// (the GUI and the background poll both append the store) has the file open.
inline constexpr std::uint32_t kAppendSharingRetryMs = 1000;

// Appends `bytes`, followed by CR LF when `line_end` is set, to the file,
// creating it when missing. The file is opened without sharing; a sharing
// violation is retried for up to kAppendSharingRetryMs. kAppendOk,
// kAppendNotOpened or kAppendWriteFailed (bytes and line end are one write).
int AppendTextFile(const std::wstring& path, std::string_view bytes, bool line_end);

// The size of the first file matching `path` (a pattern counts); 0 when the
// path is empty or nothing matches.
std::uint64_t GetFileSize64(const std::wstring& path);

// The MD5 digest of the file's contents as 32 lower-case hex digits, read in
// 512 KB pieces (memory stays fixed for any size); "" when the file can't be
// opened or read.
std::string Md5File(const std::wstring& path);

}  // namespace cb
