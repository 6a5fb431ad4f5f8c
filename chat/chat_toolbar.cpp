/*
 * Fills the chat window's toolbar and carries out clicks on it, on the tray icon and on the tray
 * menu. OnToolbarClick turns an item index into a call on the session, through a ChatWindowHost
 * made for that one click, or into the opening of another window. The file item goes through a
 * chooser that a test can replace. The blink phase lives in Timer2's user data, so BlinkTrayIcon
 * keeps no state here.
 */
#include "chat/chat_toolbar.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "chat/attachments.h"
#include "chat/chat_options_form.h"
#include "chat/chat_prompts.h"
#include "chat/chat_window_host.h"
#include "chat/core/text_send_rules.h"
#include "chat/emoji_form.h"
#include "chat/service_resources.h"
#include "common/core/code_page.h"
#include "common/core/colour_model.h"
#include "common/win/file_dialogs.h"
#include "common/win/file_io.h"
#include "framework/careline/file_helpers.h"

namespace cb {
namespace {

// By index; item 6's text is the empty input box's status text.
constexpr ToolbarItemDesign kToolbarItems[] = {
    {L"", L"表情，选择一个表情。", 0xE634, 0, 0},
    {L"", L"截图，全屏幕截图，立即发送。", 0xE636, 0, 0},
    {L"", L"文件，选择一个文件后立即发送。", 0xEC17, 0, 0},
    {L"", L"清屏，清除当前所有聊天记录。", 0xE606, 0, 0},
    {L"", L"选项，关于本软件的选项。", 0xE618, 0, 0},
    {L"发送", L"", 0xE615, 0, 1},
    {L"", L"", 0, 2, 0},
};

ToolbarFileChooser& FileChooser() {
  static ToolbarFileChooser chooser;
  return chooser;
}

std::wstring ChooseFile(HWND owner, const std::wstring& title, const std::wstring& filter) {
  if (FileChooser()) return FileChooser()(owner, title, filter);
  return OpenFileDialog(owner, title, L"", L"", filter, L"", 0, true);
}

void SendChosenFile(ChatForm& self, ChatSession& session, HWND hwnd) {
  const std::wstring path = ChooseFile(hwnd, L"选择一个文件发送，最大不超过2MB", L"任意文件(*.*)|*.*");
  if (path.empty()) return;
  // Exactly 2097152 bytes still goes out; 2097153 is refused with a box and nothing is sent.
  if (GetFileSize64(path) > kMaxAttachmentBytes) {
    ShowChatMessage(hwnd, L"文件太大，最多为 2MB 大小的文件。", MB_ICONERROR);
    return;
  }
  SendAttachment(self, session, hwnd, path);
}

}  // namespace

void SetUpToolbar(ChatForm& self) {
  InitServiceResources();
  const std::wstring status = Utf8ToWide(InputStatusText(0));
  ToolbarItemDesign items[std::size(kToolbarItems)];
  // The design table is constexpr, so the status text, known only at run time, goes into a local
  // copy.
  std::copy(std::begin(kToolbarItems), std::end(kToolbarItems), items);
  items[kToolbarStatus].text = status;
  FillToolbar(self.QMbunGroup1, {ShadeRgb(GetSysColor(COLOR_BTNFACE), 20), "Microsoft YaHei,9,0", 22, L"servicefont"},
               items);
}

LRESULT OnToolbarClick(ChatForm& self, ChatSession& session, int item) {
  HWND hwnd = self.form.GetHwnd();
  switch (item) {
    case kToolbarEmoji: OpenEmojiWindow(hwnd); break;
    // The empty path tells SendAttachment that no file was chosen, which is how a screenshot
    // differs from the file item.
    case kToolbarScreenshot: SendAttachment(self, session, hwnd, L""); break;
    case kToolbarFile: SendChosenFile(self, session, hwnd); break;
    case kToolbarClearHistory: {
      ChatWindowHost host(self, session);
      session.ClearSelectedHistory(host);
      break;
    }
    case kToolbarOptions: OpenChatOptionsWindow(hwnd, session); break;
    case kToolbarSend: {
      ChatWindowHost sender(self, session, hwnd);
      session.SendText(sender);
      break;
    }
    default: break;
  }
  return 0;
}

void OnTrayClick(ChatForm& self) { self.form.SetVisible(!self.form.GetVisible()); }

void OnTrayRightClick(ChatForm& self) { self.PopupMenu1.Popup(self.form.GetHwnd(), 0, 0); }

void OnTrayMenuCommand(ChatForm& self, int id) {
  switch (id) {
    case kChatMenuShow: self.form.SetVisible(true); break;
    case kChatMenuHide: self.form.SetVisible(false); break;
    case kChatMenuExit: self.form.Close(); break;
    default: break;
  }
}

void BlinkTrayIcon(ChatForm& self) {
  self.TrayIco1.SetOwner(self.form.GetHwnd());
  const bool lit = self.Timer2.GetUserData(0) == 0;
  // With 0 in the slot this tick stores -1 and shows ICON_KF2; the next finds -1, stores 0 and
  // shows AAAAA_APPICON.
  self.Timer2.SetUserData(0, lit ? -1 : 0);
  self.TrayIco1.SetPicture(lit ? "ICON_KF2" : "AAAAA_APPICON");
}

// An empty function makes the test in ChooseFile fail, which brings the real dialog back.
void SetToolbarFileChooser(ToolbarFileChooser chooser) { FileChooser() = std::move(chooser); }

}  // namespace cb
