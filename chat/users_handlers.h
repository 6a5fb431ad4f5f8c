// The server's account messages: the accepted login that fills the user
// table, the conversations and both lists, and the users coming online, going
// offline and switching to and from the background.
#pragma once

#include "chat/chat_window.h"
#include "chat/core/server_message.h"

namespace cb {

void OnLoginAccepted(ChatForm& self, const ServerMessage& message);
// `flag`: 1 the user went to the background, 0 came back.
void OnUserBackground(ChatForm& self, const ServerMessage& message, int flag);
void OnUserOnline(ChatForm& self, const ServerMessage& message);
void OnUserOffline(ChatForm& self, const ServerMessage& message);

}  // namespace cb
