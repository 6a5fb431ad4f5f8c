// The pages of the chat window's tabs: the chat page built from the records,
// the four information pages fetched from the server and cached, the
// resources the view is missing, and the large payloads that carry them.
#pragma once

#include "chat/chat_window.h"
#include "chat/core/server_message.h"

namespace cb {

// Shows page `tab` (0 to 4) of the selected conversation.
void ShowTabPage(ChatForm& self, int tab);
// NM_CLICK of TabControl1.
void OnTabChanged(ChatForm& self);
// A whole "<qm><ym>" payload.
void OnLargePayload(ChatForm& self, const ServerMessage& message);

}  // namespace cb
