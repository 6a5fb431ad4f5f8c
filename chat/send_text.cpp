#include "chat/send_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "chat/chat_prompts.h"
#include "chat/core/text_send_rules.h"
#include "common/core/code_page.h"
#include "common/win/clipboard.h"

namespace cb {
namespace {

// The toolbar item that shows how much has been typed.
constexpr int kStatusItem = 6;
// Messages that may not have arrived: the colour the message view marks them with.
constexpr std::int32_t kWarningColour = 0x0000C0;  // RGB(0xC0, 0, 0)

}  // namespace

void OnInputKeyDown(ChatForm& self, ChatSession& session, ChatHost& host, WPARAM key) {
  if (key != VK_RETURN || (GetKeyState(VK_CONTROL) & 0xFF00) != 0) return;
  // Without a connection nothing can go; the user hears so and keeps the text.
  if (!host.Connected()) {
    ShowChatMessage(self.form.GetHwnd(), Utf8ToWide(NotConnectedNotice()), kChatErrorBox);
    return;
  }
  session.SendText(host);
}

InputRoom ReadInputRoom(ChatForm& self) {
  return {static_cast<std::size_t>(std::max(self.Text1.GetTextLength(), 0)),
          static_cast<std::size_t>(std::max(self.Text1.GetSelEnd() - self.Text1.GetSelStart(), 0))};
}

bool OnInputPaste(ChatForm& self) {
  const std::wstring pasted = ReadClipboardText();
  const InputRoom room = ReadInputRoom(self);
  const std::string refusal = PasteRefusal(room.held, room.selected, pasted.size());
  if (refusal.empty()) return false;
  ShowChatMessage(self.form.GetHwnd(), Utf8ToWide(refusal), kChatErrorBox);
  self.Text1.SetFocus();
  return true;
}

void OnInputChanged(ChatForm& self) {
  // The line break that the Enter of a sent message leaves behind.
  if (WideToAnsiString(self.Text1.GetText()) == "\r\n") self.Text1.SetText(L"");
  ShowInputStatus(self);
}

void ShowInputStatus(ChatForm& self) {
  if (!IsWindow(self.QMbunGroup1.GetHwnd())) return;
  const auto units = static_cast<std::size_t>(std::max(self.Text1.GetTextLength(), 0));
  const std::wstring typed = Utf8ToWide(InputStatusText(units));
  // What is on its way comes first, where the item is never cut off; with
  // an empty box it replaces the hint.
  std::wstring status = typed;
  if (!self.SendSummary.empty()) status = units == 0 ? self.SendSummary : self.SendSummary + L"，" + typed;
  // A warning must not pass for the pale hint.
  const bool warning = self.SendWarning && !self.SendSummary.empty();
  self.QMbunGroup1.SetItemStyle(kStatusItem, warning ? kWarningColour : -1, -1, -1, -1, -1, -1, -1, -1, -1);
  self.QMbunGroup1.SetItemText(kStatusItem, status);
}

void SetInputBoxText(ChatForm& self, const std::wstring& text) {
  self.Text1.SetText(text);
  ShowInputStatus(self);
}

}  // namespace cb
