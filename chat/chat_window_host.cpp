/*
 * Turns the session's requests into calls on the form's controls and timers and on the chat's free
 * functions. The object holds just two references and a box owner: the reconnect count sits in
 * Timer5, the summary and warning of sending in the form, the ban on reconnecting in ChatState.
 * Hosts built one after another over the same form therefore see the same state. Two methods also
 * reach back into the session: SendInput starts a send and ShowSendState reads its outgoing
 * messages.
 */
#include "chat/chat_window_host.h"

#include "chat/chat_prompts.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/component_update.h"
#include "chat/core/field_text.h"
#include "chat/data_folder.h"
#include "chat/login_form.h"
#include "chat/message_render_host.h"
#include "chat/message_sound.h"
#include "chat/payload_files.h"
#include "chat/progress_form.h"
#include "chat/send_text.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"
#include "common/win/message_pump.h"

namespace cb {

int ChatWindowHost::SelectedConversation() { return form_.List1.GetListIndex(); }

void ChatWindowHost::SelectConversation(int index) { form_.List1.SetListIndex(index); }

int ChatWindowHost::SelectedUser() { return form_.List2.GetListIndex(); }

void ChatWindowHost::SelectUser(int index) { form_.List2.SetListIndex(index); }

// Rebuilds both lists and leaves the choice of a selected row to the caller. Conversation rows
// carry their names, converted to UTF-16, while user rows are empty texts of which only the number
// matters here.
void ChatWindowHost::FillLists(const Conversations& conversations, const Users& users) {
  // One repaint at the end instead of one per row: thousands of users are online.
  form_.List1.SetRedraw(false);
  form_.List2.SetRedraw(false);
  form_.List1.Clear();
  form_.List2.Clear();
  // Reserves room for all user rows in one step, so the list box need not grow its storage again
  // and again. The last argument, the bytes for row texts, is 0 because the rows are empty.
  SendMessageW(form_.List2.GetHwnd(), LB_INITSTORAGE, users.size(), 0);
  for (std::size_t i = 0; i < users.size(); ++i) form_.List2.AddItem(L"");
  for (const Conversation& conversation : conversations) form_.List1.AddItem(Utf8ToWide(conversation.Name));
  form_.List1.SetRedraw(true);
  form_.List2.SetRedraw(true);
  // Drawing was off while the rows changed, so both lists are marked for a full repaint now that
  // it is on again.
  InvalidateRect(form_.List1.GetHwnd(), nullptr, TRUE);
  InvalidateRect(form_.List2.GetHwnd(), nullptr, TRUE);
}

// Adds or removes only the difference, so the remaining rows keep their indexes. Each loop reads
// the count once and then steps its own copy, which makes it end even if a list call fails.
void ChatWindowHost::SetUserRowCount(std::size_t rows) {
  ListBox& list = form_.List2;
  if (!IsWindow(list.GetHwnd())) return;
  for (auto count = static_cast<std::size_t>(list.GetCount()); count < rows; ++count) list.AddItem(L"");
  // Rows go from the end: from 5 rows to 3, indexes 4 and then 3 are removed. The count is at
  // least 1 inside the loop, so the index cannot be negative.
  for (auto count = static_cast<std::size_t>(list.GetCount()); count > rows; --count) {
    list.RemoveItem(static_cast<int>(count) - 1);
  }
}

void ChatWindowHost::RefreshConversationList() { form_.List1.Refresh(); }

void ChatWindowHost::RefreshUserList() { InvalidateRect(form_.List2.GetHwnd(), nullptr, TRUE); }

// The new text goes into the label's record, and the label's rectangle is then invalidated in its
// parent window. Without a record nothing is changed or repainted.
void ChatWindowHost::ShowOnlineCounts(const std::wstring& text) {
  ControlRecord* label = form_.Label1.Record();
  if (label == nullptr) return;
  label->Caption = text;
  const RECT area = form_.Label1.PixelRect();
  InvalidateRect(form_.Label1.GetParentHwnd(), &area, TRUE);
}

void ChatWindowHost::RefreshAccountPanel() { form_.Picture2.Refresh(); }

void ChatWindowHost::RefreshConversationGlyph() { InvalidateRect(form_.Picture3.GetHwnd(), nullptr, TRUE); }

int ChatWindowHost::SelectedTab() { return form_.TabControl1.GetSelectedTab(); }

void ChatWindowHost::SelectTab(int tab) { form_.TabControl1.SelectTab(tab); }

// True only when the chat window itself is the foreground window; a message box or another window
// of the same program in front gives false.
bool ChatWindowHost::WindowInFront() { return GetForegroundWindow() == Window(); }

bool ChatWindowHost::WindowAlive() { return IsWindow(Window()) != FALSE; }

ChatView& ChatWindowHost::View() { return MessageView(form_); }

RenderHost ChatWindowHost::Renderer() { return ChatRenderHost(form_, session_); }

// Dispatched messages can run other handlers, so what the caller read before this call may have
// changed after it, and the window may be gone: WindowAlive tells.
void ChatWindowHost::Pump() { PumpMessages(); }

void ChatWindowHost::PlayMessageSound(bool private_shielded) {
  // The cb:: is needed: inside the class the plain name means this method, which would then call
  // itself without end.
  if (!form_.Closing) cb::PlayMessageSound(private_shielded);
}

// The timers take -1 for on and 0 for off.
void ChatWindowHost::StartBlink() { form_.Timer2.SetEnabled(-1); }

void ChatWindowHost::StopBlink() {
  form_.Timer2.SetEnabled(0);
  // Stopping the timer alone would leave the tray with whatever picture it last had, so the
  // program's icon is put back.
  form_.TrayIco1.SetPicture("AAAAA_APPICON");
}

void ChatWindowHost::FlashTaskbar() {
  if (form_.Closing) return;
  // One flash of the taskbar button only, without the window's caption; the 0 at the end means the
  // system's default rate.
  FLASHWINFO flash{sizeof(FLASHWINFO), Window(), FLASHW_TRAY, 1, 0};
  FlashWindowEx(&flash);
}

bool ChatWindowHost::ProgressVisible() { return cb::ProgressVisible(); }

void ChatWindowHost::ShowProgressFailure(const std::wstring& text, const std::wstring& advice) {
  cb::ShowProgressFailure(Window(), text, advice);
}

bool ChatWindowHost::ProgressFailed() { return cb::ProgressFailed(); }

void ChatWindowHost::CloseProgress() { cb::CloseProgress(); }

void ChatWindowHost::CloseLogin() { CloseLoginForm(); }

bool ChatWindowHost::LoginOpen() { return LoginFormOpen(); }

void ChatWindowHost::ShowLoginError(const std::wstring& text) { cb::ShowLoginError(text); }

void ChatWindowHost::OpenLogin() { OpenLoginForm(form_); }

void ChatWindowHost::ShowComponentUpdate() { OnComponentOutdated(Window()); }

// While message boxes are pending only a flag is set, so the close then depends on the code that
// works through PendingBoxes looking at CloseAfterBoxes.
void ChatWindowHost::CloseWindow() {
  if (!form_.PendingBoxes.empty()) {
    form_.CloseAfterBoxes = true;  // the box that says why comes first
    return;
  }
  // Posted, not sent: WM_CLOSE is handled when the queue is next read, so the session code that
  // asked for the close is not cut off inside this call.
  PostMessageW(Window(), WM_CLOSE, 0, 0);
}

void ChatWindowHost::SetInputEnabled(bool enabled) {
  form_.QMbunGroup1.SetEnabled(enabled);
  InvalidateRect(form_.QMbunGroup1.GetHwnd(), nullptr, TRUE);
  form_.Text1.SetEnabled(enabled);
}

std::wstring ChatWindowHost::InputText() { return form_.Text1.GetText(); }

void ChatWindowHost::SetInputText(const std::wstring& text) { SetInputBoxText(form_, text); }

void ChatWindowHost::FocusInput() { form_.Text1.SetFocus(); }

void ChatWindowHost::SendInput() {
  // The new host has no box owner, so boxes raised by the send go over the chat window even when
  // this host was built with another owner.
  ChatWindowHost host(form_, session_);
  session_.SendText(host);
}

void ChatWindowHost::SetMuteCountdown(bool running) { form_.Timer3.SetEnabled(running ? -1 : 0); }

bool ChatWindowHost::Connected() { return form_.Network1.GetClientSocket() != 0; }

void ChatWindowHost::CloseConnection() { cb::CloseConnection(form_); }

// There is no separate flag: Timer5 being enabled is what reconnecting means, and its user data
// slot 0 counts the attempts.
bool ChatWindowHost::Reconnecting() { return form_.Timer5.GetEnabled() != 0; }

void ChatWindowHost::StartReconnecting() {
  form_.Timer5.SetUserData(0, 0);  // the count starts over
  form_.Timer5.SetEnabled(-1);
}

// The count stays readable after the stop; StartReconnecting is what sets it back to 0.
void ChatWindowHost::StopReconnecting() { form_.Timer5.SetEnabled(0); }

std::int32_t ChatWindowHost::ReconnectCount() { return static_cast<std::int32_t>(form_.Timer5.GetUserData(0)); }

void ChatWindowHost::SetReconnectCount(std::int32_t count) { form_.Timer5.SetUserData(0, count); }

// Kept in ChatState, so it outlasts this host. StartReconnecting does not look at it; the caller
// has to ask ReconnectForbidden first.
void ChatWindowHost::ForbidReconnect() { ChatState.NoReconnect = true; }

bool ChatWindowHost::ReconnectForbidden() { return ChatState.NoReconnect; }

std::string ChatWindowHost::LoginFrame() { return cb::LoginFrame(false); }

bool ChatWindowHost::ConnectToServer() { return ConnectToChatServer(form_); }

bool ChatWindowHost::DisconnectExplained() { return cb::DisconnectExplained(Window()); }

void ChatWindowHost::SetDisconnectExplained() { cb::SetDisconnectExplained(Window()); }

int ChatWindowHost::SendFrame(std::string_view frame) { return form_.Network1.Send(frame); }

void ChatWindowHost::ShowMessage(const std::wstring& text, ChatBox kind, bool over_window) {
  // The box owner is used only when one was given and the caller did not insist on the chat
  // window.
  HWND owner = over_window || box_owner_ == nullptr ? Window() : box_owner_;
  ShowChatBox(form_, owner, text, kind == ChatBox::kError ? kChatErrorBox : kChatInfoBox);
}

bool ChatWindowHost::AskYesNo(const std::wstring& question) {
  // Any answer other than Yes counts as no. The question goes over the chat window whatever box
  // owner the host has.
  return ShowChatMessage(Window(), question, kChatQuestionBox) == IDYES;
}

void ChatWindowHost::DeleteTransferredFiles(const std::vector<std::uint32_t>& message_ids) {
  cb::DeleteTransferredFiles(message_ids);
}

std::int32_t ChatWindowHost::ShieldSetting(int index) {
  // Read from the settings file at each call, so a changed setting takes effect without a restart.
  // Index 2 reads the key "shield2", and a missing key gives 0.
  return FieldInt(WideToUtf8(IniRead(SetupIniPath(), L"group", L"shield" + std::to_wstring(index), L"0")));
}

std::int32_t ChatWindowHost::ProgramId() { return ChatState.Account.Get().program_id; }

double ChatWindowHost::Now() { return ChatNow(); }

std::uint32_t ChatWindowHost::TickCount() { return ChatTickCount(); }

void ChatWindowHost::ShowSendState(const std::wstring& summary, bool watch) {
  if (!IsWindow(Window())) return;
  // Both fields are set before ShowInputStatus, so the status is shown from the new values. The
  // warning comes from the session's own count, not from the arguments.
  form_.SendSummary = summary;
  form_.SendWarning = session_.Outgoing().MayNotHaveArrivedCount() != 0;
  ShowInputStatus(form_);
  // SetTimer on a running timer starts its period over, so frequent calls with `watch` true could
  // keep putting the tick off. SendWatchOn remembers the timer's state, and only a change touches
  // it.
  if (watch == form_.SendWatchOn) return;
  form_.SendWatchOn = watch;
  if (watch) {
    SetTimer(Window(), kChatSendTimer, kChatSendTimerMs, nullptr);
  } else {
    KillTimer(Window(), kChatSendTimer);
  }
}

}  // namespace cb
