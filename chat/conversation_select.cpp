#include "chat/conversation_select.h"

namespace cb {
void OnConversationSelected(ChatForm&) {}

}  // namespace cb
