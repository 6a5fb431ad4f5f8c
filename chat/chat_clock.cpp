/*
 * Answers time questions from a replaceable source when one is set, else from the system, calling
 * the source through a local copy.
 */
#include "chat/chat_clock.h"

#include <windows.h>
#include <oleauto.h>

#include <utility>

#include "common/core/locked.h"

namespace cb {
namespace {

Locked<std::function<std::uint32_t()>> TickSource;
Locked<std::function<double()>> ClockSource;

}  // namespace

std::uint32_t ChatTickCount() {
  const std::function<std::uint32_t()> source = TickSource.Get();
  return source ? source() : static_cast<std::uint32_t>(GetTickCount());
}

double ChatNow() {
  const std::function<double()> source = ClockSource.Get();
  return source ? source() : LocalNowSerial();
}

double LocalNowSerial() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  double serial = 0;
  // The serial counts days with the time as its fraction, so 18:00 ends in .75; a failed
  // conversion leaves 0.
  SystemTimeToVariantTime(&now, &serial);
  return serial;
}

void SetChatTickSource(std::function<std::uint32_t()> source) { TickSource.Set(std::move(source)); }

void SetChatClockSource(std::function<double()> source) { ClockSource.Set(std::move(source)); }

}  // namespace cb
