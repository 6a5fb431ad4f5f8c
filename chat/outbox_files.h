// The account's outbox file on disk, beside the message store: the own
// messages that may not have arrived and the conversations' inputs, kept
// from one opening of the chat window to the next (chat/core/outbox_file.h).
#pragma once

#include <string>

#include "chat/chat_form.h"
#include "chat/core/chat_session.h"
#include "chat/core/outbox_file.h"

namespace cb {

// DataFolder + "unsent_" + the UTF-8 account name in hexadecimal + ".txt";
// "" while no data folder is known.
std::wstring OutboxFilePath(const std::string& account);

// The outbox seam over those files: a file larger than the format allows
// reads as unreadable (it is then set aside as "<name>.bad", or
// "<name>.2.bad" and on when that exists), a write goes through a temporary
// file and a rename, "" removes the file.
OutboxFile ChatOutboxFile();

// The chat window closes: what is on its way and every input go to the
// account's file; when they cannot, or when some are not kept, a box says so.
void KeepOutgoingAtClose(ChatForm& self, ChatSession& session);

}  // namespace cb
