#include "chat/chat_toolbar.h"

namespace cb {
void SetupToolbar(ChatForm&) {}
LRESULT OnToolbarClick(ChatForm&, int) { return 0; }
void OnTrayClick(ChatForm&) {}
void OnTrayRightClick(ChatForm&) {}
void OnTrayMenuCommand(ChatForm&, int) {}
void BlinkTrayIcon(ChatForm&) {}

}  // namespace cb
