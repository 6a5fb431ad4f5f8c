// What a click on a link of the message view does.
#pragma once

#include <string_view>
#include "chat/chat_window.h"

namespace cb {

// The view's new-window event for `url`; true: cancel the window (always).
bool OnBrowserNewWindow(ChatForm& self, std::wstring_view url);

}  // namespace cb
