// The login window (Form2 of the chat) and the connection upkeep of the chat
// window: the automatic login, the reconnect timer Timer5 and the keep-alive
// timer Timer1.
#pragma once

#include <string>

#include "chat/chat_window.h"

namespace cb {

// Opens the login window modal over the chat window; returns when it closes.
void OpenLoginForm(ChatForm& self);
// True while the login window exists.
bool LoginFormOpen();
// Shows "登录出错！！\r\n" + text and gives the login window back to the user.
void ShowLoginError(const std::wstring& text);
// Closes the login window when it exists (an accepted login).
void CloseLoginForm();
// The chat window opened with a known account: the reconnect counter is
// preset so that the login happens after about three seconds, and one tick
// runs at once.
void StartAutoLogin(ChatForm& self);
// Timer5, once a second: counts down and logs in again after a loss.
void ReconnectTimerTick(ChatForm& self);
// Timer1, every 100 s: the keep-alive while connected.
void KeepAliveTick(ChatForm& self);

}  // namespace cb
