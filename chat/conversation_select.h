// Switching the chat window to the conversation selected in List1.
#pragma once

#include "chat/chat_window.h"

namespace cb {

// Selects the conversation's current tab, shows its page and repaints its
// glyph; nothing when no row of the table is selected.
void OnConversationSelected(ChatForm& self);

}  // namespace cb
