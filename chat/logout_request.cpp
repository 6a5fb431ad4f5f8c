#include "chat/logout_request.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

namespace cb {
namespace {

bool WaitReady(SOCKET socket, bool write, DWORD deadline) {
  const DWORD now = GetTickCount();
  const long left = static_cast<long>(deadline - now);
  if (left <= 0) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  fd_set errors = set;
  timeval wait{left / 1000, (left % 1000) * 1000};
  const int ready = select(0, write ? nullptr : &set, write ? &set : nullptr, &errors, &wait);
  return ready > 0 && FD_ISSET(socket, &set);
}

}  // namespace

bool SendAndAwaitClose(const std::string& host, std::uint16_t port, std::string_view frame, int timeout_ms) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(timeout_ms);
  bool sent = false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0 && found) {
    SOCKET socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (socket != INVALID_SOCKET) {
      u_long nonBlocking = 1;
      ioctlsocket(socket, FIONBIO, &nonBlocking);
      connect(socket, found->ai_addr, static_cast<int>(found->ai_addrlen));
      if (WaitReady(socket, true, deadline)) {
        std::size_t offset = 0;
        while (offset < frame.size() && WaitReady(socket, true, deadline)) {
          const int n = send(socket, frame.data() + offset, static_cast<int>(frame.size() - offset), 0);
          if (n <= 0) break;
          offset += static_cast<std::size_t>(n);
        }
        sent = offset == frame.size();
        char drop[4096];
        while (sent && WaitReady(socket, false, deadline)) {
          if (recv(socket, drop, sizeof drop, 0) <= 0) break;
        }
      }
      closesocket(socket);
    }
    freeaddrinfo(found);
  }
  WSACleanup();
  return sent;
}

}  // namespace cb
