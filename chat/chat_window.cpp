/*
 * Builds the chat window, dispatches its messages and runs its connection up to the close.
 * ShowDesignedForm calls back to create the controls, ChatFormShown starts the login, and
 * ChatFormEvents passes timers, notifications and commands to handlers that act on the session
 * through a short-lived ChatWindowHost. Server bytes go through the splitter, which cuts them into
 * messages for RouteServerMessages. A handler may pump messages, so reads can nest and the window
 * can vanish during a call; hence the IsWindow tests and the queued boxes. At WM_CLOSE later reads
 * pass to ClosingReads, and ChatFormUnload takes down the rest.
 */
#include "chat/chat_window.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "chat/careline_messages.h"
#include "chat/chat_lists.h"
#include "chat/chat_prompts.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/chat_toolbar.h"
#include "chat/chat_window_host.h"
#include "chat/link_actions.h"
#include "chat/login_form.h"
#include "chat/progress_form.h"
#include "chat/send_text.h"
#include "chat/message_render_host.h"
#include "chat/message_store_files.h"
#include "chat/outbox_files.h"
#include "chat/pending_files.h"
#include "chat/core/closing_reads.h"
#include "chat/payload_files.h"
#include "chat/data_folder.h"
#include "chat/service_resources.h"
#include "common/core/app_record.h"
#include "common/win/app_info.h"
#include "framework/app_info.h"
#include "framework/color_resolve.h"
#include "framework/form_proc.h"
#include "framework/gdiplus_session.h"
#include "framework/modal_loop.h"
#include "framework/release_controls.h"
#include "framework/window_layer.h"

