#include "chat/users_handlers.h"

namespace cb {
void OnLoginAccepted(ChatForm&, const ServerMessage&) {}
void OnUserBackground(ChatForm&, const ServerMessage&, int) {}
void OnUserOnline(ChatForm&, const ServerMessage&) {}
void OnUserOffline(ChatForm&, const ServerMessage&) {}

}  // namespace cb
