// The chat window's toolbar QMbunGroup1, its tray icon and tray menu.
#pragma once

#include "chat/chat_window.h"

namespace cb {

// Fills the toolbar once the controls exist.
void SetupToolbar(ChatForm& self);
// A click on toolbar item `item`; always 0.
LRESULT OnToolbarClick(ChatForm& self, int item);
void OnTrayClick(ChatForm& self);
void OnTrayRightClick(ChatForm& self);
// WM_COMMAND ids 108 to 112 of PopupMenu1.
void OnTrayMenuCommand(ChatForm& self, int id);
// Timer2, every 300 ms while a message waits unseen.
void BlinkTrayIcon(ChatForm& self);

}  // namespace cb