namespace cb {

ChatForm ChatWindow;
ChatSession Chat{ChatMessageStoreFile(), ChatOutboxFile()};

// LR_SHARED leaves the icons in the system's care, so they must not be destroyed here. An icon
// that fails to load leaves the window's present one in place.
void SetChatIcons(HWND hwnd) {
  const HINSTANCE module = AppInstance();
  const auto big = static_cast<HICON>(LoadImageW(module, L"ICON_KF", IMAGE_ICON, 48, 48, LR_SHARED));
  const auto small = static_cast<HICON>(LoadImageW(module, L"ICON_KF", IMAGE_ICON, 32, 32, LR_SHARED));
  if (big) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (small) SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

namespace {

using Answer = std::optional<LRESULT>;

constexpr char kFont[] = "Microsoft YaHei,9,0";
constexpr DWORD kPictureStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | SS_NOTIFY;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED |
                             LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
// ChatFormUnload kills these in a loop; kChatSendTimer is not among them and is killed there by
// name.
constexpr UINT kTimerIds[] = {kChatTimer5, kChatTimer4, kChatTimer3, kChatTimer2, kChatTimer1};

LRESULT CALLBACK ChatWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChatControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ChatFormEvents(ChatForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
Answer ChatControlEvents(ChatForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam);
void ChatFormShown(ChatForm& self, HWND hwnd, LPARAM param);
void ChatFormPaint(ChatForm& self, HWND hwnd, DrawContext& context);
void ChatFormUnload(ChatForm& self, HWND hwnd);

constexpr FormShell<ChatForm> kChatShell{
    .events = ChatFormEvents, .shown = ChatFormShown, .paint = ChatFormPaint, .unload = ChatFormUnload};

// A low-level hook sees keys typed in other programs too, but this one notes just the time of the
// input and passes the event on. Windows calls it on the thread that installed it and holds up the
// input meanwhile, so it must stay short.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) Chat.LastInputTick = ChatTickCount();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) Chat.LastInputTick = ChatTickCount();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void AddTimer(Timer& timer, HWND form, int id, const char* name, unsigned interval, bool on) {
  AttachWindowless(timer, form, {id, name, L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  timer.SetInterval(interval);
  timer.SetEnabled(on ? -1 : 0);
}

constexpr FormDesign kChatFormDesign{.className = kChatWindowClass,
                                     .caption = L"澄禾软件客服聊天室",
                                     .proc = ChatWindowProc,
                                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                              WS_MAXIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                     .exStyle = WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE,
                                     .rect = {0, 0, 841, 571},
                                     .centre = false,  // CentreOnWorkArea: over the work area, whatever the owner
                                     .recordName = "Form1",
                                     .minWidth = 500,
                                     .minHeight = 400,
                                     .createRoutine = "CreateChatWindow"};

// Centres on the primary monitor's work area, which leaves out the taskbar. A window of 841 x 571
// in an area of 1920 x 1040 at 0,0 goes to left (1920 - 841) / 2 = 539 and top (1040 - 571) / 2 =
// 234.
void CentreOnWorkArea(HWND hwnd) {
  RECT area{}, window{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(hwnd, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  SetWindowPos(hwnd, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A 16 x 16 icon of a PNG resource in the image list: its index, or -1 when
// the picture does not load.
int AddTabImage(HIMAGELIST images, const char* resource) {
  if (!GdiplusRunning()) return -1;
  std::unique_ptr<Gdiplus::Bitmap> picture(LoadResourceImage(AppInstance(), resource));
  HICON icon = nullptr;
  // GetHICON makes a new icon that belongs to the caller, apart from the bitmap that unique_ptr
  // frees.
  if (!picture || picture->GetHICON(&icon) != Gdiplus::Ok || !icon) return -1;
  const int index = ImageList_AddIcon(images, icon);
  // The image list has drawn its own copy, so the icon would leak if it were kept.
  DestroyIcon(icon);
  return index;
}

void AddChatTabs(TabControl& tabs) {
  // The list stays with the tab control until ChatFormUnload detaches and destroys it. It starts
  // with room for two pictures and grows by ten.
  tabs.SetImageList(ImageList_Create(ScaleXi(16), ScaleYi(16), ILC_COLOR32 | ILC_MASK, 2, 10));
  const struct {
    const wchar_t* caption;
    const char* picture;
  } pages[] = {{L"聊天", "PNG_LIAOTIAN"},
               {L"公告", "PNG_GONGAO"},
               {L"常见问题", "PNG_WENTI"},
               {L"相关下载", "PNG_XIAZAI"},
               {L"远程", "PNG_YUANCHEN"}};
  // The tab takes the index AddTabImage returned, not its own position, so a picture that fails to
  // load gives its tab -1 and does not shift the pictures of the tabs after it.
  for (const auto& page : pages) tabs.AddTab(page.caption, 0, AddTabImage(tabs.GetImageList(), page.picture));
  tabs.SelectTab(0);
  tabs.SetTabSize(40, 22);
  tabs.SetPadding(4, 4);
  tabs.LayoutPages();
}

// The record keeps the rectangle in design units, while Create receives it scaled to pixels; a
// change to kRect reaches both.
void CreateChatBrowser(ChatForm& self, HWND hwnd) {
  constexpr Box kRect{175, 34, 464, 392};
  AttachWindowless(self.WebBrowser1, hwnd,
                   {kChatBrowser, "WebBrowser1", L"", kRect, kDefaultColorValue, kDefaultColorValue, "", 5});
  self.WebBrowser1.Create(hwnd, kChatBrowser, ScaleXi(static_cast<float>(kRect.left)),
                          ScaleYi(static_cast<float>(kRect.top)), ScaleXi(static_cast<float>(kRect.width)),
                          ScaleYi(static_cast<float>(kRect.height)), WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE);
  // The handler holds self by reference, so the form object must live as long as the view can
  // still call it.
  self.View.SetNewWindowHandler([&self](std::wstring_view url) { return OnBrowserNewWindow(self, Chat, url); });
}

void CreateChatControls(ChatForm& self, HWND hwnd) {
  const ColorValue windowText = SystemColorValue(COLOR_WINDOWTEXT), window = SystemColorValue(COLOR_WINDOW);
  const DesignedControl controls[] = {
      {self.QMbunGroup1,
       "LABEL",
       {kChatToolbar,
        "QMbunGroup1",
        L"",
        {174, 427, 465, 22},
        SystemColorValue(COLOR_GRAYTEXT),
        SystemColorValue(COLOR_BTNFACE),
        kFont,
        8},
       WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | SS_NOTIFY},
      {self.Text1,
       "TEXTBOX",
       {kChatInput, "Text1", L"", {175, 451, 463, 76}, windowText, window, kFont, 8},
       WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
       WS_EX_CLIENTEDGE},
      {self.TabControl1,
       "TABCONTROL",
       {kChatTabs, "TabControl1", L"", {175, 5, 464, 25}, kDefaultColorValue, kDefaultColorValue, kFont, 1},
       WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP | WS_TABSTOP | TCS_RAGGEDRIGHT,
       WS_EX_CONTROLPARENT},
      {self.Picture3,
       "LABEL",
       {kChatPicture3, "Picture3", L"", {643, 8, 177, 131}, kDefaultColorValue, kDefaultColorValue, "", 2},
       kPictureStyle},
      {self.List2,
       "LISTBOX",
       {kChatUserList, "List2", L"", {644, 158, 177, 369}, windowText, window, kFont, 6},
       kListStyle,
       WS_EX_CLIENTEDGE},
      {self.Picture2,
       "LABEL",
       {kChatPicture2, "Picture2", L"", {8, 6, 163, 52}, kDefaultColorValue, kDefaultColorValue, "", 0},
       kPictureStyle},
      {self.List1,
       "LISTBOX",
       {kChatConversationList, "List1", L"", {7, 60, 163, 468}, windowText, window, kFont, 4},
       kListStyle,
       WS_EX_CLIENTEDGE},
  };
  // The controls must exist before the lines below, which send messages to their handles. They
  // share ChatControlProc, which tells them apart by id.
  CreateDesignedControls(hwnd, controls, ChatControlProc);
  // The limit of 300 characters applies to typing and pasting; text set by the program is not cut
  // by it.
  SendMessageW(self.Text1.GetHwnd(), EM_LIMITTEXT, 300, 0);
  AddChatTabs(self.TabControl1);
  // With LBS_OWNERDRAWFIXED one height serves all rows of a list, so it is set once, for index 0.
  SendMessageW(self.List2.GetHwnd(), LB_SETITEMHEIGHT, 0, ScaleYi(20));
  SendMessageW(self.List1.GetHwnd(), LB_SETITEMHEIGHT, 0, ScaleYi(50));

  AttachWindowless(self.Label1, hwnd,
                   {kChatLabel1, "Label1", L"", {646, 140, 174, 20}, windowText, kDefaultColorValue, kFont, 2});
  // The timers are created here but stay off until something enables them, except Timer1, which
  // runs its 100 s keep-alive from the start.
  AddTimer(self.Timer5, hwnd, kChatTimer5, "Timer5", 1000, false);
  AddTimer(self.Timer4, hwnd, kChatTimer4, "Timer4", 30000, false);

  AttachWindowless(self.PopupMenu1, hwnd,
                   {kChatPopupMenu1, "PopupMenu1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  self.PopupMenu1.SetHandle(CreatePopupMenu());
  const struct {
    int id;
    const wchar_t* caption;
  } items[] = {
      {kChatMenuShow, L"显示"}, {kChatMenuHide, L"隐藏"}, {kChatMenuSeparator, L"-"}, {kChatMenuExit, L"退出"}};
  for (const auto& item : items) self.PopupMenu1.AddItem(0, item.caption, item.id, "", true, false, false, "");

  AddTimer(self.Timer3, hwnd, kChatTimer3, "Timer3", 300, false);
  AddTimer(self.Timer2, hwnd, kChatTimer2, "Timer2", 300, false);
  AddTimer(self.Timer1, hwnd, kChatTimer1, "Timer1", 100000, true);

  CreateChatBrowser(self, hwnd);

  AttachWindowless(self.Network1, hwnd,
                   {kChatNetwork, "Network1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  self.Network1.SetUdpPort(27015);
  self.Network1.SetServerPort(3490);
  self.Network1.SetIdleTimeout(300000);
  self.Network1.SetMaxConnectionsPerAddress(32);
  self.Network1.SetSendChunkSize(4096);

  ShowFormTrayIcon(self.TrayIco1, hwnd, kChatTrayIcon, "ICON_KF", 400);

  AttachWindowless(self.WinHook1, hwnd,
                   {kChatWinHook, "WinHook1", L"", {0, 0, 0, 0}, kDefaultColorValue, kDefaultColorValue, ""});
  // Thread id 0 hooks the whole desktop. WinHook1 keeps both handles for ChatFormUnload, which
  // calls its Destruct.
  self.WinHook1.SetHook(WH_KEYBOARD_LL, SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, AppInstance(), 0));
  self.WinHook1.SetHook(WH_MOUSE_LL, SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, AppInstance(), 0));
}

}  // namespace

HWND CreateChatWindow(ChatForm& self, HWND owner, bool modal, LPARAM param) {
  ShowDesignedForm(self, kChatFormDesign, owner, modal, param, [](ChatForm& form, HWND hwnd, LPARAM) {
    // The handle is published before the controls are built, so ChatWindowHandle already answers
    // while they are being created.
    ChatState.ChatWindow = hwnd;
    form.splitter->Reset();
    // Forgets the reads of an earlier close, so that messages of this window's connection cannot
    // be handed to them. The drain's callbacks hold their own reference and go on undisturbed.
    form.ClosedReads.reset();
    SetChatIcons(hwnd);
    CentreOnWorkArea(hwnd);
    CreateChatControls(form, hwnd);
    // Comes after CreateChatControls, because it fills the QMbunGroup1 that call creates.
    SetUpToolbar(form);
  });
  return OpenFormWindow(self);
}

// Disconnects if a client socket is open, then resets the splitter in either case. Without the
// reset, half a message left from this connection would be joined to the first bytes of the next.
void CloseConnection(ChatForm& self) {
  if (self.Network1.GetClientSocket() != 0) self.Network1.Disconnect();
  self.splitter->Reset();
  // Nothing asked on that connection will be answered.
  Chat.Awaited.Clear();
}

// The mark is a nonzero number in slot 0 of the window's own record, where SetDisconnectExplained
// writes 1.
bool DisconnectExplained(HWND window) { return ReadUserData(FindWindowlessRecord(window, 0), 0) != 0; }

void SetDisconnectExplained(HWND window) { WriteUserData(FindWindowlessRecord(window, 0), 0, 1); }

namespace {

// The test for 0 matters once there is no connection: GetClientSocket is then 0 too, and an event
// without a socket would otherwise match it.
bool IsCurrentConnection(ChatForm& self, const NetEvent& event) {
  return event.socket != 0 && event.socket == self.Network1.GetClientSocket() && IsWindow(self.form.GetHwnd());
}

// Whole server messages to the session, a download or a data file to the
// window's saving. False when a handler destroyed the window.
bool RouteServerMessages(ChatForm& self, ChatSession& session, const std::vector<ServerMessage>& messages) {
  // Reads can nest when a handler pumps messages. The inner call saves true and puts true back, so
  // the flag falls to false only when the outermost call ends.
  const bool outer = self.HandlingServerRead;
  self.HandlingServerRead = true;
  for (const ServerMessage& message : messages) {
    if (!IsWindow(self.form.GetHwnd())) {
      // Closed by a message a handler dispatched: the rest of this read
      // reached the client too, and goes where the later reads went.
      if (const std::shared_ptr<ClosingReads> reads = self.ClosedReads.lock()) reads->Take(message);
      continue;
    }
    ChatWindowHost host(self, session);
    // The session sees the message first, whatever its tag; OnLargePayload gets it only when the
    // session returned false and the tag is kLargePayload.
    if (!session.OnServerMessage(host, message) && message.tag == ServerTag::kLargePayload) {
      OnLargePayload(self, message);
    }
  }
  self.HandlingServerRead = outer;
  // The boxes wait for the outermost read: a handler's pump may dispatch
  // anything posted before it returns.
  if (!outer && !self.PendingBoxes.empty() && IsWindow(self.form.GetHwnd())) {
    PostMessageW(self.form.GetHwnd(), kChatShowBoxesMessage, 0, 0);
  }
  // The caller must stop on false, as the timer it would set next needs a living window.
  return IsWindow(self.form.GetHwnd()) != FALSE;
}

// The boxes the server's messages opened, after their reads were handled;
// then the close one of them asked for.
void ShowPendingBoxes(ChatForm& self) {
  if (self.HandlingServerRead) return;  // posted again once the read is handled
  const HWND hwnd = self.form.GetHwnd();
  // The boxes and the close request are moved out before the first box opens. A box pumps
  // messages, and a read handled meanwhile may queue more; those land in the emptied list and get
  // a post of their own, without disturbing this loop.
  std::vector<ChatForm::PendingBox> boxes = std::move(self.PendingBoxes);
  self.PendingBoxes.clear();
  const bool close = std::exchange(self.CloseAfterBoxes, false);
  for (const ChatForm::PendingBox& box : boxes) {
    // The owner may have been destroyed since the box was queued; the text is then shown without
    // one.
    ShowChatMessage(IsWindow(box.owner) ? box.owner : nullptr, box.text, box.type);
  }
  // The window may have gone while a box was open. The close is posted, so that this function
  // returns before the window is taken down.
  if (close && IsWindow(hwnd)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

// Outside a server read the box opens at once and the call returns when it is dismissed. During a
// read it is only queued and the call returns immediately, so a caller cannot count on the user
// having seen it, and learns no answer.
void ShowChatBox(ChatForm& self, HWND owner, const std::wstring& text, UINT type) {
  if (!self.HandlingServerRead) {
    ShowChatMessage(owner, text, type);
    return;
  }
  // A modal box here would hold the connection's reads until it closes.
  self.PendingBoxes.push_back({owner, text, type});
}

void OnNetworkReceive(ChatForm& self, ChatSession& session, const NetEvent& event) {
  if (!IsCurrentConnection(self, event)) return;
  // Disarmed before the handlers run and armed again after them: a handler's
  // message box pumps messages, and a tick there would hand on the message
  // this read holds before the ones cut ahead of it.
  KillTimer(self.form.GetHwnd(), kChatStreamTimer);
  // The messages are cut into a local list, so a handler that closes the window and so gives the
  // splitter away does not disturb the ones still to be routed.
  std::vector<ServerMessage> messages;
  self.splitter->SetAwaited(&session.Awaited);
  self.splitter->Feed(event.data, messages);
  if (!RouteServerMessages(self, session, messages)) return;
  // Something held back may be the start of a longer message. If no further read arrives within
  // kPlainBodyWaitMs, the timer passes it on through FlushHeldServerMessage.
  if (self.splitter->Holding()) SetTimer(self.form.GetHwnd(), kChatStreamTimer, kPlainBodyWaitMs, nullptr);
}

// Hands on what the splitter still holds without waiting for more. Runs on the stream timer and
// when the connection ends. SetTimer repeats until killed, so the timer goes first.
void FlushHeldServerMessage(ChatForm& self, ChatSession& session) {
  KillTimer(self.form.GetHwnd(), kChatStreamTimer);
  std::vector<ServerMessage> messages;
  self.splitter->SetAwaited(&session.Awaited);
  self.splitter->Flush(messages);
  RouteServerMessages(self, session, messages);
}

// Runs at WM_CLOSE, before the window is destroyed, and lets the connection's last reads be
// handled without it. With no connection there is nothing to hand over and the window closes as
// usual.
void HandOverReadsAtClose(ChatForm& self, ChatSession& session) {
  const HWND hwnd = self.form.GetHwnd();
  if (self.Network1.GetClientSocket() == 0) return;
  ShowWindow(hwnd, SW_HIDE);
  self.Closing = true;
  KillTimer(hwnd, kChatStreamTimer);
  // Its file let go first: the reads' end stores what it kept ahead of them.
  CloseChatStoreQueue(session);
  // A store held elsewhere is waited for no longer than the window would:
  // meanwhile the files stay held, and a login at once would not see them.
  auto reads = std::make_shared<ClosingReads>(std::move(self.splitter), session.Awaited, ChatMessageStoreFile(),
                                              ChatPendingFolder().Create(PendingKind::kChat));
  // The old splitter has moved into ClosingReads together with any partial message. The form needs
  // a new one at once, because CloseConnection calls Reset through this pointer during the unload.
  self.splitter = std::make_unique<ServerStreamSplitter>();
  // The receive thread feeds it once the read being handled (if any) returns.
  self.ClosedReads = reads;
  // Both callbacks hold a reference to the reads, which therefore outlive this function and the
  // window until the drain lets its callbacks go.
  self.Network1.DrainTo([reads](std::string_view read) { reads->Feed(read); }, [reads] { reads->Finish(); });
}

void OnNetworkClosed(ChatForm& self, ChatSession& session, const NetEvent& event) {
  if (!IsCurrentConnection(self, event)) return;
  // The server's last message comes before the loss of its connection.
  FlushHeldServerMessage(self, session);
  // Asked again because the flush runs handlers, which may have closed the window or replaced the
  // connection; the loss would then be reported for the wrong one.
  if (!IsCurrentConnection(self, event)) return;
  ChatWindowHost host(self, session);
  session.OnConnectionLost(host);
}

namespace {

LRESULT CALLBACK ChatWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunFormProc(kChatShell, hwnd, message, wParam, lParam);
}

// Timer4: the transfer gives up after 30 s, and its window says so.
LRESULT ProgressTimeoutTick(ChatForm& self) {
  // Switched off first, so the timeout fires once per transfer and cannot come again while the
  // calls below run.
  self.Timer4.SetEnabled(0);
  ChatWindowHost host(self, Chat);
  Chat.OnUploadGaveUp(host);
  // A failure already on show keeps its own text, and a progress window that is not visible is
  // left alone.
  if (ProgressVisible() && !ProgressFailed()) {
    ShowProgressFailure(self.form.GetHwnd(), L"等了30秒，服务器没有回应，传输可能没有完成。", L"请稍后再试一次。");
  }
  return 0;
}

// Adapts a handler without a result to DispatchTimerTick, which wants an LRESULT, by answering 0
// after it.
template <class Handler>
Answer RunTick(HWND hwnd, UINT_PTR id, Handler handler) {
  return DispatchTimerTick(hwnd, id, [&] {
    handler();
    return LRESULT{0};
  });
}

Answer ChatFormTimer(ChatForm& self, HWND hwnd, UINT_PTR id) {
  switch (id) {
    case kChatTimer4: return DispatchTimerTick(hwnd, id, [&] { return ProgressTimeoutTick(self); });
    case kChatTimer5: return RunTick(hwnd, id, [&] {
        ChatWindowHost host(self, Chat);
        Chat.OnReconnectTick(host);
      });
    case kChatTimer3: return RunTick(hwnd, id, [&] {
        ChatWindowHost host(self, Chat);
        Chat.MuteCountdownTick(host);
      });
    case kChatTimer2: return RunTick(hwnd, id, [&] { BlinkTrayIcon(self); });
    case kChatTimer1: return RunTick(hwnd, id, [&] { KeepAliveTick(self); });
    // This timer is armed with plain SetTimer and has no Timer control behind it, so it does not
    // go through DispatchTimerTick.
    case kChatStreamTimer: FlushHeldServerMessage(self, Chat); return 0;
    case kChatSendTimer: {
      ChatWindowHost host(self, Chat);
      Chat.CheckSendsAnswered(host);
      return 0;
    }
    default: return std::nullopt;
  }
}

Answer ChatFormNotify(ChatForm& self, NMHDR& header) {
  switch (header.idFrom) {
    // The toolbar reports the index of the clicked item in the notification's code field.
    case kChatToolbar: return OnToolbarClick(self, Chat, static_cast<int>(header.code));
    // The tabs have no page windows: the page is the message view's.
    case kChatTabs:
      if (header.code == static_cast<UINT>(TCN_SELCHANGE)) self.TabControl1.SetFocus();
      if (header.code == static_cast<UINT>(NM_CLICK)) {
        ChatWindowHost host(self, Chat);
        Chat.OnTabChanged(host);
      }
      // Answering 0 to TCN_SELCHANGING allows the tab to change; a nonzero answer would block it.
      // Other codes go back to the framework.
      return header.code == static_cast<UINT>(NM_CLICK) || header.code == static_cast<UINT>(TCN_SELCHANGE) ||
                     header.code == static_cast<UINT>(TCN_SELCHANGING)
                 ? std::optional<LRESULT>(0)
                 : std::nullopt;
    case kChatNetwork: {
      // The cast relies on NetEvent beginning with its NMHDR. It is a reference, so the sender
      // sees what is written to taken.
      auto& event = reinterpret_cast<NetEvent&>(header);
      if (header.code == static_cast<UINT>(NetEventCode::ClientReceived)) {
        // A read of a connection let go of at a close is the drain's.
        event.taken = IsCurrentConnection(self, event);
        OnNetworkReceive(self, Chat, event);
      }
      if (header.code == static_cast<UINT>(NetEventCode::ClientClosed)) OnNetworkClosed(self, Chat, event);
      return 0;
    }
    default: return std::nullopt;
  }
}

Answer ChatFormCommand(ChatForm& self, HWND hwnd, int id, int code) {
  if (id == kChatInput && code == EN_CHANGE) {
    OnInputChanged(self);
    return 0;
  }
  if (id == kChatUserList && code == LBN_SELCHANGE) {
    self.Text1.SetFocus();
    return 0;
  }
  if (id == kChatConversationList && code == LBN_SELCHANGE) {
    ChatWindowHost host(self, Chat);
    Chat.OnConversationSelected(host);
    return 0;
  }
  // The range takes in ids without an action as well; OnTrayMenuCommand ignores those, and they
  // still count as handled.
  if (id >= kChatMenuShow && id <= kChatPopupMenu1) {
    self.PopupMenu1.SetOwner(hwnd);
    OnTrayMenuCommand(self, id);
    return 0;
  }
  return std::nullopt;
}

Answer ChatFormEvents(ChatForm& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The taskbar's message gets its number at run time, so it cannot be a case of the switch below.
  if (self.TrayIco1.HandleTaskbarCreated(hwnd, message)) return 0;
  switch (message) {
    case WM_CLOSE:
      HandOverReadsAtClose(self, Chat);
      // No answer is given, so the close carries on and the window is destroyed after the
      // hand-over.
      return std::nullopt;
    case WM_TIMER: return ChatFormTimer(self, hwnd, wParam);
    case WM_NOTIFY: return ChatFormNotify(self, *reinterpret_cast<NMHDR*>(lParam));
    case WM_HSCROLL:
    case WM_VSCROLL: return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_COMMAND: return ChatFormCommand(self, hwnd, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // wParam is the id of the list that wants a row drawn. A result of 0 means nothing was drawn
      // here, and the message goes on to the framework.
      const LRESULT done = wParam == kChatUserList
                               ? DrawUserItem(Chat.UserTable(), self.List1.GetListIndex() >= 0, item)
                           : wParam == kChatConversationList ? DrawConversationItem(Chat.ConversationTable(), item)
                                                             : 0;
      return done ? Answer(done) : std::nullopt;
    }
    case kChatShowBoxesMessage: ShowPendingBoxes(self); return 0;
    case kChatTrayMessage:
      if (LOWORD(lParam) == WM_LBUTTONDOWN) OnTrayClick(self);
      if (LOWORD(lParam) == WM_RBUTTONDOWN) OnTrayRightClick(self);
      return 0;
    default: return std::nullopt;
  }
}

// Looks at a control's messages before the control does. A nonzero result ends the handling; 0
// becomes no answer and the message continues on its normal way.
Answer ChatControlEvents(ChatForm& self, HWND control, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT done = 0;
  switch (id) {
    case kChatInput:
      // A paste that OnInputPaste takes over never reaches the edit control; otherwise the control
      // pastes as usual.
      if (message == WM_PASTE && OnInputPaste(self)) return 0;
      if (message == WM_KEYDOWN) {
        ChatWindowHost host(self, Chat);
        OnInputKeyDown(self, Chat, host, wParam);
      }
      break;  // the key still goes to the edit control
    case kChatPicture2:
      if (message == WM_PAINT) done = PaintAccountPanel(Chat.UserTable(), control);
      break;
    case kChatPicture3:
      if (message == WM_PAINT) done = PaintConversationGlyph(self.List1.GetListIndex(), control);
      break;
    case kChatToolbar: done = ButtonGroupProc(self.QMbunGroup1, control, message, wParam, lParam); break;
    case kChatUserList:
    case kChatConversationList: done = EraseListBackground(control, message, wParam); break;
    default: break;
  }
  return done ? Answer(done) : std::nullopt;
}

LRESULT CALLBACK ChatControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControlProc<ChatForm>(ChatControlEvents, hwnd, message, wParam, lParam);
}

void ChatFormShown(ChatForm& self, HWND hwnd, LPARAM) {
  self.form.SetCaption(AppInfo.ProductName + L" " + VersionText(AppInfo.ProductVersion, 3));
  Chat.LastInputTick = ChatTickCount();
  if (!InitDataFolder(hwnd)) {
    // Without a data folder neither the store queue nor the login starts. The close is posted, so
    // the showing of the window can finish first.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return;
  }
  OpenChatStoreQueue(Chat);
  ChatState.NoReconnect = false;
  self.TrayIco1.SetOwner(hwnd);
  self.TrayIco1.Remove();
  // The account is read once into a local, so both fields tested below come from the same read.
  const Account account = ChatState.Account.Get();
  // An automatic login needs both the user and the password hash; if either is empty the login
  // window opens instead.
  if (account.user.empty() || account.password_hash.empty()) {
    OpenLoginForm(self);
  } else {
    ChatWindowHost host(self, Chat);
    Chat.StartAutoLogin(host);
  }
  // The window may have been closed during the login above, and its input box with it.
  if (IsWindow(hwnd)) self.Text1.SetFocus();
}

// Label1 has no window of its own, so the form draws it from its record. Nothing is drawn while it
// is hidden or its caption is empty.
void ChatFormPaint(ChatForm& self, HWND, DrawContext& context) {
  ControlRecord* label = self.Label1.Record();
  if (!label || !(label->Flags & kFlagVisible) || label->Caption.empty()) return;
  context.SetFont(label->Font);
  context.SetTextColor(ResolveColor(label->ForeColor, GetSysColor(COLOR_WINDOWTEXT)));
  context.DrawText(label->RectLeft, label->RectTop, label->RectWidth, label->RectHeight, label->Caption,
                   DT_CENTER | DT_TOP | DT_WORDBREAK);
}

// Takes the window down and returns the form object to its starting state. The connection goes
// first, so no read arrives while the controls are being released.
void ChatFormUnload(ChatForm& self, HWND hwnd) {
  CloseConnection(self);
  KillTimer(hwnd, kChatSendTimer);
  KeepOutgoingAtClose(self, Chat);
  self.SendSummary.clear();
  self.SendWarning = false;
  self.SendWatchOn = false;
  // HandOverReadsAtClose may already have made this call, so CloseChatStoreQueue has to bear being
  // called twice.
  CloseChatStoreQueue(Chat);
  // ChatWindow is a global that the next chat window uses again, so what is not cleared here would
  // carry over into it.
  self.LastRequestTick.reset();
  self.Closing = false;
  self.PendingBoxes.clear();
  self.CloseAfterBoxes = false;
  self.AwaitedDataFile.clear();
  self.TrayIco1.SetOwner(hwnd);
  self.TrayIco1.Remove();
  self.WinHook1.SetOwner(hwnd);
  self.WinHook1.Destruct();
  self.WebBrowser1.SetOwner(hwnd);
  self.WebBrowser1.Destruct();
  self.PopupMenu1.SetOwner(hwnd);
  self.PopupMenu1.Destruct();
  // SetImageList(nullptr) detaches the list and returns it, so it is destroyed only after the tab
  // control has let go of it. This must come before ReleaseControls.
  if (IsWindow(self.TabControl1.GetHwnd())) ImageList_Destroy(self.TabControl1.SetImageList(nullptr));
  for (UINT id : kTimerIds) KillTimer(hwnd, id);
  self.form.Destruct();
  ReleaseControls(
      {&self.QMbunGroup1, &self.Text1, &self.TabControl1, &self.Picture3, &self.List2, &self.Picture2, &self.List1});
  self.Label1.SetParentHwnd(hwnd);
  self.Label1.Destruct();
  self.form.SetHwnd(nullptr);
  // Cleared at the very end; from here on ChatWindowHandle returns null to other threads too.
  ChatState.ChatWindow = nullptr;
}

}  // namespace

}  // namespace cb
