#include "chat/chat_toolbar.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "chat/attachments.h"
#include "chat/chat_options_form.h"
#include "chat/chat_prompts.h"
#include "chat/chat_window_host.h"
#include "chat/chat_state.h"
#include "chat/core/text_send_rules.h"
#include "chat/emoji_form.h"
#include "chat/service_resources.h"
#include "common/core/code_page.h"
#include "common/core/colour_model.h"
#include "common/win/file_dialogs.h"
#include "common/win/file_io.h"
#include "common/win/folders.h"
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
  if (GetFileSize64(path) > kMaxAttachmentBytes) {
    ShowChatMessage(hwnd, L"文件太大，最多为 2MB 大小的文件。", MB_ICONERROR);
    return;
  }
  SendAttachment(self, session, hwnd, path);
}

bool StartsWith(const wchar_t* name, const std::wstring& prefix) { return std::wstring_view(name).starts_with(prefix); }

// Deletes each record's thumbnail "up\tx<id>.jpg" and the first listed
// transferred file "up\td<id>.*"; missing files are no error.
void DeleteTransferredFiles(const Conversation& conversation, const std::wstring& folder) {
  std::vector<WIN32_FIND_DATAW> listed;
  FindFiles(folder + L"*.*", listed);
  for (int i = 0; i < conversation.MessageCount; ++i) {
    const std::wstring id = std::to_wstring(conversation.Records[static_cast<std::size_t>(i)].MessageId);
    DeleteFileW((folder + L"tx" + id + L".jpg").c_str());
    const std::wstring prefix = L"td" + id + L".";
    for (const WIN32_FIND_DATAW& entry : listed) {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !StartsWith(entry.cFileName, prefix)) continue;
      DeleteFileW((folder + entry.cFileName).c_str());
      break;
    }
  }
}

void ClearSelectedHistory(ChatForm& self, ChatSession& session, HWND hwnd) {
  const int index = self.List1.GetListIndex();
  Conversation* conversation = ConversationAt(session.Conversations, index);
  if (!conversation) return;
  const std::wstring question = L"你真的要清空【" + Utf8ToWide(conversation->Name) + L"】的聊天记录吗？";
  if (ShowChatMessage(hwnd, question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST) != IDYES) return;
  DeleteTransferredFiles(*conversation, ChatState.DataFolder.Get() + L"up\\");
  // Only this conversation's blocks leave the file: blocks older than the
  // load window and those of conversations this login lacks stay.
  const bool rewritten = session.ClearHistory(index);
  ChatWindowHost host(self, session);
  session.OnConversationSelected(host);
  self.List1.Refresh();
  if (!rewritten) {
    ShowChatMessage(hwnd, L"无法改写聊天记录文件，清除的记录下次登录时会再次出现。", kChatErrorBox);
  }
}

}  // namespace

void SetUpToolbar(ChatForm& self) {
  InitServiceResources();
  const std::wstring status = Utf8ToWide(InputStatusText(0));
  ToolbarItemDesign items[std::size(kToolbarItems)];
  std::copy(std::begin(kToolbarItems), std::end(kToolbarItems), items);
  items[kToolbarStatus].text = status;
  FillToolbar(self.QMbunGroup1, {ShadeRgb(GetSysColor(COLOR_BTNFACE), 20), "Microsoft YaHei,9,0", 22, L"servicefont"},
               items);
}

LRESULT OnToolbarClick(ChatForm& self, ChatSession& session, int item) {
  HWND hwnd = self.form.GetHwnd();
  switch (item) {
    case kToolbarEmoji: OpenEmojiWindow(hwnd); break;
    case kToolbarScreenshot: SendAttachment(self, session, hwnd, L""); break;
    case kToolbarFile: SendChosenFile(self, session, hwnd); break;
    case kToolbarClearHistory: ClearSelectedHistory(self, session, hwnd); break;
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
  self.Timer2.SetUserData(0, lit ? -1 : 0);
  self.TrayIco1.SetPicture(lit ? "ICON_KF2" : "AAAAA_APPICON");
}

void SetToolbarFileChooser(ToolbarFileChooser chooser) { FileChooser() = std::move(chooser); }

}  // namespace cb
