// The chat client's one session (chat/core/chat_session.h) and the clocks
// the window side gives it. The session outlives the chat window: its
// tables are filled by an accepted login, changed by the message handlers,
// read by the lists and the view. They belong to the GUI thread; the only
// thing the background poll thread reads of them is the private channel's
// shield flag, kept in an atomic copy.
#pragma once

#include <cstdint>
#include <functional>

#include "chat/core/chat_session.h"

namespace cb {

extern ChatSession Chat;

// The tick count in milliseconds (GetTickCount), or the test's.
std::uint32_t ChatTickCount();
// The local time now as a date serial, or the test's.
double ChatNow();
// The local time now as a date serial, always the real clock.
double LocalNowSerial();

// Test seams: an empty function restores the real clock.
void SetChatTickSource(std::function<std::uint32_t()> source);
void SetChatClockSource(std::function<double()> source);

}  // namespace cb
