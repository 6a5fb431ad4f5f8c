#include "chat/emoji_form.h"

namespace cb {
HWND OpenEmojiWindow(HWND) { return nullptr; }

}  // namespace cb
