// winsock2 before windows.h, which would otherwise bring in the old winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "framework/careline/network_control.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <vector>

#include "common/core/caught_trace.h"
#include "common/win/server_request.h"
#include "framework/careline/adapter_list.h"
#include "framework/careline/socket_helpers.h"

namespace cb {

namespace {

constexpr int kMaxSendCall = 1 << 20;

void SetSocketTimeout(SOCKET s, int option, std::uint32_t ms) {
  const DWORD value = ms;
  setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value);
}

// A TCP connection to host:port that gives up after kNetConnectTimeoutMs.
// The connected (blocking) socket, or INVALID_SOCKET with `error` set.
SOCKET OpenConnection(std::string_view host, std::uint16_t port, int& error) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    error = WSAGetLastError();
    return INVALID_SOCKET;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = ResolveHost(host);
  // Windows refuses 0.0.0.0 with this code; other stacks would reach the
  // local host instead, so it is never tried.
  error = address.sin_addr.s_addr == 0 ? WSAEADDRNOTAVAIL : 0;
  if (error == 0) {
    u_long non_blocking = 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
      error = WSAGetLastError();
      if (error == WSAEWOULDBLOCK) {
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval limit{static_cast<long>(kNetConnectTimeoutMs / 1000),
                      static_cast<long>((kNetConnectTimeoutMs % 1000) * 1000)};
        const int ready = select(0, nullptr, &writable, &failed, &limit);
        if (ready == 0) {
          error = WSAETIMEDOUT;
        } else if (ready == SOCKET_ERROR) {
          error = WSAGetLastError();
        } else {
          int code = 0;
          int size = sizeof code;
          getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &size);
          error = FD_ISSET(s, &writable) && code == 0 ? 0 : (code != 0 ? code : WSAECONNREFUSED);
        }
      }
    }
  }
  if (error != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  u_long blocking = 0;
  ioctlsocket(s, FIONBIO, &blocking);
  SetSocketTimeout(s, SO_SNDTIMEO, kNetSendTimeoutMs);
  return s;
}

// Why a send loop stopped.
struct SendOutcome {
  std::size_t sent = 0;
  int error = 0;  // 0 when everything went (or a call sent nothing)
};

SendOutcome SendAll(SOCKET s, std::string_view data, NetEvent& record) {
  SendOutcome outcome;
  while (outcome.sent < data.size()) {
    record.last_send_tick = NetTick();
    const int chunk = static_cast<int>(std::min<std::size_t>(data.size() - outcome.sent, kMaxSendCall));
    const int sent = send(s, data.data() + outcome.sent, chunk, 0);
    if (sent == SOCKET_ERROR) {
      outcome.error = WSAGetLastError();
      break;
    }
    if (sent == 0) break;
    outcome.sent += static_cast<std::size_t>(sent);
  }
  return outcome;
}

// Shuts `s` down when it is still the link's connection; with `clear` also
// ends the connection in the field. Returns whether it was.
bool ShutDownLink(ClientLink& link, UINT_PTR s, bool clear) {
  std::lock_guard<std::mutex> hold(link.lock);
  if (s == 0 || link.socket.load() != s) return false;
  shutdown(static_cast<SOCKET>(s), SD_BOTH);
  if (clear) link.socket.store(0);
  return true;
}

// The drain of socket `s`, when its owner let it go (DrainTo).
std::shared_ptr<ClientDrain> DrainOf(ClientLink& link, SOCKET s) {
  std::lock_guard<std::mutex> hold(link.lock);
  for (const std::shared_ptr<ClientDrain>& drain : link.drains) {
    if (drain->socket == static_cast<UINT_PTR>(s)) return drain;
  }
  return nullptr;
}

