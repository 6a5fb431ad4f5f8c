// NetworkControl: the windowless socket control of a form (the chat window's
// Network1). This part is the TCP client: one connection with a receive
// thread that raises every read as NetEventCode::ClientReceived and its end
// as NetEventCode::ClientClosed, and the one-shot Request on a socket of its
// own. Events go to the owner window by WM_NOTIFY (net_event.h).
//
// Every network wait is bounded, so no caller (the GUI thread, the close
// export while the host exits) hangs on a silent peer: a connect gives up
// after kNetConnectTimeoutMs, a send after kNetSendTimeoutMs, a Request's
// read after kNetReceiveTimeoutMs without data. The connection's own receive
// thread waits without limit: the chat server may be quiet between
// keep-alives.
//
// Socket ownership: only a connection's receive thread closes its socket.
// Disconnect, a Connect over a live connection and a send that finds the
// connection reset shut the socket down, which wakes that thread; the thread
// clears the client socket field only while the field still holds its own
// socket, so it never ends a connection made after it. Field changes and
// shutdowns happen under one lock, so no shutdown reaches a handle the thread
// has already closed (and the system may have handed out again).
//
// Nothing here throws; failures are reported by events and results.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "framework/careline/net_event.h"

namespace cb {

inline constexpr std::uint32_t kNetConnectTimeoutMs = 5000;
inline constexpr std::uint32_t kNetSendTimeoutMs = 5000;
inline constexpr std::uint32_t kNetReceiveTimeoutMs = 5000;
// The largest read, and so the largest ClientReceived event.
inline constexpr std::size_t kNetReadSize = 4096;
// A Request reply above this is refused: far above the largest compressed
// library the chat server sends, far below what a 32-bit process can hold.
inline constexpr std::size_t kMaxRequestReplyBytes = 32u << 20;

// The client socket field and the lock its writers share with the receive
// thread, which holds it for as long as it runs (the control may go first).
struct ClientLink {
  std::mutex lock;
  std::atomic<UINT_PTR> socket{0};
};

class NetworkControl {
 public:
  // Starts Winsock 2.2 (never cleaned up).
  NetworkControl();
  // Leaves an open connection and its thread alone.
  ~NetworkControl() = default;
  NetworkControl(const NetworkControl&) = delete;
  NetworkControl& operator=(const NetworkControl&) = delete;

  HWND GetOwner() const { return owner_; }
  void SetOwner(HWND owner) { owner_ = owner; }
  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  NetEventCallback GetCallback() const { return callback_; }
  void SetCallback(NetEventCallback callback) { callback_ = callback; }
  std::uint16_t GetUdpPort() const { return udp_port_; }
  void SetUdpPort(std::uint16_t port) { udp_port_ = port; }
  UINT_PTR GetUdpSocket() const { return udp_socket_; }
  std::uint16_t GetServerPort() const { return server_port_; }
  void SetServerPort(std::uint16_t port) { server_port_ = port; }
  std::int32_t GetIdleTimeout() const { return idle_timeout_; }
  void SetIdleTimeout(std::int32_t ms) { idle_timeout_ = ms; }
  std::int32_t GetMaxConnectionsPerAddress() const { return max_per_address_; }
  void SetMaxConnectionsPerAddress(std::int32_t count) { max_per_address_ = count; }
  std::int32_t GetSendChunkSize() const { return send_chunk_; }
  void SetSendChunkSize(std::int32_t bytes) { send_chunk_ = bytes; }
  UINT_PTR GetServerSocket() const { return server_socket_; }
  // The connection's socket; 0 when not connected.
  UINT_PTR GetClientSocket() const { return link_->socket.load(); }

  // Connects to `host` (a name, dotted address or URL) at `port` and starts
  // the connection's receive thread; a live connection is shut down first.
  // The socket, or 0 after a NetEventCode::ClientError with the Winsock code
  // (WSAEADDRNOTAVAIL for a host that does not resolve, WSAETIMEDOUT when
  // the connect times out).
  UINT_PTR Connect(std::string_view host, std::uint16_t port);

  // Sends all of `data` on the connection; the bytes sent (also after an
  // error), or -1 without a connection (no event). A reset connection raises
  // NetEventCode::ClientClosed and is shut down; any other failure raises
  // NetEventCode::ClientError with the code, and a timed-out send also shuts
  // the connection down (a socket whose send timed out is unusable).
  int Send(std::string_view data);

  // Shuts the connection down and clears the field; its receive thread then
  // raises NetEventCode::ClientClosed and closes the socket. The old socket,
  // or -1 without a connection.
  INT_PTR Disconnect();

  // One exchange on a socket of its own (the connection is not touched):
  // connects, sends `data` (one blank when empty), raises each read as
  // NetEventCode::ClientReceived and returns everything received until the
  // peer closes, a read fails or kNetReceiveTimeoutMs pass without data. ""
  // after a failed connect or send (NetEventCode::ClientError, or
  // NetEventCode::ClientClosed for a reset), and when the reply passes
  // `max_reply`.
  std::string Request(std::string_view host, std::uint16_t port, std::string_view data,
                      std::size_t max_reply = kMaxRequestReplyBytes);

  // The address of `host` as dotted text; "" when it does not resolve.
  std::string ResolveAddress(std::string_view host) const;
  // Up to four dot-separated parts, each its leading integer cut to a byte;
  // missing parts 0. First part in the lowest byte (network order), or in the
  // highest with `host_order`.
  std::uint32_t AddressFromText(std::string_view dotted, bool host_order) const;
  // The IP address of the first adapter whose first gateway is neither empty
  // nor "0.0.0.0"; "" when the list can't be read or none qualifies.
  std::string GetLocalIP() const;
  // The local host name; "" on failure.
  std::string GetHostName() const;

 private:
  NetEvent NewEvent() const;

  HWND owner_ = nullptr;
  int id_ = 0;
  NetEventCallback callback_ = nullptr;
  std::uint16_t udp_port_ = 0;
  UINT_PTR udp_socket_ = 0;
  std::uint16_t server_port_ = 0;
  UINT_PTR server_socket_ = 0;
  std::int32_t idle_timeout_ = 0;
  std::int32_t max_per_address_ = 0;
  std::int32_t send_chunk_ = 0;
  std::shared_ptr<ClientLink> link_ = std::make_shared<ClientLink>();
};

}  // namespace cb
