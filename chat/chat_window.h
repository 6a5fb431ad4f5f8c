// Creating the chat window (the form is in chat/chat_form.h) and the events
// of its connection.
#pragma once

#include <windows.h>

#include "chat/careline_messages.h"
#include "chat/chat_form.h"
#include "chat/chat_state.h"
#include "chat/chat_window_host.h"
#include "framework/careline/net_event.h"

namespace cb {

// Creates and shows the chat window over `owner` without a modal loop, or
// brings an existing one forward; its handle, or null when it cannot be made.
HWND CreateChatWindow(ChatForm& self, HWND owner, bool modal, LPARAM param);

// Events of the chat window's network control: a read, and the close of
// the connection. Events of any socket but the connection's current one (a
// one-shot request's reply, a stale receive thread) are ignored.
// A message whose end a read cannot show (a plain one, a block before a
// possible mark) is held by the splitter until more bytes come,
// kPlainBodyWaitMs pass without a read (kChatStreamTimer), or the
// connection closes: FlushHeldServerMessage hands it on.
void OnNetworkReceive(ChatWindowHost& host, const NetEvent& event);
void OnNetworkClosed(ChatWindowHost& host, const NetEvent& event);
void FlushHeldServerMessage(ChatWindowHost& host);

}  // namespace cb
