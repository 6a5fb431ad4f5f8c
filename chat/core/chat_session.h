// The chat client's rules, window-free: the conversation and user tables,
// the message store behind its seam and the sending rules' state, fed whole
// server messages and the user's commands; the session decides, then acts
// through its host (chat/core/chat_host.h). Each handler finishes with the
// table before it writes to the view or dispatches messages, since another
// handler may run inside a dispatch.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "chat/core/chat_frames.h"
#include "chat/core/chat_host.h"
#include "chat/core/conversations.h"
#include "chat/core/message_store_file.h"
#include "chat/core/server_message.h"
#include "chat/core/users.h"

namespace cb {

class ChatSession {
 public:
  explicit ChatSession(MessageStoreFile store = {}) : Store(std::move(store)) {}

  // The session's handlers of a server message; false for a tag the window
  // handles itself (refusals, errors, a large payload with a download or a
  // file).
  bool OnServerMessage(ChatHost& host, const ServerMessage& message);

  // "<dr>" accepted: rebuilds the tables and both lists from the payload; a
  // payload that does not parse leaves tables and lists as they were. Sends
  // still awaiting a confirmation went out on an earlier connection: their
  // texts return to the input box, which the user gets back (unless muted)
  // with the text a status held.
  void OnLoginAccepted(ChatHost& host, const ServerMessage& message);
  // "<gj>"/"<gs>": `flag` 1 the user went to the background, 0 came back.
  void OnUserBackground(ChatHost& host, const ServerMessage& message, int flag);
  void OnUserOnline(ChatHost& host, const ServerMessage& message);
  void OnUserOffline(ChatHost& host, const ServerMessage& message);
  // "<qm><xi>": one message block, as the stream splitter cut and inflated
  // it. The block goes to the store as it came; its record goes to its
  // conversation (a shielded group's block only to the store), to the view
  // when its chat page is on screen, else to the unread count with the sound
  // and the tray blink. A block of the private channel may be answered by
  // the idle auto-reply.
  void OnMessages(ChatHost& host, const ServerMessage& message);
  // "<xj>" conversation 0x01 message id: the server confirms in the order it
  // received, so the oldest message of the conversation sent on this
  // connection and not yet confirmed takes the id, enters the store and, on
  // screen, the view. A record no send awaits (one confirmed, or sent on an
  // earlier connection) never takes an id.
  void OnMessageConfirmed(ChatHost& host, const ServerMessage& message);
  // The server refused the oldest message in flight ("<ff>" too fast, or a
  // guest's outside the private channel): it will never be confirmed, so its
  // record goes and its text returns to the input box.
  void OnSendRefused(ChatHost& host);
  // "<ch>" level 0x01 message id 0x01 name: the first record with the id is
  // recalled as the store loader does it, and its element in the view of the
  // current conversation is replaced.
  void OnMessageRecalled(ChatHost& host, const ServerMessage& message);
  // "<jy>" name: the user is muted for two hours (the own account: input off
  // and the countdown starts); a notice is shown in the current conversation
  // and not kept.
  void OnUserMuted(ChatHost& host, const ServerMessage& message);
  // "<tc>" name: the kick notice, shown in the current conversation and not kept.
  void OnUserKicked(ChatHost& host, const ServerMessage& message);

  // Sends the input box's text to the selected conversation under the
  // sending rules. A refusal goes over the chat window for a guest, else
  // over whoever asked. A send that fails keeps the text and says so.
  void SendText(ChatHost& host);

