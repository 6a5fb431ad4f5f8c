// The login window (Form2 of the chat) and the connection upkeep of the chat
// window: the automatic login, the reconnect timer Timer5 and the keep-alive
// timer Timer1.
//
// The login window asks for an account when none is known or the server
// refused the last one. It fills itself from a saved account (another
// program's "*.ini" in the library's folder, then "..\Settings\tdw.ini", then
// the data folder's "setup.ini"), checks the input, saves the account in
// "setup.ini" on request, and sends DRCL on the chat window's connection; it
// then waits, with its inputs hidden, for the server's answer: an accepted
// login closes it (CloseLoginForm), a refused one gives it back
// (ShowLoginError). It is modal over the chat window, so whoever opens it
// waits until it closes; closing it while the chat window has no connection
// closes the chat window too. GUI thread of the chat window only.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "chat/chat_form.h"
#include "framework/careline/line_control.h"
#include "framework/control.h"
#include "framework/form.h"
#include "framework/label_frame.h"
#include "framework/standard_controls.h"

namespace cb {

inline constexpr wchar_t kLoginWindowClass[] = L"澄禾软件客服用户端_Form2";

// Control ids of the login window.
inline constexpr int kLoginLine1 = 102;
inline constexpr int kLoginText1 = 103;     // account name
inline constexpr int kLoginText2 = 104;     // password
inline constexpr int kLoginCheck1 = 105;    // 保存账号和密码
inline constexpr int kLoginLabel2 = 106;    // 登录中，请稍后.......
inline constexpr int kLoginCommand1 = 107;  // 注册账号
inline constexpr int kLoginCommand2 = 108;  // 修改密码
inline constexpr int kLoginCommand3 = 109;  // 登录
inline constexpr int kLoginCommand4 = 110;  // 游客登录
inline constexpr int kLoginLabel1Password = 111;
inline constexpr int kLoginLabel1Account = 112;
inline constexpr int kLoginCommand5 = 113;  // 113-117, out of sight

struct LoginForm {
  Form form;
  LineControl Line1;
  TextBox Text1;
  TextBox Text2;  // its Tag holds a saved password hash (the 32 saved digits)
  CheckBox Check1;
  Label Label2;
  Button Command1;
  Button Command2;
  Button Command3;
  Button Command4;              // user-data slot 0: 1 while a guest login is asked for
  std::array<Label, 2> Label1;  // index 1 "密码：", index 2 "账号："
  std::array<Button, 5> Command5;

  // The settings file the shown account came from; only "setup.ini" of the
  // data folder is ever written.
  std::wstring AccountSource;
  // The saved hash form behind Text2's Tag, saved back as it was.
  std::string SavedHashForm;
  // True from the login button until the server answers.
  bool Waiting = false;
  // The chat window the login is for.
  ChatForm* ForChat = &ChatWindow;
};

// The process's login window.
extern LoginForm LoginWindow;

// Creates the login window over `owner` (the chat window `chat`) and, with
// `modal`, runs its modal loop until it closes; an existing login window is
// brought forward instead. `param` goes to the shown event.
INT_PTR CreateLoginForm(LoginForm& self, ChatForm& chat, HWND owner, bool modal, LPARAM param);

// Opens the login window modal over the chat window; returns when it closes.
void OpenLoginForm(ChatForm& self);
// True while the login window exists.
bool LoginFormOpen();
// Shows "登录出错！！\r\n" + text (over the login window, else the chat
// window) and gives the login window back to the user.
void ShowLoginError(const std::wstring& text);
// Closes the login window when it exists (an accepted login).
void CloseLoginForm();
// The saved account's login frame; `from_login_button` marks one the user
// asked for.
std::string LoginFrame(bool from_login_button);
// Server slot 1, then 2; CurrentServer is the one connected, "" when none
// answers. A connection still open (a refused login's) is closed first.
bool ConnectToChatServer(ChatForm& chat);
// Timer1, every 100 s: the keep-alive while connected.
void KeepAliveTick(ChatForm& self);

}  // namespace cb
