// ProgressBar, the transfer progress window: shown over the chat window
// while a picture, a file or a page travels, with the chat window disabled
// meanwhile. The user cannot close it; its stop button asks, and a confirmed
// stop closes it and sets the cancel flag that the transfer's answer reads.
// GUI thread only; every routine here dispatches waiting window messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace cb {

inline constexpr wchar_t kProgressWindowClass[] = L"澄禾软件客服用户端_ProgressBar";

// Control ids.
inline constexpr int kProgressBar1 = 102;
inline constexpr int kProgressLabel1 = 103;    // the status line
inline constexpr int kProgressCommand1 = 104;  // 停止
inline constexpr int kProgressLabel2 = 105;    // the statistics
inline constexpr int kProgressTimer1 = 106;    // 100 ms

// Opens the window over `owner` (disabled meanwhile), or brings the open one
// forward, and starts the elapsed time anew. Marquee: the bar runs without a
// position and only the elapsed time is shown. Clears the cancel flag.
void ShowProgress(HWND owner, const std::wstring& status, int minimum, int maximum, bool marquee);
// Turns the window into the notice that the transfer failed, opening it over
// `owner` when none is open: the bar stops, the status line is `text`, the
// statistics line `advice`, and the button (now "关闭") and the close box
// close it. It stays until the user closes it or CloseProgress runs.
void ShowProgressFailure(HWND owner, const std::wstring& text, const std::wstring& advice);
// True while the window shows a failure.
bool ProgressFailed();
// Closes the window, re-enables the owner and brings the owner forward.
void CloseProgress();
// The transfer's position in the range (ignored in marquee mode).
void SetProgressPosition(long long position);
// Replaces the status line.
void SetProgressText(const std::wstring& text);
// True while the window exists and is visible.
bool ProgressVisible();
// True after the user confirmed the stop, until the next ShowProgress.
bool ProgressCancelled();
// The window; null while none exists.
HWND ProgressWindowHandle();

}  // namespace cb
