// The update of the chat component: "Careline.dll.up" beside the library,
// asked for when the server says the component is outdated (and by the
// background poll), taken in by the host program at its next start.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace cb {

// The library's folder + "Careline.dll.up".
std::wstring UpdateFilePath();
// True when an update file is waiting.
bool UpdatePending();

// Writes `image` as the update file through a temporary name and a rename,
// so the loader never finds a partly written one. True when it is in place.
bool WriteUpdateFile(const std::string& image);

// The login refusal "<gx>", on the chat window's GUI thread: unless an
// update is already pending, asks the server in use for it and writes it
// when it arrives whole; then tells the user to restart the host, in a
// warning box over `chat_window`. The caller closes the window.
void OnComponentOutdated(HWND chat_window);

// The component's version as the update request gives it.
std::string ComponentVersion();
// The local time now in Unix seconds, as the poll requests give it.
std::int32_t UnixTimeNow();

}  // namespace cb
