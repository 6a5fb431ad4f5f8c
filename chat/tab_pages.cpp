#include "chat/tab_pages.h"

namespace cb {
void ShowTabPage(ChatForm&, int) {}
void OnTabChanged(ChatForm&) {}
void OnLargePayload(ChatForm&, const ServerMessage&) {}

}  // namespace cb
