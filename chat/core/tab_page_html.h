// The pages of the chat window's tabs as the message view gets them, UTF-8:
// the chat page built from a conversation's records, the waiting page of an
// information tab and the page shown when the server has nothing for one.
//
// The conversation's name in the chat page's banner is escaped like every
// other server text (message_html.h); information pages are the server's own
// HTML and are shown as sent. Window-free; nothing here throws.
#pragma once

#include <string>
#include <string_view>

#include "chat/core/conversations.h"
#include "chat/core/message_html.h"

namespace cb {

// The head of every page, up to and including "<body >".
std::string ChatPageHead();

// The banner over the messages: the conversation's name (UTF-8) and the
// mode of conversation 0, the private channel, or of a group.
std::string ChatPageBanner(std::string_view name, bool private_channel);

// Head, banner, the fragment of every record in use from record 0 on, tail.
std::string BuildChatPage(const Conversation& conversation, bool private_channel, const RenderHost& host);

// The waiting page of information tab 1..4; "" for any other tab.
std::string WaitingPage(int tab);

// What an information tab shows when the server sent an empty page for it.
std::string EmptyInformationPage();

}  // namespace cb
