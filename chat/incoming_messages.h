// Messages and notices from the server: new messages, the confirmation of an
// own message, recalls, mutes and kicks, and the sound of a new message.
#pragma once

#include "chat/chat_window.h"
#include "chat/core/server_message.h"

namespace cb {

void OnMessages(ChatForm& self, const ServerMessage& message);
void OnMessageConfirmed(ChatForm& self, const ServerMessage& message);
void OnMessageRecalled(ChatForm& self, const ServerMessage& message);
void OnUserMuted(ChatForm& self, const ServerMessage& message);
void OnUserKicked(ChatForm& self, const ServerMessage& message);
// Plays the new-message sound unless the private channel is shielded; safe
// on the background poll thread.
void PlayMessageSound();

}  // namespace cb
