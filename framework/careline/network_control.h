// NetworkControl: the windowless socket control of a form (the chat window's
// Network1). It offers a TCP client: one connection with a receive thread
// that raises every read as NetEventCode::ClientReceived and its end as
// NetEventCode::ClientClosed, and the one-shot Request on a socket of its
// own; a UDP endpoint with a receive thread (network_udp.cpp); and a TCP
// server whose one thread serves every client with select, driven by thread
// messages (network_server.cpp). Events go to the owner window by WM_NOTIFY
// (net_event.h).
//
// Every network wait is bounded, so no caller (the GUI thread, the close
// export while the host exits) hangs on a silent peer: a connect gives up
// after kNetConnectTimeoutMs, a send after kNetSendTimeoutMs, a Request's
// read after kNetReceiveTimeoutMs without data. The connection's own receive
// thread waits without limit: the chat server may be quiet between
// keep-alives.
//
// Socket ownership: only a connection's receive thread closes its socket.
// Disconnect, a Connect over a live connection and a send that stops short
// shut the socket down, which wakes that thread; the thread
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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/careline/net_event.h"

namespace cb {

inline constexpr std::uint32_t kNetConnectTimeoutMs = 5000;
inline constexpr std::uint32_t kNetSendTimeoutMs = 5000;
inline constexpr std::uint32_t kNetReceiveTimeoutMs = 5000;
// A connection let go of (DrainTo) ends once it is this long without data.
inline constexpr std::uint32_t kNetDrainTailMs = 200;
// The largest read, and so the largest ClientReceived event.
inline constexpr std::size_t kNetReadSize = 4096;
// A Request reply above this is refused: far above the largest compressed
// library the chat server sends, far below what a 32-bit process can hold.
inline constexpr std::size_t kMaxRequestReplyBytes = 32u << 20;

// Thread messages to the server thread (PostThreadMessageW to its id);
// wParam is the client socket.
inline constexpr UINT NetServerSendMessage = 100;   // lParam: heap std::string*, freed by the thread
inline constexpr UINT NetServerCloseMessage = 101;  // lParam: 0
inline constexpr UINT NetServerFindMessage = 102;   // lParam: heap request, answered and freed by the thread

// The largest UDP datagram SendUdpData sends and the largest one received.
inline constexpr std::size_t kNetDatagramSize = 4096;
// The send chunk used while the control's is below 1 (with 0 nothing would
// ever leave a send buffer).
inline constexpr std::int32_t kNetDefaultSendChunk = 4096;
// The idle timeout used while the control's is below 1.
inline constexpr std::uint32_t kNetDefaultIdleMs = 7200000;
// The longest FindClient waits for the server thread's answer (it cannot
// come while the caller is inside a handler of that thread's event).
inline constexpr std::uint32_t kNetFindTimeoutMs = 5000;

// The UDP socket field, under a lock its writers share with the receive
// thread. `generation` counts starts, so a thread of an earlier start never
// takes a later socket for its own, even one with the same handle.
struct UdpLink {
  std::mutex lock;
  std::atomic<UINT_PTR> socket{0};
  std::uint32_t generation = 0;
};

// What the server thread shares with the control (the control may go first).
struct ServerLink {
  std::atomic<UINT_PTR> socket{0};  // the listening socket; cleared to stop the thread
  std::atomic<DWORD> thread_id{0};  // of the running server thread
  std::atomic<std::int32_t> client_count{0};
  std::atomic<std::int32_t> send_chunk{0};  // read at every send
};

// A connection its owner let go of while bytes that reached this end were
// still unread (DrainTo): the receive thread hands them to `sink`.
struct ClientDrain {
  UINT_PTR socket = 0;
  std::uint64_t until = 0;  // what had arrived: read whatever comes
  std::uint32_t since = 0;  // GetTickCount of the let-go
  std::function<void(std::string_view read)> sink;
  std::function<void()> done;  // once, on the receive thread, when the reading ends
};

// The client socket field and the lock its writers share with the receive
// thread, which holds it for as long as it runs (the control may go first).
struct ClientLink {
  std::mutex lock;
  std::vector<std::shared_ptr<ClientDrain>> drains;  // under `lock`, one per connection let go
  std::atomic<UINT_PTR> socket{0};
  std::atomic<std::uint64_t> received{0};  // bytes read from the connections
  std::atomic<std::uint64_t> handled{0};   // of those, bytes whose reads the owner has handled
};

class NetworkControl {
 public:
  // Starts Winsock 2.2 (never cleaned up).
  NetworkControl();
  // Leaves open sockets and running threads alone (they keep what they share).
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
  UINT_PTR GetUdpSocket() const { return udp_->socket.load(); }
  std::uint16_t GetServerPort() const { return server_port_; }
  void SetServerPort(std::uint16_t port) { server_port_ = port; }
  std::int32_t GetIdleTimeout() const { return idle_timeout_; }
  void SetIdleTimeout(std::int32_t ms) { idle_timeout_ = ms; }
  std::int32_t GetMaxConnectionsPerAddress() const { return max_per_address_; }
  void SetMaxConnectionsPerAddress(std::int32_t count) { max_per_address_ = count; }
  std::int32_t GetSendChunkSize() const { return server_->send_chunk.load(); }
  void SetSendChunkSize(std::int32_t bytes) { server_->send_chunk.store(bytes); }
  UINT_PTR GetServerSocket() const { return server_->socket.load(); }
  // The connection's socket; 0 when not connected.
  UINT_PTR GetClientSocket() const { return link_->socket.load(); }

