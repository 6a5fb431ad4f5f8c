// The chat client's rules, window-free: the conversation and user tables,
// the message store behind its seam and the sending rules' state, fed whole
// server messages and the user's commands; the session decides, then acts
// through its host (chat/core/chat_host.h). Each handler finishes with the
// table before it writes to the view or dispatches messages, since another
// handler may run inside a dispatch.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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
  // handles itself (refusals, errors, large payloads).
  bool OnServerMessage(ChatHost& host, const ServerMessage& message);

  // "<dr>" accepted: rebuilds the tables and both lists from the payload; a
  // payload that does not parse leaves tables and lists as they were.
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
  // "<xj>" conversation 0x01 message id: the newest unconfirmed record of the
  // conversation takes the id, enters the store and, on screen, the view.
  void OnMessageConfirmed(ChatHost& host, const ServerMessage& message);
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
  // over whoever asked.
  void SendText(ChatHost& host);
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
};

// Writes the record's fragment at the end of the view, lets the window take
// it in and scrolls to the end.
void AppendRecordToView(ChatHost& host, const MessageRecord& record);

}  // namespace cb
