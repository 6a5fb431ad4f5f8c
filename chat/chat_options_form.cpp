#include "chat/chat_options_form.h"

namespace cb {
HWND OpenChatOptionsWindow(HWND) { return nullptr; }

}  // namespace cb
