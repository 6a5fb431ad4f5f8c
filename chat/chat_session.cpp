#include "chat/chat_session.h"

#include <windows.h>

#include <utility>

#include "chat/server_dispatch.h"

namespace cb {

ChatSession Chat;

namespace {

std::function<std::uint32_t()> TickSource;
std::function<double()> ClockSource;

}  // namespace

std::uint32_t ChatTickCount() { return TickSource ? TickSource() : static_cast<std::uint32_t>(GetTickCount()); }

double ChatNow() { return ClockSource ? ClockSource() : LocalNowSerial(); }

void SetChatTickSource(std::function<std::uint32_t()> source) { TickSource = std::move(source); }

void SetChatClockSource(std::function<double()> source) { ClockSource = std::move(source); }

}  // namespace cb
