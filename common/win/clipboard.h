// Putting an 8-bit result text on the clipboard.
#pragma once

#include <string_view>

namespace cb {

// Puts `text` (code page 936) on the clipboard as CF_TEXT, with its
// terminating NUL, opening the clipboard without an owner window and pausing
// 15 ms between the steps. Returns -1 when the text is on the clipboard, else
// 0; an empty text returns 0 and leaves the clipboard alone.
int SetClipboardText(std::string_view text);

}  // namespace cb
