// What the chat session asks of its window: the selections, the view, the
// lists, the input box, sound and blink, the connection and message boxes,
// and the clocks. The chat window implements it over its controls; tests use
// a recording host (tests/chat/core/chat_rig.h). Window-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/chat_view.h"
#include "chat/core/conversations.h"
#include "chat/core/message_html.h"
#include "chat/core/users.h"

namespace cb {

enum class ChatBox { kError, kInfo };

class ChatHost {
 public:
  virtual ~ChatHost() = default;

  // The selected row of the conversation list; -1 when none.
  virtual int SelectedConversation() = 0;
  // Selects row `index` of the conversation list; shows nothing (the
  // session shows the conversation's page).
  virtual void SelectConversation(int index) = 0;
  // The selected row of the user list; -1 when none.
  virtual int SelectedUser() = 0;
  virtual void SelectUser(int index) = 0;
  // Clears both lists and gives them one row per entry of the tables.
  virtual void FillLists(const Conversations& conversations, const Users& users) = 0;
  // Adds or removes rows at the end of the user list until it has `rows`.
  virtual void SetUserRowCount(std::size_t rows) = 0;
  virtual void RefreshConversationList() = 0;
  virtual void RefreshUserList() = 0;
  virtual void ShowOnlineCounts(const std::wstring& text) = 0;
  virtual void RefreshAccountPanel() = 0;
  // Repaints the selected conversation's large glyph.
  virtual void RefreshConversationGlyph() = 0;

  // The tab the tab control shows (0 chat, 1 to 4 the information pages),
  // and selecting one; selecting writes no page.
  virtual int SelectedTab() = 0;
  virtual void SelectTab(int tab) = 0;

  // True when the chat window is the foreground window.
  virtual bool WindowInFront() = 0;
  // False once the chat window has been destroyed (inside a dispatch).
  virtual bool WindowAlive() = 0;
  virtual ChatView& View() = 0;
  // How records render: the data folder, the server, the missing-image request.
  virtual RenderHost Renderer() = 0;
  // Lets the window take in what was written to the view (dispatches
  // messages: another handler, a server message's too, may run inside).
  virtual void Pump() = 0;
  // The call sound, unless `private_shielded` (the table's shield flag of
  // the private channel) says no sound.
  virtual void PlayMessageSound(bool private_shielded) = 0;
  // The tray blink of an unseen message, and its end: the tray shows the
  // application icon again.
  virtual void StartBlink() = 0;
  virtual void StopBlink() = 0;
  // One flash of the taskbar button.
  virtual void FlashTaskbar() = 0;
  virtual bool ProgressVisible() = 0;
  // The transfer progress window shows a failure: `text` with `advice`
  // below it, until the user closes it; ProgressFailed while it does.
  virtual void ShowProgressFailure(const std::wstring& text, const std::wstring& advice) = 0;
  virtual bool ProgressFailed() = 0;
  // Closes the transfer progress window (dispatches messages).
  virtual void CloseProgress() = 0;
  // The login window closes: the login was accepted.
  virtual void CloseLogin() = 0;
  virtual bool LoginOpen() = 0;
  // The login window's error box (over it when open, else over the chat
  // window); an open login window takes input again.
  virtual void ShowLoginError(const std::wstring& text) = 0;
  // Opens the login window; modal: dispatches messages.
  virtual void OpenLogin() = 0;
  // The outdated component's update and its notice over the chat window.
  virtual void ShowComponentUpdate() = 0;
  // Closes the chat window once the message in hand is done with.
  virtual void CloseWindow() = 0;

  // The input box and the toolbar together.
  virtual void SetInputEnabled(bool enabled) = 0;
  virtual std::wstring InputText() = 0;
  virtual void SetInputText(const std::wstring& text) = 0;
  virtual void FocusInput() = 0;
  // Sends what the input box holds, as the user's Enter does.
  virtual void SendInput() = 0;
  // The own account's mute countdown timer.
  virtual void SetMuteCountdown(bool running) = 0;

  virtual bool Connected() = 0;
  virtual void CloseConnection() = 0;
  // The reconnect timer: running, started with its count from the first
  // try, stopped.
  virtual bool Reconnecting() = 0;
  virtual void StartReconnecting() = 0;
  virtual void StopReconnecting() = 0;
  // The reconnect timer's count (kept with the timer) and setting it.
  virtual std::int32_t ReconnectCount() = 0;
  virtual void SetReconnectCount(std::int32_t count) = 0;
  // No reconnecting until the chat window opens again; and whether so.
  virtual void ForbidReconnect() = 0;
  virtual bool ReconnectForbidden() = 0;
  // The saved account's login frame as a reconnect sends it.
  virtual std::string LoginFrame() = 0;
  // Connects to the chat server (one slot, then the other; an open
  // connection is closed first); false when neither answers.
  virtual bool ConnectToServer() = 0;
  // The chat window's note that the server explained why its connection ends.
  virtual bool DisconnectExplained() = 0;
  virtual void SetDisconnectExplained() = 0;
  // Sends one frame; the number of bytes sent, negative on failure.
  virtual int SendFrame(std::string_view frame) = 0;
  // A message box over the chat window (`over_window`) or over whoever
  // started the action. Messages are dispatched while it is open.
  virtual void ShowMessage(const std::wstring& text, ChatBox kind, bool over_window) = 0;
  // A question with Yes and No (No the default) over the chat window; true
  // for Yes. Messages are dispatched while it is open.
  virtual bool AskYesNo(const std::wstring& question) = 0;
  // Deletes the files transferred with these messages from the data folder
  // (each one's thumbnail and file); missing files are no error.
  virtual void DeleteTransferredFiles(const std::vector<std::uint32_t>& message_ids) = 0;

  // "shield<index>" of the settings; non-zero = shielded.
  virtual std::int32_t ShieldSetting(int index) = 0;
  // The program id this client logs in with.
  virtual std::int32_t ProgramId() = 0;
  // The local time as a date serial, and the tick count in milliseconds.
  virtual double Now() = 0;
  virtual std::uint32_t TickCount() = 0;

  // The own messages on their way changed: the input's status shows
  // `summary` ("" when nothing is on its way) beside the count of what is
  // typed, and ChatSession::CheckSendsAnswered runs about once a second
  // while `watch`.
  virtual void ShowSendState(const std::wstring& summary, bool watch) = 0;
};

}  // namespace cb
