// What the server's large payloads bring to the chat window (chat/core/
// large_payload.h reads them): a download the user asked for, saved at the
// path chosen for it, and a file for the data folder, opened when the user
// waits for it. Information pages are the session's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chat/chat_form.h"
#include "chat/core/server_message.h"

namespace cb {

// A whole "<qm><ym>" payload of the chat window's connection with a
// download or a file; any other payload is left alone.
void OnLargePayload(ChatForm& self, const ServerMessage& message);

// Deletes from the data folder each message's thumbnail "up\tx<id>.jpg"
// and the first listed transferred file "up\td<id>.*"; missing files are no
// error.
void DeleteTransferredFiles(const std::vector<std::uint32_t>& message_ids);

// The largest download that is inflated; the compressed payload is bounded
// by the stream splitter.
inline constexpr std::size_t kMaxDownloadBytes = 64u << 20;
// The message box of a download that did not inflate (damaged, or larger
// than kMaxDownloadBytes).
inline constexpr wchar_t kDamagedDownloadText[] =
    L"文件下载失败：收到的文件数据无法解压（已损坏或过大），文件没有保存。\r\n请稍后再试。";

}  // namespace cb