// One per connection. Reads until the peer closes, a read fails or the field
// no longer holds this socket (nor a drain of it has bytes left to read);
// then raises the end (a drain's `done` instead), clears the field while it
// is still its own (compare-and-swap under the link's lock) and closes the
// socket, the only place it is closed.
void TcpReceiveThread(std::shared_ptr<ClientLink> link, SOCKET s, NetEvent record, NetEventCallback callback) {
  std::shared_ptr<ClientDrain> drain;
  try {
    std::vector<char> buffer(kNetReadSize);
    DWORD quiet_since = GetTickCount();
    for (;;) {
      drain = DrainOf(*link, s);
      if (!drain && link->socket.load() != static_cast<UINT_PTR>(s)) break;
      // Past what had arrived when the owner let go, a drain still takes
      // what follows at once (the rest of what the peer had sent), for a
      // bounded time.
      const bool tail = drain && link->received.load() >= drain->until;
      if (tail && GetTickCount() - drain->since >= kNetReceiveTimeoutMs) break;
      // Polled, so a stop is seen even where a shutdown does not wake a read.
      const int ready = WaitReadable(s, tail ? kNetDrainTailMs : 250);
      if (ready == 0) {
        if (tail || (drain && GetTickCount() - quiet_since >= kNetReceiveTimeoutMs)) break;
        continue;
      }
      if (ready < 0) break;
      const int received = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
      if (received <= 0) break;
      quiet_since = GetTickCount();
      link->received += static_cast<std::uint64_t>(received);
      const std::string_view read(buffer.data(), static_cast<std::size_t>(received));
      if (drain = DrainOf(*link, s); drain) {
        drain->sink(read);
      } else {
        record.data.assign(read);
        record.taken = false;
        RaiseNetEvent(callback, NetEventCode::ClientReceived, 0, record);
        // Let go of while this read was on its way: it is the drain's.
        if (drain = DrainOf(*link, s); drain && !record.taken) drain->sink(read);
      }
      link->handled += static_cast<std::uint64_t>(received);
    }
    record.data.clear();
    if (drain = DrainOf(*link, s); drain) {
      drain->done();
    } else {
      RaiseNetEvent(callback, NetEventCode::ClientClosed, 0, record);
    }
  } catch (...) {
    TraceCaught("TcpReceiveThread");
    // Nothing escapes a thread entry; the socket is still released below.
  }
  std::lock_guard<std::mutex> hold(link->lock);
  UINT_PTR own = static_cast<UINT_PTR>(s);
  link->socket.compare_exchange_strong(own, 0);
  std::erase_if(link->drains, [s](const auto& drain) { return drain->socket == static_cast<UINT_PTR>(s); });
  shutdown(s, SD_BOTH);
  closesocket(s);
}

}  // namespace

void RaiseNetEvent(NetEventCallback callback, NetEventCode code, std::int32_t value, NetEvent& record) {
  record.header.code = static_cast<UINT>(code);
  record.value = value;
  if (callback != nullptr) {
    callback(code, value, record);
  } else if (record.header.hwndFrom != nullptr && IsWindow(record.header.hwndFrom)) {
    SendMessageW(record.header.hwndFrom, WM_NOTIFY, record.header.idFrom, reinterpret_cast<LPARAM>(&record));
  }
}

NetworkControl::NetworkControl() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
}

NetEvent NetworkControl::NewEvent() const {
  NetEvent record;
  record.header.hwndFrom = owner_;
  record.header.idFrom = static_cast<UINT_PTR>(static_cast<INT_PTR>(id_));
  record.activity_tick = NetTick();
  return record;
}

UINT_PTR NetworkControl::Connect(std::string_view host, std::uint16_t port) {
  try {
    NetEvent record = NewEvent();
    Disconnect();
    int error = 0;
    const SOCKET s = OpenConnection(host, port, error);
    if (s == INVALID_SOCKET) {
      RaiseNetEvent(callback_, NetEventCode::ClientError, error, record);
      return 0;
    }
    record.socket = s;
    {
      std::lock_guard<std::mutex> hold(link_->lock);
      link_->socket.store(s);
    }
    try {
      std::thread(TcpReceiveThread, link_, s, record, callback_).detach();
    } catch (...) {
      TraceCaught("NetworkControl::Connect");
      std::lock_guard<std::mutex> hold(link_->lock);
      link_->socket.store(0);
      closesocket(s);
      return 0;
    }
    return s;
  } catch (...) {
    TraceCaught("NetworkControl::Connect");
    return 0;
  }
}

int NetworkControl::Send(std::string_view data) {
  try {
    NetEvent record = NewEvent();
    SendOutcome outcome;
    {
      // Held through the send, so the receive thread cannot close the socket
      // under it.
      std::lock_guard<std::mutex> hold(link_->lock);
      record.socket = link_->socket.load();
      if (record.socket == 0) return -1;
      outcome = SendAll(static_cast<SOCKET>(record.socket), data, record);
      // Whatever stopped a send short left part of a frame on the stream:
      // the connection is of no more use. The field keeps the socket while
      // the owner hears of the end, so that the end is its connection's.
      if (outcome.sent < data.size()) shutdown(static_cast<SOCKET>(record.socket), SD_BOTH);
    }
    if (outcome.sent == data.size()) return static_cast<int>(std::min<std::size_t>(outcome.sent, 0x7FFFFFFF));
    if (outcome.error != 0 && outcome.error != WSAECONNRESET) {
      RaiseNetEvent(callback_, NetEventCode::ClientError, outcome.error, record);
    }
    RaiseNetEvent(callback_, NetEventCode::ClientClosed, 0, record);
    // Ended here even when the owner let it be: a socket whose send timed
    // out may never wake its receive thread, whose own end then names a
    // socket that is no longer the connection.
    ShutDownLink(*link_, record.socket, true);
    return static_cast<int>(std::min<std::size_t>(outcome.sent, 0x7FFFFFFF));
  } catch (...) {
    TraceCaught("NetworkControl::Send");
    return -1;
  }
}

