// The chat options window (Form4 of the chat, "选项"): the component's
// emblem, name and version, background mode, the message sound and which
// groups' messages are received. Background mode and the sound are stored
// when their box is clicked; the group choices when the window closes, by
// 确定 or by the close box alike. Everything goes to "setup.ini", section
// "group", of the data folder. Modeless, over the chat window.
#pragma once

#include <windows.h>

#include "chat/core/chat_session.h"
#include "framework/careline/image_control.h"
#include "framework/careline/line_control.h"
#include "framework/careline/list_view.h"
#include "framework/form.h"
#include "framework/label_frame.h"
#include "framework/standard_controls.h"

namespace cb {

inline constexpr wchar_t kOptionsWindowClass[] = L"澄禾软件客服用户端_Form4";

// Control ids.
inline constexpr int kOptionsListView1 = 102;  // the groups, ticked = received
inline constexpr int kOptionsLabel5 = 103;
inline constexpr int kOptionsCommand1 = 104;  // 确定
inline constexpr int kOptionsImage1 = 105;
inline constexpr int kOptionsLine1 = 106;
inline constexpr int kOptionsLabel1 = 107;
inline constexpr int kOptionsCheck1 = 108;  // background mode
inline constexpr int kOptionsCheck2 = 109;  // message sound
inline constexpr int kOptionsLabel2 = 110;  // the version
inline constexpr int kOptionsLabel3 = 111;
inline constexpr int kOptionsLabel4 = 112;

struct OptionsForm {
  Form form;
  ListView ListView1;
  Label Label5;
  Button Command1;
  ImageControl Image1;
  LineControl Line1;
  Label Label1;
  CheckBox Check1;
  CheckBox Check2;
  Label Label2;
  Label Label3;
  Label Label4;

  // The session whose conversations the window shows and shields; set by
  // OpenChatOptionsWindow.
  ChatSession* Session = nullptr;
};

// The options window's one form object.
extern OptionsForm ChatOptionsForm;

// Creates and shows the options window over `owner` (modal with `modal`),
// or brings an existing one forward; its handle, or null.
HWND CreateOptionsForm(OptionsForm& self, HWND owner, bool modal, LPARAM param);

// What the toolbar calls: CreateOptionsForm modeless over the chat window,
// for `session`'s conversations.
HWND OpenChatOptionsWindow(HWND owner, ChatSession& session);

}  // namespace cb
