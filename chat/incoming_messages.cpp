#include "chat/incoming_messages.h"

namespace cb {
void OnMessages(ChatForm&, const ServerMessage&) {}
void OnMessageConfirmed(ChatForm&, const ServerMessage&) {}
void OnMessageRecalled(ChatForm&, const ServerMessage&) {}
void OnUserMuted(ChatForm&, const ServerMessage&) {}
void OnUserKicked(ChatForm&, const ServerMessage&) {}
void PlayMessageSound() {}

}  // namespace cb
