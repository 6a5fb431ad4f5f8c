#include "chat/attachments.h"

namespace cb {
void SendAttachment(ChatForm&, HWND, const std::wstring&) {}

}  // namespace cb
