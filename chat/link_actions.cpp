#include "chat/link_actions.h"

namespace cb {
bool OnBrowserNewWindow(ChatForm&, std::wstring_view) { return true; }

}  // namespace cb
