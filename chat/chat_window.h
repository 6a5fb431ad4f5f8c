// Creating the chat window (the form is in chat/chat_form.h) and the events
// of its connection.
#pragma once

#include <windows.h>

#include "chat/careline_messages.h"
#include "chat/chat_form.h"
#include "chat/chat_state.h"
#include "chat/core/chat_session.h"
#include "framework/careline/net_event.h"

namespace cb {

// The chat client's one session (chat/core/chat_session.h). It outlives the
// chat window: its tables are filled by an accepted login, changed by the
// message handlers, read by the lists and the view. They belong to the GUI
// thread; the window hands the session to its handlers. The only thing
// another thread reads of it is the private channel's shield flag, kept in
// an atomic copy for the background poll.
extern ChatSession Chat;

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
void OnNetworkReceive(ChatForm& self, ChatSession& session, const NetEvent& event);
void OnNetworkClosed(ChatForm& self, ChatSession& session, const NetEvent& event);
void FlushHeldServerMessage(ChatForm& self, ChatSession& session);
// The window closes: it hides at once, and the reads that reached this end
// of the connection (the server counts them as delivered), with whatever
// the splitter held, go to the store off the window's thread, through a
// pending file that the next login takes should the store not take them
// (chat/core/closing_reads.h). Nothing on the window's thread waits.
void HandOverReadsAtClose(ChatForm& self, ChatSession& session);

}  // namespace cb
