// What the chat server says on the chat window's connection, message by
// message: the login refusals, the server's last word before it ends the
// connection, and the "<qm>" tags. Runs on the chat window's GUI thread.
#pragma once

#include <windows.h>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"
#include "chat/core/server_message.h"

namespace cb {

// Routes one whole server message (cut by the stream splitter) of the chat
// window: the session's tags to the session, the rest here.
void RouteServerMessage(ChatForm& self, ChatSession& session, const ServerMessage& message);

// The whole seconds from `now` to the ban end (date serials), negative when
// the ban has passed; an end text that is not a number counts as serial 0.
long long BanSecondsLeft(std::string_view end_text, double now);

}  // namespace cb
