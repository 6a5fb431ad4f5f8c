// Form1, the chat window: the conversation list on the left, the message
// area with the toolbar and the input box in the middle, the conversation's
// picture, the online counts and the user list on the right. One
// process-wide form object; its window handle is 0 while no chat window
// exists. Only the window's own files use the form: the rules act through
// the chat session's host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/browser_chat_view.h"
#include "chat/core/closing_reads.h"
#include "chat/core/server_stream.h"
#include "framework/button_group.h"
#include "framework/careline/network_control.h"
#include "framework/careline/tab_control.h"
#include "framework/careline/web_browser.h"
#include "framework/careline/win_hook.h"
#include "framework/control.h"
#include "framework/form.h"
#include "framework/popup_menu.h"
#include "framework/standard_controls.h"
#include "framework/timer.h"
#include "framework/tray_icon.h"
#include "framework/windowless_control.h"

namespace cb {

inline constexpr wchar_t kChatWindowClass[] = L"澄禾软件客服用户端_Form1";

// Control ids.
inline constexpr int kChatLabel1 = 102;
inline constexpr int kChatToolbar = 103;  // QMbunGroup1
inline constexpr int kChatInput = 104;    // Text1
inline constexpr int kChatTimer5 = 105;   // reconnect, 1 s
inline constexpr int kChatTimer4 = 106;   // progress time-out, 30 s
inline constexpr int kChatTabs = 107;     // TabControl1
inline constexpr int kChatMenuShow = 108;
inline constexpr int kChatMenuHide = 109;
inline constexpr int kChatMenuSeparator = 110;
inline constexpr int kChatMenuExit = 111;
inline constexpr int kChatPopupMenu1 = 112;
inline constexpr int kChatTimer3 = 113;  // mute countdown, 300 ms
inline constexpr int kChatTimer2 = 114;  // tray blink, 300 ms
inline constexpr int kChatTimer1 = 115;  // keep-alive, 100 s
inline constexpr int kChatPicture3 = 116;
inline constexpr int kChatUserList = 117;  // List2
inline constexpr int kChatPicture2 = 118;
inline constexpr int kChatConversationList = 119;  // List1
inline constexpr int kChatBrowser = 120;           // WebBrowser1
inline constexpr int kChatNetwork = 121;           // Network1
inline constexpr int kChatTrayIcon = 122;          // TrayIco1
inline constexpr int kChatWinHook = 123;           // WinHook1
// A plain timer, no control: a held plain server message waits on it.
inline constexpr int kChatStreamTimer = 200;
// A plain timer: the own messages awaiting their confirmation are looked at.
inline constexpr int kChatSendTimer = 201;
inline constexpr UINT kChatSendTimerMs = 1000;

struct ChatForm {
  Form form;
  WindowlessControl Label1;
  ButtonGroup QMbunGroup1;
  TextBox Text1;
  Timer Timer5;
  Timer Timer4;
  TabControl TabControl1;
  PopupMenu PopupMenu1;
  Timer Timer3;
  Timer Timer2;
  Timer Timer1;
  Control Picture3;
  ListBox List2;
  Control Picture2;
  ListBox List1;
  WebBrowser WebBrowser1;
  NetworkControl Network1;
  TrayIcon TrayIco1;
  WinHook WinHook1;

  // The message view over WebBrowser1, for the handlers that show messages.
  BrowserChatView View{WebBrowser1};
  // Tests put an in-memory view here; MessageView() then returns it.
  ChatView* ViewOverride = nullptr;

  // Cuts the connection's reads into whole server messages.
  // Handed to the reads a close leaves behind, and made anew.
  std::unique_ptr<ServerStreamSplitter> splitter = std::make_unique<ServerStreamSplitter>();

  // What a window asked for ends with it (ChatFormUnload clears both).
  // The data-folder file ("up\td...") a link asked to see: opened when it
  // arrives while the progress window waits.
  std::wstring AwaitedDataFile;
  // The tick of the last resource request; none: the next one goes at once.
  std::optional<std::uint32_t> LastRequestTick;
  // What the input's status says of the own messages on their way; "" none.
  std::wstring SendSummary;
  // Some of them may not have arrived: the status says it in a warning colour.
  bool SendWarning = false;
  // kChatSendTimer runs (set once: setting it again would restart its wait).
  bool SendWatchOn = false;
  // The window is closing: a handler still running makes no sound or flash.
  bool Closing = false;
  // Where the connection's reads went at the close; a read being handled
  // then hands it the messages it had left.
  std::weak_ptr<ClosingReads> ClosedReads;

  // A server read is being handled: the boxes its messages open wait in
  // PendingBoxes until kChatShowBoxesMessage, and a close asked meanwhile
  // comes after them.
  bool HandlingServerRead = false;
  struct PendingBox {
    HWND owner;
    std::wstring text;
    UINT type;
  };
  std::vector<PendingBox> PendingBoxes;
  bool CloseAfterBoxes = false;
};

// The view the handlers write to: the test's view when one is set, else View.
inline ChatView& MessageView(ChatForm& self) { return self.ViewOverride ? *self.ViewOverride : self.View; }

// The chat window's one form object.
extern ChatForm ChatWindow;

// Gives a window of the chat the icon "ICON_KF" at 48 and 32 pixels.
void SetChatIcons(HWND hwnd);

// The chat window's DisconnectExplained flag (user-data slot 0 of its record).
bool DisconnectExplained(HWND window);
void SetDisconnectExplained(HWND window);

// Closes the chat window's connection when one is open.
void CloseConnection(ChatForm& self);

// A message box over `owner`; while a server read is handled it waits until
// the read is (ChatForm::PendingBoxes), so that no box holds the reads after it.
void ShowChatBox(ChatForm& self, HWND owner, const std::wstring& text, UINT type);

}  // namespace cb
