#include "chat/send_text.h"

namespace cb {
void SendTextMessage(ChatForm&, HWND) {}
void OnInputKeyDown(ChatForm&, HWND, WPARAM, LPARAM) {}
void OnInputChanged(ChatForm&) {}

}  // namespace cb
