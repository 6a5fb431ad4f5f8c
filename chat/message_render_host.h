// The chat client as the message rendering sees it: the data folder, the
// server in use, the own account, the file test of the image folders and the
// request for a missing image, which goes out on the chat window's
// connection at most once per 500 ms.
#pragma once

#include <string>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"
#include "chat/core/message_html.h"
#include "chat/core/users.h"

namespace cb {

// A RenderHost over the chat client's state as it is now and the own
// account of `session`. A missing image is shown from the server and asked
// for with RequestResource on `form`, its answer awaited by the session.
RenderHost ChatRenderHost(ChatForm& form, ChatSession& session);

// Asks the server for a file by its resource path ("&img\..." UTF-8) on the
// chat window's connection with XZYM; at most one request per 500 ms
// (form.LastRequestTick), the others are dropped. A request sent is awaited
// in `awaited` until its answer comes.
void RequestResource(ChatForm& form, AwaitedPayloads& awaited, const std::string& path);

}  // namespace cb
