// What a click on a link of the message view does. Every link of the view
// opens a new window; OnBrowserNewWindow cancels it and acts on the address
// instead (chat/core/link_address.h names the addresses and their checks):
// address a user, ask and then recall, mute, kick or report, show a picture,
// save a file, or open a web page in the system's browser.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"

namespace cb {

// The view's new-window event for `url`; true: cancel the window (always).
// Questions go through ShowChatMessage; web pages through OpenUrl.
bool OnBrowserNewWindow(ChatForm& self, ChatSession& session, std::wstring_view url);

// What the link actions ask of the shell beyond ExecuteFile (which has its
// own seam), replaceable in tests.
struct LinkShell {
  // The save-file dialog "保存文件" proposing `file_name`: the chosen path,
  // "" when cancelled.
  std::function<std::wstring(HWND owner, const std::wstring& file_name)> choose_save_path;
};

// Test seam: replaces the shell calls; a member left empty (or an empty
// LinkShell) restores the real one.
void SetLinkShellForTesting(LinkShell shell);

}  // namespace cb
