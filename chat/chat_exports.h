// What Careline's three exports do, with the host's texts already copied.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "chat/core/shared_state.h"

namespace cb {

// Takes the account (the saved one when `user` is empty), tells the host
// there is nothing unread, and opens or brings forward the chat window: its
// handle, or null.
HWND OpenCareline(HWND parent, std::string user, std::string password, std::int32_t program_id);

// Registers the host (a null host keeps the one before) and the account.
// The background poll thread starts with the first call only.
void BackCareline(HWND host, std::uint32_t message, std::string user, std::string password, std::int32_t program_id);

// Logs out (TUCU) on the server in use. Every wait of the request is
// bounded (NetworkControl), so a server that never closes cannot hold the host.
void CloseCareline();

}  // namespace cb