std::uint64_t NetworkControl::WaitingBytes() const {
  std::lock_guard<std::mutex> hold(link_->lock);
  const UINT_PTR s = link_->socket.load();
  u_long waiting = 0;
  if (s == 0 || ioctlsocket(static_cast<SOCKET>(s), FIONREAD, &waiting) != 0) return 0;
  return waiting;
}

bool NetworkControl::DrainTo(std::function<void(std::string_view read)> sink, std::function<void()> done) {
  std::lock_guard<std::mutex> hold(link_->lock);
  const UINT_PTR s = link_->socket.load();
  if (s == 0) return false;
  u_long waiting = 0;
  if (ioctlsocket(static_cast<SOCKET>(s), FIONREAD, &waiting) != 0) waiting = 0;
  auto drain = std::make_shared<ClientDrain>();
  drain->socket = s;
  drain->until = link_->received.load() + waiting;
  drain->since = GetTickCount();
  drain->sink = std::move(sink);
  drain->done = std::move(done);
  link_->drains.push_back(std::move(drain));
  link_->socket.store(0);
  return true;
}

INT_PTR NetworkControl::Disconnect() {
  const UINT_PTR s = link_->socket.load();
  return ShutDownLink(*link_, s, true) ? static_cast<INT_PTR>(s) : -1;
}

std::string NetworkControl::Request(std::string_view host, std::uint16_t port, std::string_view data,
                                    std::size_t max_reply) {
  try {
    NetEvent record = NewEvent();
    int error = 0;
    const SOCKET s = OpenConnection(host, port, error);
    if (s == INVALID_SOCKET) {
      RaiseNetEvent(callback_, NetEventCode::ClientError, error, record);
      return {};
    }
    struct Closer {
      SOCKET s;
      ~Closer() { closesocket(s); }
    } closer{s};
    SetSocketTimeout(s, SO_RCVTIMEO, kNetReceiveTimeoutMs);
    if (data.empty()) data = " ";
    record.socket = s;
    const SendOutcome outcome = SendAll(s, data, record);
    if (outcome.error == WSAECONNRESET) {
      RaiseNetEvent(callback_, NetEventCode::ClientClosed, 0, record);
      return {};
    }
    if (outcome.error != 0) {
      RaiseNetEvent(callback_, NetEventCode::ClientError, outcome.error, record);
      return {};
    }
    std::string reply;
    std::vector<char> buffer(kNetReadSize);
    for (;;) {
      const int received = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
      if (received <= 0) break;  // closed, failed or silent too long: keep what arrived
      if (reply.size() + static_cast<std::size_t>(received) > max_reply) return {};
      record.data.assign(buffer.data(), static_cast<std::size_t>(received));
      reply += record.data;
      RaiseNetEvent(callback_, NetEventCode::ClientReceived, 0, record);
    }
    return reply;
  } catch (...) {
    TraceCaught("NetworkControl::Request");
    return {};
  }
}

std::string NetworkControl::ResolveAddress(std::string_view host) const {
  const std::uint32_t address = ResolveHost(host);
  return address == 0 ? std::string() : DottedAddress(address);
}

std::uint32_t NetworkControl::AddressFromText(std::string_view dotted, bool host_order) const {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = dotted.find('.');
    const std::string_view text = dotted.substr(0, dot);
    long long number = 0;
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    std::from_chars(text.data() + start, text.data() + text.size(), number);
    const std::uint32_t byte = static_cast<std::uint32_t>(number) & 0xFF;
    address |= host_order ? byte << (8 * (3 - part)) : byte << (8 * part);
    if (dot == std::string_view::npos) break;
    dotted.remove_prefix(dot + 1);
  }
  return address;
}

std::string NetworkControl::GetLocalIP() const {
  std::vector<AdapterEntry> adapters;
  if (!ReadAdapterList(adapters)) return {};
  return LocalIpOfAdapters(adapters);
}

std::string NetworkControl::GetHostName() const {
  char name[256] = {};
  if (gethostname(name, sizeof name) != 0) return {};
  return std::string(name, strnlen(name, sizeof name));
}

}  // namespace cb
