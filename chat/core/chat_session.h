// The chat client's rules, window-free: the conversation and user tables,
// the message store behind its seam and the sending rules' state, fed whole
// server messages and the user's commands; the session decides, then acts
// through its host (chat/core/chat_host.h). Each handler finishes with the
// table before it writes to the view or dispatches messages, since another
// handler may run inside a dispatch. The connection's life (its loss, the
// server's refusals and errors, reconnecting) is in chat_session_connection.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "chat/core/awaited_payloads.h"
#include "chat/core/chat_frames.h"
#include "chat/core/chat_host.h"
#include "chat/core/conversations.h"
#include "chat/core/message_store_file.h"
#include "chat/core/outbox.h"
#include "chat/core/outbox_file.h"
#include "chat/core/server_message.h"
#include "chat/core/users.h"

namespace cb {

class MessageStoreQueue;

class ChatSession {
 public:
  explicit ChatSession(MessageStoreFile store = {}, OutboxFile outbox_file = {})
      : Store(std::move(store)), OutboxKeeping(std::move(outbox_file)) {}

  // The session's handlers of a server message; false for a large payload
  // with a download or a file, which the window saves.
  bool OnServerMessage(ChatHost& host, const ServerMessage& message);
  // "<dr>" refused: an outdated component ("<gx>") gets its update and a
  // ban ("<ip>" end) its seconds left, both closing the window with the
  // drop explained; any other reason stops the reconnecting and goes to
  // the login window, opened for it.
  void OnLoginRefused(ChatHost& host, const ServerMessage& message);
  // "<er>": the server's last word before it ends the connection (explained
  // so). A kick ("<tc>") closes the window; any other error forbids
  // reconnecting.
  void OnServerError(ChatHost& host, const ServerMessage& message);
  // The "<qm>" notices shown in a box over the chat window: logged in
  // elsewhere (which forbids reconnecting), report accepted, administrator
  // refused, too fast or a guest's message refused (the message in flight
  // comes back), and an error notice.
  void OnServerNotice(ChatHost& host, const ServerMessage& message);

  // "<dr>" accepted: rebuilds the tables and both lists from the payload; a
  // payload that does not parse leaves tables and lists as they were. Sends
  // still awaiting a confirmation went out on an earlier connection: they
  // may not have arrived and stay so in their conversations, with what the
  // account kept from the last opening of the window (shown this once more).
  // Texts and inputs whose conversation is gone (renamed or removed) are
  // listed in a box under its old name and kept no longer. The conversation
  // selected before stays selected while one of its name exists, and the
  // input box, given back to the user unless muted, holds its input.
  void OnLoginAccepted(ChatHost& host, const ServerMessage& message);
  // "<gj>"/"<gs>": `flag` 1 the user went to the background, 0 came back.
  void OnUserBackground(ChatHost& host, const ServerMessage& message, int flag);
  void OnUserOnline(ChatHost& host, const ServerMessage& message);
  void OnUserOffline(ChatHost& host, const ServerMessage& message);
  // "<qm><xi>": one message block, as the stream splitter cut and inflated
  // it. A block the store's rule takes goes to the store as it came (one it
  // refuses is neither stored nor shown); its record goes to its
  // conversation (a shielded group's block only to the store), to the view
  // when its chat page is on screen, else to the unread count with the sound
  // and the tray blink. A block of the private channel may be answered by
  // the idle auto-reply.
  void OnMessages(ChatHost& host, const ServerMessage& message);
  // "<xj>" conversation 0x01 message id: the server confirms in the order it
  // received, so the oldest message of the conversation sent on this
  // connection and not yet confirmed takes the id, enters the store and, on
  // screen, takes its place in the view; one the user took back comes back
  // so. A record no send awaits (one confirmed, or sent on an earlier
  // connection) never takes an id; an id a record of the conversation
  // already has (the server's ids are unique) or a confirmation nothing
  // awaits is traced and goes to nobody.
  void OnMessageConfirmed(ChatHost& host, const ServerMessage& message);
  // The server refused a send ("<ff>" too fast, or a guest's outside the
  // private channel; Outbox::TakeRefused says which): a refused upload says
  // so in its progress window; a refused text will never be confirmed, so
  // its record goes and its text returns to its conversation's input.
  void OnSendRefused(ChatHost& host);
  // An upload's progress window gave up waiting: the upload awaits nothing more.
  void OnUploadGaveUp(ChatHost& host);
  // The sends' watch (about once a second while one awaits its answer):
  // a text unconfirmed after kConfirmationWaitMs is shown as one that may
  // not have arrived.
  void CheckSendsAnswered(ChatHost& host);
  // The link of a text that may not have arrived: its record goes and its
  // text returns to its conversation's input, to be sent again. Should its
  // confirmation still come, the record returns as delivered and a box says
  // that the copy in the input needs no sending.
  void SendAgain(ChatHost& host, std::uint32_t key);
  // The other link of such a text: it is no longer shown or kept (a
  // confirmation that still comes shows it as delivered).
  void Dismiss(ChatHost& host, std::uint32_t key);
  // What the status says of the own messages on their way; "" when none.
  std::wstring SendStateSummary() const;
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
  // sending rules; the message shows in its conversation at once, as
  // awaiting its confirmation. A refusal goes over the chat window for a
  // guest, else over whoever asked. A send that fails keeps the text, leaves
  // no record and says so.
  void SendText(ChatHost& host);

