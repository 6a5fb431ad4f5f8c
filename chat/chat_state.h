// The chat client's process-wide state, shared by the GUI thread and the
// background poll thread. Each text has a lock of its own and is replaced
// whole, so a reader on the other thread sees the old text or the new one,
// never a half-written one. Numbers and flags are atomic.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace cb {

template <class Text>
class LockedText {
 public:
  Text Get() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return text_;
  }
  void Set(Text text) {
    std::lock_guard<std::mutex> hold(mutex_);
    text_ = std::move(text);
  }
  bool Empty() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return text_.empty();
  }

 private:
  mutable std::mutex mutex_;
  Text text_;
};

struct ChatClientState {
  LockedText<std::string> CurrentServer;  // address in use; "" while none is known
  LockedText<std::wstring> DataFolder;    // ends in "\"
  LockedText<std::string> UserName;       // UTF-8, or the guest name
  LockedText<std::string> PasswordHash;   // 32 lower-case hex digits; "" for a guest
  std::atomic<bool> NoReconnect{false};
  std::atomic<std::int32_t> ProgramId{0};
  std::atomic<HWND> HostWindow{nullptr};
  std::atomic<std::uint32_t> HostMessage{0};
  std::atomic<std::uint32_t> NewMessageCount{0};
  std::atomic<bool> BackgroundDisable{false};
  // Stored (scrambled) server addresses; slots 1 and 2 are connected to.
  std::array<LockedText<std::string>, 3> ServerTable;
  // The port of the framed protocol and of the HTTP poll.
  std::atomic<std::uint16_t> ServerPort{1818};
};

extern ChatClientState ChatState;

// Posts the host's notification (HostMessage, unread count in wParam and
// lParam) to HostWindow, when a message number is set and the window exists.
void PostHostNotification(std::uint32_t unread);

}  // namespace cb
