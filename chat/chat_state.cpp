/*
 * Posts the unread count to the host, loading number and window once so that check and post agree.
 */
#include "chat/chat_state.h"

namespace cb {

ChatClientState ChatState;

void PostHostNotification(std::uint32_t unread) {
  const std::uint32_t message = ChatState.HostMessage.load();
  const HWND host = static_cast<HWND>(ChatState.HostWindow.load());
  if (message == 0 || host == nullptr || !IsWindow(host)) return;
  PostMessageW(host, message, unread, static_cast<LPARAM>(unread));
}

}  // namespace cb