  // A status (offline, reconnecting, muted) written into the input box: the
  // first one holds what the user had typed there until RestoreInput.
  void ShowInputStatus(ChatHost& host, const std::wstring& status);
  // The held text back in the input box; nothing when no status is shown.
  void RestoreInput(ChatHost& host);
  // The connection is gone: a transfer's progress window says it may not
  // have ended, the input and the toolbar go off and the connection is
  // closed; reconnecting starts unless the login window is open. What was
  // sent on it and not confirmed never will be, yet the server may have it:
  // those messages stay, shown as ones that may not have arrived, and
  // nothing is sent again by itself. The offline status is shown in the
  // input box, unless the login window is open or the server explained the
  // drop, until the next accepted login brings the typed text back.
  void OnConnectionLost(ChatHost& host);
  // The reconnect timer's tick (once a second): stops once connected, or
  // with its notice when reconnecting is forbidden; else counts down with
  // the time left in the input box and, once the count passes, shows that
  // it logs in, turns the input off until the login is accepted and logs in
  // again (no server answering: the count starts over).
  void OnReconnectTick(ChatHost& host);
  // The chat window opened with a saved account: the input is off until
  // the login is accepted, the reconnect timer runs from kAutoLoginPreset
  // and one tick runs at once.
  void StartAutoLogin(ChatHost& host);
  // The chat window closes with `input` in its box: the messages that may
  // not have arrived and every conversation's input are written to the
  // account's outbox file (the account of the last accepted login, else
  // `account`), which the next accepted login reads, and the session keeps
  // none of it. Texts kept from an earlier opening that this one showed go,
  // and so do the oldest texts the file has no room for: the notice names
  // them. An unreadable file is never replaced before it is set aside.
  struct KeptOutgoing {
    bool written = true;  // false: the file could not take them
    std::wstring notice;  // what else the user is told; "" nothing
  };
  KeptOutgoing KeepOutgoing(const std::wstring& input, const std::string& account);
  // The own messages on their way and the conversations' inputs.
  const Outbox& Outgoing() const { return Outgoing_; }
  // The checks of an upload (a screenshot, a picture or a file) to the
  // selected conversation, those of a text without the length and the empty
  // text: nothing without a connection or a conversation, or after a
  // refusal (shown as a text's is; the refused upload counts towards the
  // speed limit). Otherwise the upload's conversation and addressee; an
  // accepted upload is counted only when it is sent.
  struct UploadTicket {
    UploadFields fields;  // conversation and addressee filled
  };
  std::optional<UploadTicket> CheckUpload(ChatHost& host);
  // Sends the upload frame of a checked upload whose file and thumbnail are
  // read (`ticket.fields` complete); only now does it count towards the
  // speed limit, in the burst as it stands after whatever was sent while
  // the file was made. True when the whole frame went out.
  bool SendUpload(ChatHost& host, const UploadTicket& ticket);

  // Selects conversation `index` and shows it (OnConversationSelected); the
  // input box then holds that conversation's input.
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
  // The toolbar's clear history: asks whether the selected conversation's
  // history goes. On yes, the conversation of that index is looked up again
  // (a login accepted while the question was open rebuilt the table); when
  // it still bears the name asked about, its transferred files are deleted,
  // its records dropped, its cached chat page emptied and its blocks removed
  // from the store, every other byte of which stays, and it is shown again.
  // A store that could not be rewritten (it is then unchanged) is reported.
  void ClearSelectedHistory(ChatHost& host);

  // True when conversation `index` is selected and shows its chat tab.
  bool ChatPageOnScreen(ChatHost& host, int index) const;

  // Appends to the store go through `queue` (null: appended at once, on the
  // caller's thread), so that a handler never waits for the store's locks.
  // A login's load and a clear's rewrite wait for what it holds first.
  void UseStoreQueue(MessageStoreQueue* queue) { store_queue_ = queue; }

  // The tables as the window draws them; only the session changes them.
  const cb::Conversations& ConversationTable() const { return Conversations; }
  const cb::Users& UserTable() const { return Users; }

  // The sized answers the requests sent on this connection wait for: the
  // stream splitter takes a payload only in their form. The window's
  // resource requests go here too; the connection's end clears it.
  AwaitedPayloads Awaited;

