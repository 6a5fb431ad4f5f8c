// The chat client's one-time resources: its icon font "servicefont", the
// message-box centring hook, and the chat server table.
#pragma once

#include <string>

namespace cb {

// On the first call registers "FONT_ICONFONT" as a private font and installs
// the message-box hook for the calling thread; on every call fills
// ChatState.ServerTable with the stored scrambled addresses. When the
// environment variable "CARELINE_SERVER" holds "host:port", slots 1 and 2
// take that host and ChatState.ServerPort that port. Always 1.
int InitServiceResources();

// The address of a ServerTable slot as a connect call takes it.
std::string ChatServerAddress(int slot);

}  // namespace cb
