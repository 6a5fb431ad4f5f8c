// A chat session over a recording host, as the chat window would drive it:
// reads are cut by the stream splitter and handed to the session; the host
// records what the session asks of the window, the view is in memory and the
// store file is a string.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/core/chat_host.h"
#include "chat/core/chat_session.h"
#include "chat/core/memory_chat_view.h"
#include "chat/core/server_stream.h"
#include "common/core/code_page.h"

namespace cb::test {

struct ShownChatBox {
  std::wstring text;
  ChatBox kind;
  bool over_window;
};

struct RecordingChatHost : ChatHost {
  int SelectedConversation() override { return conversation; }
  void SelectConversation(int index) override {
    conversation = index;
    ++selections;
  }
  int SelectedUser() override { return user; }
  void SelectUser(int index) override { user = index; }
  void FillLists(const Conversations& conversations, const Users& users) override {
    conversation_rows.clear();
    for (const Conversation& entry : conversations) conversation_rows.push_back(Utf8ToWide(entry.Name));
    user_rows = users.size();
    ++fills;
  }
  void SetUserRowCount(std::size_t rows) override { user_rows = rows; }
  void RefreshConversationList() override { ++conversation_list_refreshes; }
  void RefreshUserList() override { ++user_list_refreshes; }
  void ShowOnlineCounts(const std::wstring& text) override { counts = text; }
  void RefreshAccountPanel() override { ++account_panel_refreshes; }
  void RefreshConversationGlyph() override { ++glyph_refreshes; }
  int SelectedTab() override { return tab; }
  void SelectTab(int index) override { tab = index; }
  bool WindowInFront() override { return in_front; }
  bool WindowAlive() override { return alive; }
  ChatView& View() override { return view; }
  RenderHost Renderer() override {
    RenderHost host;
    host.data_folder = "C:\\data\\";
    host.server = "chat.example.invalid";
    host.file_exists = [](const std::string&) { return true; };
    host.request_resource = [](const std::string&) {};
    return host;
  }
  void Pump() override {
    ++pumps;
    DispatchNext();
  }
  void PlayMessageSound(bool private_shielded) override {
    if (!private_shielded) ++sounds;
  }
  void StartBlink() override { blinking = true; }
  void StopBlink() override {
    blinking = false;
    ++blink_stops;
  }
  void FlashTaskbar() override { ++flashes; }
  bool ProgressVisible() override { return progress_visible; }
  void ShowProgressFailure(const std::wstring& text, const std::wstring& advice) override {
    progress_failure = text + L"\n" + advice;
  }
  bool ProgressFailed() override { return !progress_failure.empty(); }
  void CloseProgress() override {
    progress_visible = false;
    ++progress_closes;
  }
  void CloseLogin() override {
    ++login_closes;
    login_open = false;
  }
  bool LoginOpen() override { return login_open; }
  void ShowLoginError(const std::wstring& text) override { login_errors.push_back(text); }
  void OpenLogin() override {
    ++login_opens;
    login_open = true;
  }
  void ShowComponentUpdate() override { ++component_updates; }
  void CloseWindow() override { ++window_closes; }
  void SetInputEnabled(bool enabled) override { input_enabled = enabled; }
  std::wstring InputText() override { return input; }
  void SetInputText(const std::wstring& text) override { input = text; }
  void FocusInput() override { ++focuses; }
  void SendInput() override { replies.push_back(input); }
  void SetMuteCountdown(bool running) override { mute_countdown = running; }
  bool Connected() override { return connected; }
  void CloseConnection() override { connected = false; }
  bool Reconnecting() override { return reconnecting; }
  void StartReconnecting() override {
    reconnecting = true;
    reconnect_count = 0;
    ++reconnect_starts;
  }
  void StopReconnecting() override { reconnecting = false; }
  std::int32_t ReconnectCount() override { return reconnect_count; }
  void SetReconnectCount(std::int32_t count) override { reconnect_count = count; }
  void ForbidReconnect() override { no_reconnect = true; }
  bool ReconnectForbidden() override { return no_reconnect; }
  std::string LoginFrame() override { return "login frame"; }
  bool ConnectToServer() override {
    ++connects;
    connected = server_answers;
    return server_answers;
  }
  bool DisconnectExplained() override { return disconnect_explained; }
  void SetDisconnectExplained() override { disconnect_explained = true; }
  int SendFrame(std::string_view frame) override {
    frames.emplace_back(frame);
    // A send that fails ends the connection inside the call, as the
    // network control reports its loss at once.
    if (during_send) std::exchange(during_send, nullptr)();
    return send_answer ? *send_answer : static_cast<int>(frame.size());
  }
  void ShowMessage(const std::wstring& text, ChatBox kind, bool over_window) override {
    boxes.push_back({text, kind, over_window});
    DispatchNext();  // a message box dispatches while it is open
  }
  bool AskYesNo(const std::wstring& question) override {
    questions.push_back(question);
    DispatchNext();  // as any message box
    return answer_yes;
  }
  void DeleteTransferredFiles(const std::vector<std::uint32_t>& message_ids) override {
    deleted_files.push_back(message_ids);
  }
  // What the window's message loop runs next while it dispatches (inside a
  // pump or a box): one queued action per dispatch, in order.
  void DispatchNext() {
    if (during_dispatch.empty()) return;
    std::function<void()> next = std::move(during_dispatch.front());
    during_dispatch.pop_front();
    next();
  }
  std::int32_t ShieldSetting(int index) override {
    const auto found = shields.find(index);
    return found == shields.end() ? 0 : found->second;
  }
  std::int32_t ProgramId() override { return program_id; }
  double Now() override { return now; }
  std::uint32_t TickCount() override { return tick; }
  void ShowSendState(const std::wstring& summary, bool watch) override {
    send_state = summary;
    watching_sends = watch;
  }

