// The chat client as the message rendering sees it: the data folder, the
// server in use, the own account and the file test of the image folders.
#pragma once

#include "chat/core/message_html.h"

namespace cb {

// A RenderHost over the chat client's state as it is now. Missing images are
// shown from the server; asking the server for them is the resource
// requests' job and is not wired here.
RenderHost ChatRenderHost();

}  // namespace cb
