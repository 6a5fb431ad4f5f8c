// The network control's UDP endpoint: StartUdp, StopUdp, its receive thread
// and the datagram sender.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "framework/careline/network_control.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "common/core/caught_trace.h"
#include "common/win/server_request.h"
#include "framework/careline/socket_helpers.h"

namespace cb {

namespace {

// How often the receive thread looks at the field while no datagram comes.
constexpr std::uint32_t kUdpPollMs = 250;
constexpr DWORD kUdpRetryMs = 100;

// One per start. Polls so that it never sits in a receive on a socket that
// StopUdp has closed; the receive itself runs under the link's lock, so it
// never reaches a closed handle the system may have handed out again. Events
// are raised outside the lock: a handler may call StopUdp.
void UdpReceiveThread(std::shared_ptr<UdpLink> link, SOCKET s, std::uint32_t generation, NetEvent record,
                      NetEventCallback callback) {
  try {
    std::vector<char> buffer(kNetDatagramSize);
    for (;;) {
      const int ready = WaitReadable(s, kUdpPollMs);
      int error = ready < 0 ? WSAGetLastError() : 0;
      int received = 0;
      sockaddr_in from{};
      {
        std::lock_guard<std::mutex> hold(link->lock);
        if (link->generation != generation || link->socket.load() == 0) break;
        if (ready == 0) continue;
        if (ready > 0) {
          int size = sizeof from;
          received =
              recvfrom(s, buffer.data(), static_cast<int>(buffer.size()), 0, reinterpret_cast<sockaddr*>(&from), &size);
          if (received == SOCKET_ERROR) error = WSAGetLastError();
        }
      }
      if (error != 0) {
        record.data.clear();
        RaiseNetEvent(callback, NetEventCode::UdpError, error, record);
        Sleep(kUdpRetryMs);
        continue;
      }
      record.data.assign(buffer.data(), static_cast<std::size_t>(received));
      record.peer_port = ntohs(from.sin_port);
      record.peer_address = DottedAddress(from.sin_addr.s_addr);
      RaiseNetEvent(callback, NetEventCode::UdpReceived, 0, record);
    }
  } catch (...) {
    TraceCaught("UdpReceiveThread");
    // Nothing escapes a thread entry; StopUdp closed the socket.
  }
}

// Sends the pieces on `s`, to `to` when given (sendto) or on its connection.
// The Winsock code of the failed send, 0 when the last one went.
int SendPieces(SOCKET s, const sockaddr_in* to, std::string_view data, NetEvent& record) {
  std::size_t offset = 0;
  do {
    const std::string_view piece = data.substr(offset, kNetDatagramSize);
    record.data.assign(piece);
    record.last_send_tick = NetTick();
    const int sent = to ? sendto(s, piece.data(), static_cast<int>(piece.size()), 0,
                                 reinterpret_cast<const sockaddr*>(to), sizeof *to)
                        : send(s, piece.data(), static_cast<int>(piece.size()), 0);
    if (sent == SOCKET_ERROR) return WSAGetLastError();
    offset += piece.size();
  } while (offset < data.size());
  return 0;
}

// SendUdpData without the control, so a detached sender never reaches a
// control that has gone.
int SendDatagrams(const std::shared_ptr<UdpLink>& link, NetEvent record, NetEventCallback callback,
                  std::string_view host, std::uint16_t port, std::string_view data) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = ResolveHost(host);
  // 0.0.0.0 would reach the local host on some stacks: an unresolved host is never tried.
  int error = to.sin_addr.s_addr == 0 ? WSAEADDRNOTAVAIL : 0;
  bool sent_on_endpoint = false;
  if (error == 0) {
    std::lock_guard<std::mutex> hold(link->lock);
    if (const UINT_PTR endpoint = link->socket.load(); endpoint != 0) {
      error = SendPieces(static_cast<SOCKET>(endpoint), &to, data, record);
      sent_on_endpoint = true;
    }
  }
  if (error == 0 && !sent_on_endpoint) {
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
      error = WSAGetLastError();
    } else {
      if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
        error = WSAGetLastError();
      } else {
        error = SendPieces(s, nullptr, data, record);
        shutdown(s, SD_SEND);
      }
      closesocket(s);
    }
  }
  if (error != 0) {
    RaiseNetEvent(callback, NetEventCode::UdpError, error, record);
    return 0;
  }
  return -1;
}

}  // namespace

UINT_PTR NetworkControl::StartUdp() {
  try {
    NetEvent record = NewEvent();
    int error = 0;
    {
      std::lock_guard<std::mutex> hold(udp_->lock);
      if (const UINT_PTR open = udp_->socket.load(); open != 0) return open;
      const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
      if (s == INVALID_SOCKET) {
        error = WSAGetLastError();
      } else {
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(udp_port_);
        where.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(s, reinterpret_cast<const sockaddr*>(&where), sizeof where) == SOCKET_ERROR) {
          error = WSAGetLastError();
          closesocket(s);
        } else {
          const std::uint32_t generation = ++udp_->generation;
          try {
            std::thread(UdpReceiveThread, udp_, s, generation, record, callback_).detach();
          } catch (...) {
            TraceCaught("NetworkControl::StartUdp");
            closesocket(s);
            return 0;
          }
          udp_->socket.store(s);
          return s;
        }
      }
    }
    RaiseNetEvent(callback_, NetEventCode::UdpError, error, record);
    return 0;
  } catch (...) {
    TraceCaught("NetworkControl::StartUdp");
    return 0;
  }
}

UINT_PTR NetworkControl::StopUdp() {
  std::lock_guard<std::mutex> hold(udp_->lock);
  const UINT_PTR old = udp_->socket.exchange(0);
  if (old != 0) {
    ++udp_->generation;
    closesocket(static_cast<SOCKET>(old));
  }
  return old;
}

int NetworkControl::SendUdpData(std::string_view host, std::uint16_t port, std::string_view data) {
  try {
    return SendDatagrams(udp_, NewEvent(), callback_, host, port, data);
  } catch (...) {
    TraceCaught("NetworkControl::SendUdpData");
    return 0;
  }
}

bool NetworkControl::SendUdp(std::string_view host, std::uint16_t port, std::string_view data) {
  return SendUdpData(host, port, data) != 0;
}

void NetworkControl::SendUdpAsync(std::string_view host, std::uint16_t port, std::string_view data) {
  try {
    std::thread([link = udp_, record = NewEvent(), callback = callback_, host = std::string(host), port,
                 data = std::string(data)] {
      try {
        SendDatagrams(link, record, callback, host, port, data);
      } catch (...) {
        TraceCaught("SendUdpAsync thread");
      }
    }).detach();
  } catch (...) {
    TraceCaught("NetworkControl::SendUdpAsync");
    // No thread: nothing is sent, as the call promises no result.
  }
}

}  // namespace cb
