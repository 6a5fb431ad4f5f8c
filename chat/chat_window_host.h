// The chat window as the session's host: the session's requests carried out
// on the window's controls. Window handlers that act on the session build
// one over the form and the session they were given.
#pragma once

#include <windows.h>

#include "chat/chat_form.h"
#include "chat/core/chat_host.h"
#include "chat/core/chat_session.h"

namespace cb {

// A light object made for one action: it owns neither the form nor the session and must not
// outlive either. Making or dropping one changes nothing in the window, since lasting state is
// kept outside it.
class ChatWindowHost final : public ChatHost {
 public:
  // Message boxes of the action go over `box_owner`; null: the chat window.
  ChatWindowHost(ChatForm& form, ChatSession& session, HWND box_owner = nullptr)
      : form_(form), session_(session), box_owner_(box_owner) {}

  int SelectedConversation() override;
  void SelectConversation(int index) override;
  int SelectedUser() override;
  void SelectUser(int index) override;
  // Replaces the rows of both lists; SetUserRowCount is the cheaper call when only the number of
  // users changed.
  void FillLists(const Conversations& conversations, const Users& users) override;
  void SetUserRowCount(std::size_t rows) override;
  void RefreshConversationList() override;
  void RefreshUserList() override;
  void ShowOnlineCounts(const std::wstring& text) override;
  void RefreshAccountPanel() override;
  void RefreshConversationGlyph() override;
  int SelectedTab() override;
  void SelectTab(int tab) override;
  bool WindowInFront() override;
  bool WindowAlive() override;
  ChatView& View() override;
  RenderHost Renderer() override;
  // May run other window handlers before it returns.
  void Pump() override;
  void PlayMessageSound(bool private_shielded) override;
  void StartBlink() override;
  void StopBlink() override;
  void FlashTaskbar() override;
  bool ProgressVisible() override;
  void ShowProgressFailure(const std::wstring& text, const std::wstring& advice) override;
  bool ProgressFailed() override;
  void CloseProgress() override;
  void CloseLogin() override;
  bool LoginOpen() override;
  void ShowLoginError(const std::wstring& text) override;
  void OpenLogin() override;
  void ShowComponentUpdate() override;
  // Only asks for the close; the window still exists when this returns.
  void CloseWindow() override;
  void SetInputEnabled(bool enabled) override;
  std::wstring InputText() override;
  void SetInputText(const std::wstring& text) override;
  void FocusInput() override;
  void SendInput() override;
  void SetMuteCountdown(bool running) override;
  bool Connected() override;
  void CloseConnection() override;
  bool Reconnecting() override;
  void StartReconnecting() override;
  void StopReconnecting() override;
  std::int32_t ReconnectCount() override;
  // Changes the number alone and neither starts nor stops the reconnect timer.
  void SetReconnectCount(std::int32_t count) override;
  void ForbidReconnect() override;
  bool ReconnectForbidden() override;
  std::string LoginFrame() override;
  bool ConnectToServer() override;
  bool DisconnectExplained() override;
  void SetDisconnectExplained() override;
  // Hands back the result of the network control's Send unchanged, so the caller judges success.
  int SendFrame(std::string_view frame) override;
  // `over_window` true puts the box over the chat window even if a box owner was given.
  void ShowMessage(const std::wstring& text, ChatBox kind, bool over_window) override;
  bool AskYesNo(const std::wstring& question) override;
  void DeleteTransferredFiles(const std::vector<std::uint32_t>& message_ids) override;
  std::int32_t ShieldSetting(int index) override;
  std::int32_t ProgramId() override;
  double Now() override;
  std::uint32_t TickCount() override;
  // `watch` says whether the periodic send timer should run; repeating the same value leaves the
  // timer alone.
  void ShowSendState(const std::wstring& summary, bool watch) override;

 private:
  // Asked from the form at each call instead of being stored, so a window made or destroyed in the
  // meantime is noticed.
  HWND Window() const { return form_.form.GetHwnd(); }

  ChatForm& form_;
  // Needed by Renderer, SendInput and ShowSendState; the other methods work without it.
  ChatSession& session_;
  // May be null. Only ShowMessage uses it; questions and progress failures go over the chat
  // window.
  HWND box_owner_;
};

}  // namespace cb
