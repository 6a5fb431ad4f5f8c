// What more than one thread of the chat client touches: the chat window's
// GUI thread, the background poll thread and the host's thread calling the
// exports. Every item is a whole value: a text or the account is replaced
// and read under one lock, so a reader sees the old value or the new one,
// never half of each; handles, flags and counts are atomic. Window-free:
// window handles are kept as void* (they are HWNDs).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "chat/core/account.h"
#include "common/core/locked.h"

namespace cb {

struct ChatClientState {
  Locked<std::string> CurrentServer;  // address in use; "" while none is known
  Locked<std::wstring> DataFolder;    // ends in "\"
  Locked<cb::Account> Account;
  std::atomic<bool> NoReconnect{false};
  // The host registered by the exports and the message it is told the
  // unread count with (0: none).
  std::atomic<void*> HostWindow{nullptr};
  std::atomic<std::uint32_t> HostMessage{0};
  // The chat window: set when it is created, null again when it is
  // destroyed. Other threads read this, never the form's own handle.
  std::atomic<void*> ChatWindow{nullptr};
  // Message blocks the poll found since the chat window last opened.
  std::atomic<std::uint32_t> NewMessageCount{0};
  std::atomic<bool> BackgroundDisable{false};
  // Stored (scrambled) server addresses; slots 1 and 2 are connected to.
  std::array<Locked<std::string>, 3> ServerTable;
  // The port of the framed protocol and of the HTTP poll.
  std::atomic<std::uint16_t> ServerPort{1818};
};

}  // namespace cb
