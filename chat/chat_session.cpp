/*
 * Reads the time from a source a test can install, and from the Windows clock while none is set.
 */
#include "chat/chat_session.h"

#include <windows.h>
#include <oleauto.h>

#include <utility>

#include "chat/message_store_files.h"

namespace cb {

ChatSession Chat{ChatMessageStoreFile()};

namespace {

std::function<std::uint32_t()> TickSource;
std::function<double()> ClockSource;

}  // namespace

std::uint32_t ChatTickCount() { return TickSource ? TickSource() : static_cast<std::uint32_t>(GetTickCount()); }

double ChatNow() { return ClockSource ? ClockSource() : LocalNowSerial(); }

double LocalNowSerial() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  double serial = 0;
  // A date serial counts days with the time as the fraction: 1.5 is noon on 31 December 1899.
  SystemTimeToVariantTime(&now, &serial);
  return serial;
}

void SetChatTickSource(std::function<std::uint32_t()> source) { TickSource = std::move(source); }

void SetChatClockSource(std::function<double()> source) { ClockSource = std::move(source); }

}  // namespace cb
