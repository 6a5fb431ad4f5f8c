// The background poll thread over the chat client's state, its own network
// control, HTTP and files (the schedule and the rules are
// chat/core/background_poll_loop.h), and the component update: the file
// "Careline.dll.up" next to the library, which the host's loader swaps in
// at its next start.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace cb {

// Starts BackgroundPollThread as a detached thread.
void StartBackgroundPoll();

// The thread's body; returns when the thread ends (no data folder, an update
// pending or just written). Never throws.
void BackgroundPollThread();

// Test seam: how the poll thread waits one step of its schedule (Sleep by
// default); returning false ends the thread. An empty function restores it.
void SetBackgroundPollSleep(std::function<bool(std::uint32_t ms)> sleep);

}  // namespace cb
