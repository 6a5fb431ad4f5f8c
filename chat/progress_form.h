// The transfer progress window shown over the chat window while a picture,
// a file or a page travels.
#pragma once

#include <windows.h>
#include <string>

namespace cb {

// Opens the window over `owner` (disabled meanwhile).
void ShowProgress(HWND owner, const std::wstring& status, int minimum, int maximum, bool marquee);
// Closes it, re-enables the owner and brings the owner forward.
void CloseProgress();
void SetProgressPosition(long long position);
void SetProgressText(const std::wstring& text);
// True while the window exists and is visible.
bool ProgressVisible();

}  // namespace cb
