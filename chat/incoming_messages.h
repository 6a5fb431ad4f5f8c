// Messages and notices from the server: new messages, the confirmation of an
// own message, recalls, mutes and kicks; the sound of a new message and the
// auto-reply of an administrator who is away from the keyboard.
//
// Every handler runs on the chat window's GUI thread. Appending to the view
// dispatches the thread's waiting messages, so another handler may run inside
// one: the handlers look their conversation up again afterwards and never
// keep a reference into the tables across it.
#pragma once

#include <functional>

#include "chat/chat_window.h"
#include "chat/core/conversations.h"
#include "chat/core/server_message.h"

namespace cb {

// "<qm><xi>": one message block, as the stream splitter cut and inflated it.
// The block goes to the store as it came; its record goes to its conversation (a shielded group's
// block only to the store), to the view when its chat page is on screen, else
// to the unread count with the sound and the tray blink. A block of the
// private channel may be answered by the idle auto-reply.
void OnMessages(ChatForm& self, const ServerMessage& message);
// "<xj>" conversation 0x01 message id: the newest unconfirmed record of the
// conversation takes the id, enters the store and, on screen, the view.
void OnMessageConfirmed(ChatForm& self, const ServerMessage& message);
// "<ch>" level 0x01 message id 0x01 name: the first record with the id is
// recalled as the store loader does it, and its element in the view of the
// current conversation is replaced.
void OnMessageRecalled(ChatForm& self, const ServerMessage& message);
// "<jy>" name: the user is muted for two hours (the own account: the input
// box and the toolbar are disabled and the countdown starts); a notice is
// shown in the current conversation and not kept.
void OnUserMuted(ChatForm& self, const ServerMessage& message);
// "<tc>" name: the kick notice, shown in the current conversation and not kept.
void OnUserKicked(ChatForm& self, const ServerMessage& message);
// Plays the call sound "WAV_CALL" asynchronously unless the private channel
// is shielded. Safe on the background poll thread: off the chat window's
// thread it reads only the atomic copy of the shield flag and "setup.ini".
void PlayMessageSound();

// Writes the record's fragment at the end of the message view, lets the
// view take it in and scrolls to the end.
void AppendRecordToView(ChatForm& self, const MessageRecord& record);
// True when conversation `index` is selected in List1 and shows its chat tab.
bool ChatPageOnScreen(ChatForm& self, int index);

// Test seams; an empty function restores the default.
// Plays the sound once the shield flag allows it (default: "WAV_CALL").
void SetMessageSoundPlayer(std::function<void()> player);
// Sends the auto-reply put into Text1 (default: SendTextMessage over the
// chat window).
void SetAutoReplySender(std::function<void(ChatForm&)> sender);

}  // namespace cb
