#include "chat/send_text.h"

#include <string>

#include "chat/chat_window_host.h"
#include "chat/core/text_send_rules.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// The toolbar item that shows how much has been typed.
constexpr int kStatusItem = 6;

}  // namespace

void OnInputKeyDown(ChatForm& self, ChatSession& session, WPARAM key) {
  if (key != VK_RETURN || (GetKeyState(VK_CONTROL) & 0xFF00) != 0) return;
  ChatWindowHost host(self, session);
  session.SendText(host);
}

void OnInputChanged(ChatForm& self) {
  // The line break that the Enter of a sent message leaves behind.
  if (WideToAnsiString(self.Text1.GetText()) == "\r\n") self.Text1.SetText(L"");
  const int units = self.Text1.GetTextLength();
  self.QMbunGroup1.SetItemText(kStatusItem, Utf8ToWide(InputStatusText(static_cast<std::size_t>(units))));
}

void ShowInputStatus(ChatForm& self, ChatSession& session, const std::wstring& status) {
  ChatWindowHost host(self, session);
  session.ShowInputStatus(host, status);
}

}  // namespace cb
