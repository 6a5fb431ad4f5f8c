// The clocks the chat's window side gives its session and its frames: the
// tick count and the local time, each replaceable by a test. The seams are
// read by the GUI thread and the background poll thread alike, so each is
// replaced and read whole under its lock.
#pragma once

#include <cstdint>
#include <functional>

namespace cb {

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
