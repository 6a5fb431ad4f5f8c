// The pages of the chat window's tabs: the chat page built from the records,
// the four information pages fetched from the server and cached, the
// resources the view is missing, and the large payloads that carry them.
#pragma once

#include <cstddef>
#include <string>

#include "chat/chat_window_host.h"
#include "chat/core/message_html.h"
#include "chat/core/server_message.h"

namespace cb {

// Shows page `tab` (0 to 4) of the selected conversation: tab 0 from its
// cache or built from the records (then its unread count is 0 and the tray
// stops blinking); an information tab from its cache, or its waiting page
// while the server is asked for it.
void ShowTabPage(ChatWindowHost& host, int tab);
// NM_CLICK of TabControl1: shows the tab it selected.
void OnTabChanged(ChatWindowHost& host);
// A whole "<qm><ym>" payload: a download, a file for the data folder or an
// information page.
void OnLargePayload(ChatWindowHost& host, const ServerMessage& message);

// Asks the server for a file by its resource path on the chat window's connection ("&img\..." UTF-8) with
// XZYM; at most one request per 500 ms, the others are dropped.
void RequestResource(const std::string& path);

// The data-folder file ("up\td..." in code page 936) a link asked to see:
// when it arrives while the progress window waits, it is opened.
void AwaitDataFile(const std::string& relative_path);

// The chat window's destroy: the next window's first request goes at once
// and waits for no file of this one.
void ForgetResourceRequests();

// The largest download that is inflated; the compressed payload is bounded
// by the stream splitter.
inline constexpr std::size_t kMaxDownloadBytes = 64u << 20;
// The message box of a download that did not inflate (damaged, or larger
// than kMaxDownloadBytes).
inline constexpr wchar_t kDamagedDownloadText[] =
    L"文件下载失败：收到的文件数据无法解压（已损坏或过大），文件没有保存。\r\n请稍后再试。";

}  // namespace cb