  // Conversations[0].Shield as another thread may read it: "no sound".
  std::atomic<bool> PrivateShielded{false};
  // The tick of the last keyboard or mouse input anywhere on the desktop.
  std::atomic<std::uint32_t> LastInputTick{0};

 private:
  // Tests set tables up through it (tests/chat/core/session_seed.h).
  friend struct ChatSessionSeed;

  void StoreBytes(std::string_view bytes);
  // Waits at most kStoreSettleWait for the queue's appends; false when some
  // still wait (another process holds the store).
  bool SettleStore();
  void HandleMessageBlock(ChatHost& host, MessageRecord record, int index);
  void ShowIncomingRecord(ChatHost& host, int index, const MessageRecord& record);
  void KeepRecordWindow(ChatHost& host, int index);
  void AutoReplyWhenIdle(ChatHost& host, int index, const MessageRecord& record);
  void ShowLocalNotice(ChatHost& host, std::string_view name, std::string_view text);
  void TakeBackShownRecord(int index, std::int32_t count);
  void ShowChatPage(ChatHost& host, int index);
  bool PrivateChannelShielded() const;
  // Counts one message of the own account against its speed burst; the
  // seconds left when the burst is full, else 0 (also without an account).
  int CountOwnBurst(double now);
  // The input box's text moves with the conversation shown.
  void SwitchInput(ChatHost& host, int index);
  // A text that came back goes ahead of its conversation's input.
  void ReturnToInput(ChatHost& host, int index, const std::string& name, const std::wstring& text);
  // The record of that key shows its state (in the view when on screen).
  void ShowSendState(ChatHost& host, std::uint32_t key);
  void ShowSendStates(ChatHost& host, const std::vector<std::uint32_t>& keys);
  // Takes the record of that key out of its conversation and the view.
  void RemoveOwnRecord(ChatHost& host, int index, std::uint32_t key);
  // A text the user took back was confirmed (`id`): its record returns as delivered.
  void RestoreDelivered(ChatHost& host, int index, const OwnSend& send, std::uint32_t id);
  // The box listing texts and inputs whose conversation a login no longer has.
  static std::wstring AsideNotice(const OutboxAside& aside);
  void ReportSendState(ChatHost& host);
  struct Notice {
    std::wstring text;
    ChatBox kind = ChatBox::kInfo;
  };
  // Reads the account's outbox file once (another account's part written
  // first); what the user must be told goes to `notices`.
  void LoadOutgoing(ChatHost& host, const std::string& account, std::vector<Notice>& notices);
  // The account's file as read, an unreadable one set aside first (said in `notices`).
  OutboxFileContent ReadOutgoingFile(const std::string& account, std::vector<Notice>& notices);
  // The outbox with `input` for the box's conversation as the file's bytes;
  // what did not fit is said in `notices` (with its texts when `name_texts`).
  std::string OutgoingFileBytes(const std::wstring& input, bool name_texts, std::vector<Notice>& notices);
  // Replaces the account's file, an unreadable one set aside first; false
  // when the file does not hold `bytes`.
  bool WriteOutboxBytes(const std::string& account, const std::string& bytes);
  // Writes what an earlier account's switch could not; false while some stays unwritten.
  bool RetryUnwritten();

  cb::Conversations Conversations;
  cb::Users Users;
  // The message store file ("xiaoxi.ls" in the window build).
  MessageStoreFile Store;
  MessageStoreQueue* store_queue_ = nullptr;

  // The conversation whose chat page is being written into an empty
  // document: a record arriving meanwhile is in the page, not written twice.
  int page_opening_ = -1;
  // Records in the chat view that its conversation no longer holds; the
  // page is built again once there are this many. As many as the window: a
  // rebuild writes the window's records, so each message costs about two
  // records' writing in all, however long the chat stays open.
  static constexpr std::int32_t kViewSlack = kStoreWindowPieces + 1;
  std::int32_t view_surplus_ = 0;

  // The own messages on their way and each conversation's input.
  Outbox Outgoing_;
  OutboxFile OutboxKeeping;
  // The account whose outbox file was read (""; none yet).
  std::string outbox_account_;
  // Accounts whose file could not be read whole nor set aside: such a file
  // is not replaced until it is.
  std::set<std::string> unreadable_in_place_;
  // Another account's file content that could not be written at the switch.
  std::vector<std::pair<std::string, std::string>> unwritten_outboxes_;
  // The conversation whose input the box holds (or holds back); -1 none yet.
  int box_conversation_ = -1;
  // What the user had typed while the input box shows a status.
  std::optional<std::wstring> held_input_;
};

// Writes the record's fragment at the end of the view, lets the window take
// it in and scrolls to the end.
void AppendRecordToView(ChatHost& host, const MessageRecord& record);

}  // namespace cb
