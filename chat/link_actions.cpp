/*
 * Carries out what a clicked link in the message view asks for. OnBrowserNewWindow has the address
 * parsed into a LinkAction, and ActOnLink hands its argument to the function for that kind.
 * Recall, mute, kick and report ask the user first and then send one frame through Network1.
 * Pictures and files are requested from the server and arrive later, so the target is noted in the
 * form before the request goes out. Malformed numbers in a link throw and end in the catch of
 * OnBrowserNewWindow.
 */
#include "chat/link_actions.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "chat/chat_prompts.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/chat_window_host.h"
#include "chat/send_text.h"
#include "chat/core/account.h"
#include "chat/core/chat_frames.h"
#include "chat/core/link_address.h"
#include "chat/progress_form.h"
#include "chat/message_render_host.h"
#include "chat/payload_files.h"
#include "common/core/caught_trace.h"
#include "common/core/code_page.h"
#include "common/core/protocol_frame.h"
#include "common/win/file_dialogs.h"
#include "common/win/message_pump.h"
#include "common/win/shell_ops.h"
#include "framework/careline/file_helpers.h"

namespace cb {
namespace {

constexpr int kBusyPointer = 13;

// Built at first use and returned by reference, so SetLinkShellForTesting can replace it in place.
LinkShell& Shell() {
  static LinkShell shell;
  return shell;
}

void OpenFile(const std::wstring& path) { ExecuteFile(path, L"", L"open"); }

std::wstring ChooseSavePath(HWND owner, const std::wstring& file_name) {
  if (Shell().choose_save_path) return Shell().choose_save_path(owner, file_name);
  return SaveFileDialog(owner, L"保存文件", file_name, L"", L"", L"",
                        OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLESIZING, true);
}

// Called while a frame is being built, after any question has been answered, so the time is that
// of sending and not that of the click.
FrameStamp Stamp() { return {MakeNonceText(), ChatNow()}; }

// Anything but Yes counts as a refusal.
bool Ask(ChatForm& self, const std::wstring& question) {
  return ShowChatMessage(self.form.GetHwnd(), question, kChatQuestionBox) == IDYES;
}

// "@" + name + " " before the input text; the user's row is selected when
// the user is online.
void ReplyToUser(ChatForm& self, const Users& users, const std::wstring& name) {
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (users[i].Name == name) {
      self.List2.SetListIndex(static_cast<int>(i));
      break;
    }
  }
  // With "hello" in the box and the name "A", the text becomes "@A hello". The length is read
  // afterwards, so the caret lands behind the whole new text.
  SetInputBoxText(self, L"@" + name + L" " + self.Text1.GetText());
  const int end = self.Text1.GetTextLength();
  self.Text1.SetSel(end, end);
  self.Text1.SetFocus();
}

void Recall(ChatForm& self, const std::wstring& id) {
  const unsigned long long number = std::stoull(id);
  // Checked before the cast, which would otherwise cut a larger number down to another message's
  // id: 4294967297 would become 1. A number out of range does not even bring up the question.
  if (number > UINT32_MAX || !Ask(self, L"你要撤回这条消息吗？")) return;
  self.Network1.Send(BuildRecallFrame(Stamp(), static_cast<std::uint32_t>(number), WireUserName(ChatState.Account.Get())));
}

void Mute(ChatForm& self, const std::wstring& name) {
  if (!Ask(self, L"你要禁言他吗？禁言2小时。\r\n" + name)) return;
  self.Network1.Send(BuildMuteFrame(Stamp(), WideToUtf8(name)));
}

void Kick(ChatForm& self, const std::wstring& name) {
  if (!Ask(self, L"你要踢出他他吗？被踢后24小时同IP不能登录。\r\n" + name)) return;
  self.Network1.Send(BuildKickFrame(Stamp(), WideToUtf8(name)));
}

// Reports the message of the current conversation with that id; nothing is
// sent when it is no longer among the records.
void Report(ChatForm& self, const Conversations& conversations, const std::wstring& id) {
  if (!Ask(self, L"要举报这条消息是违法违规的吗？。")) return;
  const unsigned long long number = std::stoull(id);
  // Looked up after the question: the table may have changed while it was open.
  const Conversation* conversation = ConversationAt(conversations, self.List1.GetListIndex());
  if (!conversation) return;
  // The count can be lower than the number of records, because taking back a shown-once notice
  // lowers the count and leaves the record behind. The smaller value skips such leftovers and
  // keeps the index inside the vector.
  const int count = std::min<int>(conversation->MessageCount, static_cast<int>(conversation->Records.size()));
  for (int i = 0; i < count; ++i) {
    const MessageRecord& record = conversation->Records[static_cast<std::size_t>(i)];
    if (record.MessageId != number) continue;
    self.Network1.Send(
        BuildReportFrame(Stamp(), {WireUserName(ChatState.Account.Get()), record.Sender, record.Time, record.Text}));
    return;
  }
}

// Waits for the transfer with the progress window; Timer4 gives up after 30 s.
void StartTransfer(ChatForm& self) {
  ShowProgress(self.form.GetHwnd(), L"接收文件中", 1, 100, true);
  self.Timer4.SetEnabled(-1);
}

// A picture already received opens at once; otherwise it is asked for, and
// the large-payload receiver opens it when it arrives.
void ShowPicture(ChatForm& self, AwaitedPayloads& awaited, const std::wstring& name) {
  // For the name "a.jpg" the file is "tda.jpg", looked for in the data folder's "up" folder.
  const std::wstring file = L"td" + name;
  const std::wstring path = ChatState.DataFolder.Get() + L"up\\" + file;
  // An empty file does not count as received and is requested again.
  if (GetFileSize64(path) > 0) {
    ChatView& view = MessageView(self);
    // The wait below dispatches messages, so the view is disabled first; otherwise another click
    // could start a second action inside this one.
    view.SetEnabled(false);
    self.form.SetMousePointer(kBusyPointer);
    SleepPumping(10);
    OpenFile(path);
    self.form.SetMousePointer(0);
    view.SetEnabled(true);
    return;
  }
  StartTransfer(self);
  // Relative to the data folder, unlike the path above, and set before the request so that it is
  // in place when the answer comes. The request itself puts "&" before the name, where SaveFile
  // puts "#" before a key.
  self.AwaitedDataFile = L"up\\" + file;
  RequestResource(self, awaited, WideToUtf8(L"&up\\" + file));
}

// The chosen path waits in the chat window's tag for the file to arrive.
void SaveFile(ChatForm& self, AwaitedPayloads& awaited, const std::wstring& key, const std::wstring& file_name) {
  const std::wstring path = ChooseSavePath(self.form.GetHwnd(), file_name);
  // The path is empty when no file was chosen; nothing has been started by then. Choosing comes
  // before StartTransfer so that Timer4 does not run out while the dialog is open.
  if (path.empty()) return;
  StartTransfer(self);
  self.form.SetTag(path);
  RequestResource(self, awaited, WideToUtf8(L"#" + key));
}

// The tables are fetched from the session at the time of the click, and only for the kinds that
// need them.
void ActOnLink(ChatForm& self, ChatSession& session, const LinkAction& action) {
  switch (action.kind) {
    case LinkKind::Reply: ReplyToUser(self, session.UserTable(), action.argument); break;
    case LinkKind::Recall: Recall(self, action.argument); break;
    case LinkKind::Mute: Mute(self, action.argument); break;
    case LinkKind::Kick: Kick(self, action.argument); break;
    case LinkKind::Report: Report(self, session.ConversationTable(), action.argument); break;
    case LinkKind::ShowPicture: ShowPicture(self, session.Awaited, action.argument); break;
    case LinkKind::SaveFile: SaveFile(self, session.Awaited, action.argument, action.file_name); break;
    case LinkKind::WebPage: OpenUrl(self.form.GetHwnd(), WideToAnsiString(action.argument)); break;
    case LinkKind::SendAgain: {
      const unsigned long long key = std::stoull(action.argument);
      // The host lives only for this call. The key is held to 32 bits, as in Recall, so a larger
      // one does nothing and cannot hit another entry.
      ChatWindowHost host(self, session);
      if (key <= UINT32_MAX) session.SendAgain(host, static_cast<std::uint32_t>(key));
      break;
    }
    case LinkKind::Dismiss: {
      const unsigned long long key = std::stoull(action.argument);
      ChatWindowHost host(self, session);
      if (key <= UINT32_MAX) session.Dismiss(host, static_cast<std::uint32_t>(key));
      break;
    }
    // An address that stands for no action is ignored.
    case LinkKind::None: break;
  }
}

}  // namespace

// Answers true in every case, including unknown links, a chat window that is already gone and an
// action that threw.
bool OnBrowserNewWindow(ChatForm& self, ChatSession& session, std::wstring_view url) {
  try {
    if (IsWindow(self.form.GetHwnd())) ActOnLink(self, session, ParseLinkAddress(url));
  } catch (...) {
    TraceCaught("OnBrowserNewWindow");
    // The browser's event sink must not see an exception; the click is dropped.
  }
  return true;
}

// Replaces the whole shell; passing a default-made LinkShell restores the initial state.
void SetLinkShellForTesting(LinkShell shell) { Shell() = std::move(shell); }

}  // namespace cb