  int conversation = -1;
  int user = -1;
  int selections = 0;
  std::vector<std::wstring> conversation_rows;
  std::size_t user_rows = 0;
  int fills = 0;
  int conversation_list_refreshes = 0;
  int user_list_refreshes = 0;
  std::wstring counts;
  int account_panel_refreshes = 0;
  int glyph_refreshes = 0;
  int tab = 0;
  bool in_front = true;
  bool alive = true;
  MemoryChatView view;
  int pumps = 0;
  int sounds = 0;
  bool blinking = false;
  int blink_stops = 0;
  int flashes = 0;
  bool progress_visible = false;
  int progress_closes = 0;
  std::wstring progress_failure;  // text and advice, a line apart; "" none
  int login_closes = 0;
  bool login_open = false;
  std::vector<std::wstring> login_errors;
  int login_opens = 0;
  int component_updates = 0;
  int window_closes = 0;  // posted: the window stays alive for the handler
  bool reconnecting = false;
  int reconnect_starts = 0;
  bool no_reconnect = false;
  std::int32_t reconnect_count = 0;
  int connects = 0;
  bool server_answers = true;
  bool disconnect_explained = false;
  bool input_enabled = true;
  std::wstring input;
  int focuses = 0;
  std::vector<std::wstring> replies;  // the input box's text at each SendInput
  bool mute_countdown = false;
  bool connected = true;
  std::vector<std::string> frames;
  std::optional<int> send_answer;  // none: every byte is sent
  std::function<void()> during_send;  // runs inside the next SendFrame
  std::vector<ShownChatBox> boxes;
  std::vector<std::wstring> questions;
  bool answer_yes = true;
  std::vector<std::vector<std::uint32_t>> deleted_files;  // the ids of each deletion
  std::map<int, std::int32_t> shields;
  std::int32_t program_id = 40;
  double now = 0;
  std::uint32_t tick = 0;
  std::wstring send_state;      // the status's summary of the own messages on their way
  bool watching_sends = false;  // the sends' watch ticks
  std::deque<std::function<void()>> during_dispatch;
};

struct ChatRig {
  // Bytes as if read from the connection, with nothing after them for a
  // while: whole messages go to the session, a held plain one too.
  void Receive(std::string_view bytes) {
    ReceiveRead(bytes);
    GoQuiet();
  }
  // The line goes quiet: a message the splitter holds is handed on.
  void GoQuiet() {
    std::vector<ServerMessage> messages;
    splitter.Flush(messages);
    for (const ServerMessage& message : messages) session.OnServerMessage(host, message);
  }
  // Bytes as if read from the connection, with the next read soon after:
  // a message the splitter holds waits for it.
  void ReceiveRead(std::string_view bytes) {
    std::vector<ServerMessage> messages;
    splitter.Feed(bytes, messages);
    for (const ServerMessage& message : messages) session.OnServerMessage(host, message);
  }

  // Bytes that arrive while the window next dispatches messages (a view
  // write's pump or a message box), as a server message reaches the window
  // procedure inside a handler.
  void ReceiveDuringDispatch(std::string bytes) {
    host.during_dispatch.push_back([this, bytes = std::move(bytes)] { Receive(bytes); });
  }

  // The store file over `store`, as the session and a later login read it.
  MessageStoreFile StoreFile() {
    MessageStoreFile file;
    file.ReadRange = [this](std::uint64_t offset, std::size_t max_bytes) {
      const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(offset, store.size()));
      return std::optional<StoreRead>(StoreRead{store.substr(start, max_bytes), store.size()});
    };
    file.Append = [this](std::string_view bytes) {
      store += bytes;
      return true;
    };
    file.Replace = [this](std::string_view bytes) {
      if (store_locked) return false;
      store = std::string(bytes);
      return true;
    };
    return file;
  }

  // The outbox files by account, as the session and a later window read them.
  OutboxFile OutboxFiles() {
    OutboxFile file;
    file.Read = [this](const std::string& account) -> std::optional<std::string> {
      const auto found = outboxes.find(account);
      if (found == outboxes.end()) return std::nullopt;
      return found->second;
    };
    file.Write = [this](const std::string& account, std::string_view bytes) {
      if (outbox_locked) return false;
      if (bytes.empty()) {
        outboxes.erase(account);
      } else {
        outboxes[account] = std::string(bytes);
      }
      return true;
    };
    // Moved aside under a name of its own, as the window build does.
    file.SetAside = [this](const std::string& account) {
      const auto found = outboxes.find(account);
      if (found == outboxes.end() || aside_locked) return std::wstring();
      std::vector<std::string>& copies = set_aside[account];
      copies.push_back(found->second);
      outboxes.erase(found);
      const std::size_t copy = copies.size();
      return Utf8ToWide(account) + (copy == 1 ? L"" : L"." + std::to_wstring(copy)) + L".bad";
    };
    return file;
  }

  std::string store;          // the store file
  bool store_locked = false;  // it cannot be rewritten
  std::map<std::string, std::string> outboxes;   // the outbox file of each account
  std::map<std::string, std::vector<std::string>> set_aside;  // unreadable ones kept aside, in turn
  bool outbox_locked = false;                                 // none can be written
  bool aside_locked = false;                                  // none can be set aside
  RecordingChatHost host;
  ChatSession session{StoreFile(), OutboxFiles()};
  ServerStreamSplitter splitter{kMaxServerMessageBytes, &session.Awaited};
};

}  // namespace cb::test
