// What Careline's three exports do, with the host's texts already copied.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace cb {

// Takes the account (the saved one when `user` is empty), tells the host
// there is nothing unread, and opens or brings forward the chat window: its
// handle, or null.
HWND OpenCareline(HWND parent, std::string user, std::string password, std::int32_t program_id);

// Registers the host (a null host keeps the one before) and the account.
// The background poll thread starts with the first call only.
void BackCareline(HWND host, std::uint32_t message, std::string user, std::string password,
                  std::int32_t program_id);

// Logs out (TUCU) on the server in use, waiting a few seconds at most.
void CloseCareline();

// How long the close export waits for the server at most.
inline constexpr int kLogoutTimeoutMs = 3000;

}  // namespace cb