  // Connects to `host` (a name, dotted address or URL) at `port` and starts
  // the connection's receive thread; a live connection is shut down first.
  // The socket, or 0 after a NetEventCode::ClientError with the Winsock code
  // (WSAEADDRNOTAVAIL for a host that does not resolve, WSAETIMEDOUT when
  // the connect times out).
  UINT_PTR Connect(std::string_view host, std::uint16_t port);

  // Sends all of `data` on the connection; the bytes sent (also after an
  // error), or -1 without a connection (no event). A send that stops short
  // (a reset, a time-out, any failure) ends the connection: a failure other
  // than a reset first raises NetEventCode::ClientError with the code; then
  // NetEventCode::ClientClosed is raised while the field still holds the
  // socket, so the owner takes it for the end of its connection, and the
  // connection is ended as Disconnect does (the receive thread's own end
  // that follows names a socket that is no longer the connection).
  int Send(std::string_view data);

  // Bytes read from the connections, and of those the bytes whose reads the
  // owner has handled (returned from); and bytes that reached this end of
  // the connection and wait to be read (0 without one). An owner that
  // closes handles all these first: the peer counts them as delivered.
  std::uint64_t ReceivedBytes() const { return link_->received.load(); }
  std::uint64_t HandledBytes() const { return link_->handled.load(); }
  std::uint64_t WaitingBytes() const;

  // Shuts the connection down and clears the field; its receive thread then
  // raises NetEventCode::ClientClosed and closes the socket. The old socket,
  // or -1 without a connection.
  INT_PTR Disconnect();

  // Lets the connection go without losing what reached this end: the field
  // is cleared at once (no more events reach the owner), and the receive
  // thread hands every read that the owner has not taken (NetEvent::taken)
  // and every byte that waits to be read to `sink`, on its own thread: the
  // bytes that had arrived by this call, then whatever follows within
  // kNetDrainTailMs of the last read (the rest of what the peer had sent),
  // for at most kNetReceiveTimeoutMs, until the peer closes. Then it calls
  // `done`, shuts the socket down and closes it. False without a connection
  // (nothing is called).
  bool DrainTo(std::function<void(std::string_view read)> sink, std::function<void()> done);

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

  // UDP (network_udp.cpp). Events carry socket 0, the sender's address and
  // port, and the datagram or the piece being sent.

  // The open UDP socket when started; otherwise opens one bound to every
  // interface at the UDP port and starts its receive thread, which raises
  // each datagram as NetEventCode::UdpReceived and each failed receive as
  // NetEventCode::UdpError (retried after 100 ms). 0 after a
  // NetEventCode::UdpError with the Winsock code.
  UINT_PTR StartUdp();
  // Closes the UDP socket and clears the field; the receive thread ends
  // within a poll and raises nothing more. The old socket, 0 when stopped.
  UINT_PTR StopUdp();
  // Sends `data` to host:port as datagrams of kNetDatagramSize bytes (the
  // last holds the rest; empty data is one empty datagram), on the UDP
  // socket when started, else on a socket of its own. -1 when the last send
  // succeeded; 0 after a NetEventCode::UdpError (a host that does not
  // resolve gives WSAEADDRNOTAVAIL and is never tried as 0.0.0.0).
  int SendUdpData(std::string_view host, std::uint16_t port, std::string_view data);
  bool SendUdp(std::string_view host, std::uint16_t port, std::string_view data);
  // SendUdpData on a detached thread of its own, with copies of the texts.
  void SendUdpAsync(std::string_view host, std::uint16_t port, std::string_view data);

  // TCP server (network_server.cpp). Events carry the client's table entry:
  // socket, peer address, acceptance and last-receive tick, data; the owner
  // may set its wanted_length during NetEventCode::ServerReceived.

  // The listening socket when listening; otherwise listens on every
  // interface at the server port and starts the server thread, returning
  // once the thread takes messages. 0 after a NetEventCode::ServerError.
  UINT_PTR Listen();
  // Clears the listening socket field; the server thread closes every socket
  // at its next pass (no events) and ends. The old socket, 0 when not listening.
  UINT_PTR StopListening();
  // Queues `data` for a client; it is sent in chunks of the send chunk, at
  // least 100 ms after the previous data for that client went. False when
  // the server is not running or the post failed.
  bool SendToClient(UINT_PTR client, std::string_view data);
  // Asks the server to close a client once its queued data is sent
  // (NetEventCode::ServerClosed value 2). False when the server is not running.
  bool CloseClient(UINT_PTR client);
  // The client's place in the table (1 is the first accepted still
  // connected); 0 when the socket is not a client, the server is not
  // running, it stops before answering or kNetFindTimeoutMs pass. Handles
  // events sent to this thread's windows while it waits.
  int FindClient(UINT_PTR client);
  // The number of connected clients; 0 when not listening.
  std::int32_t GetClientCount() const;

 private:
  NetEvent NewEvent() const;

  HWND owner_ = nullptr;
  int id_ = 0;
  NetEventCallback callback_ = nullptr;
  std::uint16_t udp_port_ = 0;
  std::uint16_t server_port_ = 0;
  std::int32_t idle_timeout_ = 0;
  std::int32_t max_per_address_ = 0;
  std::shared_ptr<ClientLink> link_ = std::make_shared<ClientLink>();
  std::shared_ptr<UdpLink> udp_ = std::make_shared<UdpLink>();
  std::shared_ptr<ServerLink> server_ = std::make_shared<ServerLink>();
};

}  // namespace cb
