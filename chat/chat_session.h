// The chat client's tables and the clocks its rules read. The tables are
// module-wide and outlive the chat window: filled by an accepted login,
// changed by the message handlers, read by the lists and the view. They
// belong to the GUI thread; the only thing the background poll thread reads
// of them is the private channel's shield flag, kept in an atomic copy in
// ChatState (chat/chat_state.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "chat/core/conversations.h"
#include "chat/core/users.h"

namespace cb {

struct ChatSession {
  cb::Conversations Conversations;  // GUI thread only
  cb::Users Users;                  // GUI thread only
  // The tick of the last keyboard or mouse input anywhere on the desktop.
  std::atomic<std::uint32_t> LastInputTick{0};
};

extern ChatSession Chat;

// The tick count in milliseconds (GetTickCount), or the test's.
std::uint32_t ChatTickCount();
// The local time now as a date serial, or the test's.
double ChatNow();

// Test seams: an empty function restores the real clock.
void SetChatTickSource(std::function<std::uint32_t()> source);
void SetChatClockSource(std::function<double()> source);

}  // namespace cb
