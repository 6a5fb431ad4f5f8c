// Sending a screenshot, a picture or a file to the selected conversation.
#pragma once

#include <string>
#include "chat/chat_window.h"

namespace cb {

// An empty path sends a screenshot, any other path that file.
void SendAttachment(ChatForm& self, HWND owner, const std::wstring& path);

}  // namespace cb
