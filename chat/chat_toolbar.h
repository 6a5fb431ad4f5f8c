// The chat window's toolbar QMbunGroup1, its tray icon and tray menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"

namespace cb {

// The toolbar's items, by the index a click reports.
enum ToolbarItem : int {
  kToolbarEmoji = 0,
  kToolbarScreenshot = 1,
  kToolbarFile = 2,
  kToolbarClearHistory = 3,
  kToolbarOptions = 4,
  kToolbarSend = 5,
  kToolbarStatus = 6,  // the input box's status text; no action
};

// The largest file the file item sends.
inline constexpr std::uint64_t kMaxAttachmentBytes = 2097152;

// Registers the icon font (InitServiceResources) and fills the toolbar with
// its seven items; called once per chat window after the controls exist.
void SetUpToolbar(ChatForm& self);
// A click on toolbar item `item`; always 0, so the framework's toggle runs
// (it leaves items in state 0 and 2 alone).
LRESULT OnToolbarClick(ChatForm& self, ChatSession& session, int item);
// Left button down on the tray icon: shows a hidden chat window, hides a shown one.
void OnTrayClick(ChatForm& self);
// Right button down on the tray icon: PopupMenu1 at the cursor.
void OnTrayRightClick(ChatForm& self);
// WM_COMMAND ids 108 to 112 of PopupMenu1: 108 shows, 109 hides, 111 closes.
void OnTrayMenuCommand(ChatForm& self, int id);
// Timer2, every 300 ms while a message waits unseen: the tray picture
// alternates between "ICON_KF2" and "AAAAA_APPICON" (phase in Timer2's slot 0).
void BlinkTrayIcon(ChatForm& self);

// Test seam: the file item's open dialog (OpenFileDialog by default), given
// the owner, title and filter; an empty function restores it.
using ToolbarFileChooser =
    std::function<std::wstring(HWND owner, const std::wstring& title, const std::wstring& filter)>;
void SetToolbarFileChooser(ToolbarFileChooser chooser);

}  // namespace cb
