// The chat client as the message rendering sees it: the data folder, the
// server in use, the own account, the file test of the image folders and the
// request for a missing image.
#pragma once

#include "chat/core/message_html.h"

namespace cb {

// A RenderHost over the chat client's state as it is now. A missing image is
// shown from the server and asked for on the chat window's connection.
RenderHost ChatRenderHost();

}  // namespace cb