  // A status (offline, reconnecting, muted) written into the input box: the
  // first one holds what the user had typed there until RestoreInput.
  void ShowInputStatus(ChatHost& host, const std::wstring& status);
  // The held text back in the input box; nothing when no status is shown.
  void RestoreInput(ChatHost& host);
  // The connection is gone: what was sent on it and not confirmed never will
  // be (the server may have it, so nothing is sent again by itself). Those
  // records go and their texts return to the input box, ahead of what the
  // user had typed; `status` ("" for none) is shown there until the next
  // accepted login brings the text back.
  void OnConnectionLost(ChatHost& host, const std::wstring& status);
  // The chat window closed: no send awaits its confirmation, no text is held.
  void ForgetInput();
  // The checks of an upload (a screenshot, a picture or a file) to the
  // selected conversation, those of a text without the length and the empty
  // text: nothing without a connection or a conversation, or after a
  // refusal (shown as a text's is; the refused upload counts towards the
  // speed limit). Otherwise the upload's conversation and addressee, with
  // the speed count it makes when it goes out.
  struct UploadTicket {
    UploadFields fields;  // conversation and addressee filled
    double burst_start = 0;
    int burst_count = 0;
  };
  std::optional<UploadTicket> CheckUpload(ChatHost& host);
  // Sends the upload frame of a checked upload whose file and thumbnail are
  // read (`ticket.fields` complete); only now does it count towards the
  // speed limit. True when the whole frame went out.
  bool SendUpload(ChatHost& host, const UploadTicket& ticket);

  // Selects conversation `index` and shows it (OnConversationSelected).
  void ShowConversation(ChatHost& host, int index);
  // The selection of the conversation list changed: its conversation's
  // current tab is selected and shown, its glyph repainted and the input box
  // focused; nothing without a conversation selected.
  void OnConversationSelected(ChatHost& host);
  // Shows page `tab` (0 to 4) of the selected conversation: the chat page
  // from its cache or built from the records (then its unread count is 0
  // and the tray stops blinking); an information page from its cache, or
  // its waiting page while the server is asked for it.
  void ShowTabPage(ChatHost& host, int tab);
  // A click on a tab: shows the tab the tab control selected.
  void OnTabChanged(ChatHost& host);
  // A large payload with an information page (compressed "index 0x01 tab
  // 0x01 page"): cached in its conversation and shown when its tab is on
  // screen, an empty one then as the empty information page.
  void OnInformationPage(ChatHost& host, std::string_view payload);

  // The mute countdown's tick (every 300 ms while the own account is muted).
  void MuteCountdownTick(ChatHost& host);
  // Shields conversation `index` (the private channel: no sound; a group: its
  // messages only go to the store) or lifts the shield. False for an index
  // outside the table.
  bool ShieldConversation(int index, bool shielded);
  // Drops the records of conversation `index`, empties its cached chat page
  // and removes its blocks from the store, every other byte of which stays.
  // False for an index outside the table, or when the store could not be
  // rewritten (it is then unchanged; the records are dropped all the same).
  bool ClearHistory(int index);

  // True when conversation `index` is selected and shows its chat tab.
  bool ChatPageOnScreen(ChatHost& host, int index) const;

  cb::Conversations Conversations;
  cb::Users Users;
  // The message store file ("xiaoxi.ls" in the window build).
  MessageStoreFile Store;
  // Conversations[0].Shield as another thread may read it: "no sound".
  std::atomic<bool> PrivateShielded{false};
  // The tick of the last keyboard or mouse input anywhere on the desktop.
  std::atomic<std::uint32_t> LastInputTick{0};

 private:
  void HandleMessageBlock(ChatHost& host, MessageRecord record, int index);
  void ShowIncomingRecord(ChatHost& host, int index, const MessageRecord& record);
  void AutoReplyWhenIdle(ChatHost& host, int index, const MessageRecord& record);
  void ShowLocalNotice(ChatHost& host, std::string_view name, std::string_view text);
  void TakeBackShownRecord(int index, std::int32_t count);
  void ShowChatPage(ChatHost& host, int index);
  bool PrivateChannelShielded() const;
  void KeepBurst(const UploadTicket& ticket);
  void ReturnUnconfirmed(ChatHost& host, std::size_t count);

  // The conversation whose chat page is being written into an empty
  // document: a record arriving meanwhile is in the page, not written twice.
  int page_opening_ = -1;

  // A text sent on this connection and not yet confirmed, oldest first: its
  // conversation, its record (-1 once the record is gone) and the text as typed.
  struct PendingSend {
    int conversation = 0;
    std::int32_t record = -1;
    std::wstring typed;
  };
  std::deque<PendingSend> pending_sends_;
  // What the user had typed while the input box shows a status.
  std::optional<std::wstring> held_input_;
};

// Writes the record's fragment at the end of the view, lets the window take
// it in and scrolls to the end.
void AppendRecordToView(ChatHost& host, const MessageRecord& record);

}  // namespace cb
