// The session's tables as a test sets them up: the window code only reads
// them (ChatSession::ConversationTable, UserTable), the session changes them.
#pragma once

#include "chat/core/chat_session.h"

namespace cb {

struct ChatSessionSeed {
  static cb::Conversations& Conversations(ChatSession& session) { return session.Conversations; }
  static cb::Users& Users(ChatSession& session) { return session.Users; }
};

}  // namespace cb
