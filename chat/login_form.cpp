#include "chat/login_form.h"

namespace cb {
void OpenLoginForm(ChatForm&) {}
bool LoginFormOpen() { return false; }
void ShowLoginError(const std::wstring&) {}
void CloseLoginForm() {}
void StartAutoLogin(ChatForm&) {}
void ReconnectTimerTick(ChatForm&) {}
void KeepAliveTick(ChatForm&) {}

}  // namespace cb
