// Text on the clipboard: an 8-bit result text, and UTF-16 text both ways.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// Puts `text` (code page 936) on the clipboard as CF_TEXT, with its
// terminating NUL, opening the clipboard without an owner window and pausing
// 15 ms between the steps. Returns -1 when the text is on the clipboard, else
// 0; an empty text returns 0 and leaves the clipboard alone.
int SetClipboardText(std::string_view text);

// Puts `text` on the clipboard as CF_UNICODETEXT; false when the clipboard
// could not be opened or did not take it.
bool PutClipboardText(const std::wstring& text);
// The clipboard's CF_UNICODETEXT text; "" when there is none.
std::wstring ReadClipboardText();

}  // namespace cb
