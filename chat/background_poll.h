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

// The library's folder + "Careline.dll.up".
std::wstring UpdateFilePath();

// Writes `image` as the update file through a temporary name and a rename,
// so the loader never finds a partly written one. True when it is in place.
bool WriteUpdateFile(const std::string& image);

// The login refusal "<gx>", on the chat window's GUI thread: unless an
// update is already pending, asks the server in use for it and writes it
// when it arrives whole; then tells the user to restart the host, in a
// warning box over `chat_window`. The caller closes the window.
void OnComponentOutdated(HWND chat_window);

// Test seam: how the poll thread waits one step of its schedule (Sleep by
// default); returning false ends the thread. An empty function restores it.
void SetBackgroundPollSleep(std::function<bool(std::uint32_t ms)> sleep);

}  // namespace cb
