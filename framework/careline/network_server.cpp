// The network control's TCP server: Listen, the server thread that serves
// every client with select, and the operations that talk to it by thread
// messages.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "framework/careline/network_control.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <vector>

#include "common/core/caught_trace.h"
#include "framework/careline/socket_helpers.h"

namespace cb {

namespace {

// select's set size: the table is polled in groups of this many entries.
constexpr std::size_t kGroupSize = 64;
// Bounds one group's select. While that select waits nothing else is served, so a posted send,
// close or find can sit in the message queue for this long, and longer with several groups or
// after a long rest.
constexpr long kSelectTimeoutMs = 100;
// Each accept, receive or send adds this; a cycle over all groups then
// sleeps briefly instead of long, so the server polls fast after activity.
constexpr int kBusyStep = 30;
// The rest after a cycle while busy_ is above 0. One read adds 30 to busy_ and each cycle takes 1
// off, so a single read buys 30 cycles with short rests; further activity adds up without a cap.
constexpr DWORD kBusySleepMs = 5;
constexpr DWORD kIdleSleepMs = 300;
// Queued data for a client moves into its send buffer no sooner than this
// after the previous buffer's last send.
constexpr std::uint32_t kSendPacingMs = 100;
// Listen stops waiting for the new thread after this time, but still returns the socket.
constexpr DWORD kStartTimeoutMs = 5000;

// A FindClient question. Shared, so a late answer never writes to a caller
// that has stopped waiting.
struct FindRequest {
  std::atomic<int> index{0};  // 0 = no answer yet, -1 = not a client
  // Manual-reset, so it stays signalled once answered. It is null when creation fails; FindClient
  // tests for that before posting, and the destructor and Answer tolerate it.
  HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~FindRequest() {
    if (answered) CloseHandle(answered);
  }
  // The value is stored before the event is set, so a waiter woken by the event already finds the
  // answer in index.
  void Answer(int value) {
    index.store(value);
    if (answered) SetEvent(answered);
  }
};
using FindRequestPtr = std::shared_ptr<FindRequest>;

// One table entry. A socket of 0 in the record marks an entry already dropped; it keeps its slot
// until EndCycle removes it, so that indexes stay valid while the groups are being served.
struct ServerClient {
  NetEvent record;
  std::string send_buffer;  // empty = nothing to send
  std::size_t send_position = 0;
  bool has_sent = false;
  bool close_requested = false;
};

// A queued send or close. Both kinds share one queue, so a close asked for after some sends takes
// its turn behind them.
struct PendingItem {
  SOCKET socket;
  std::string data;
  bool close = false;
};

// The values Listen hands over by copy. Later changes to the callback, idle timeout or per-address
// limit reach the server at the next start; the send chunk is different, as it is read through
// link at every send.
struct ServerSettings {
  std::shared_ptr<ServerLink> link;
  SOCKET listener = INVALID_SOCKET;
  NetEvent listener_record;
  NetEventCallback callback = nullptr;
  std::uint32_t idle_ms = kNetDefaultIdleMs;
  std::int32_t per_address_limit = 0;
  std::shared_ptr<void> started;  // an event, set once the thread takes messages
};

// Owns the table, the pending queue and the sockets on a single thread, so none of them needs a
// lock; other threads reach it through thread messages and the atomics of ServerLink. Each pass
// takes messages, moves at most one queued item and serves one group. With 130 entries the groups
// start at 0, 64 and 128, and then EndCycle runs.
class ServerThread {
 public:
  explicit ServerThread(ServerSettings settings) : settings_(std::move(settings)) {}

  void Run() {
    MSG msg;
    // Makes the thread's message queue before anyone may post to it.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ServerClient listener;
    listener.record = settings_.listener_record;
    listener.record.socket = settings_.listener;
    table_.push_back(std::move(listener));
    settings_.link->client_count.store(0);
    settings_.link->thread_id.store(GetCurrentThreadId());
    SetEvent(settings_.started.get());
    // The field is compared with this thread's own listener rather than with 0, so the thread also
    // ends when a later Listen has stored another socket. The listener stays open until Stop, so
    // the system can't give its handle value to that new socket meanwhile.
    while (settings_.link->socket.load() == static_cast<UINT_PTR>(settings_.listener)) {
      TakeMessages();
      MovePending();
      ServeGroup();
      group_start_ += kGroupSize;
      if (group_start_ >= table_.size()) EndCycle();
    }
    Stop();
  }

  // Closes every socket without events and answers what is still queued.
  void Stop() {
    for (ServerClient& entry : table_) {
      if (entry.record.socket != 0) closesocket(static_cast<SOCKET>(entry.record.socket));
      entry.record.socket = 0;
    }
    // A Listen after the stop may already run a new thread: leave its fields.
    DWORD own = GetCurrentThreadId();
    if (settings_.link->thread_id.compare_exchange_strong(own, 0)) settings_.link->client_count.store(0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ReleaseMessage(msg, true);
  }

 private:
  std::size_t ClientCount() const { return table_.size() - 1; }

  // Starts at 1 to pass over the listener. Socket 0 is refused first because dropped entries hold
  // 0 until the end of the cycle and would match.
  int FindEntry(UINT_PTR s) const {
    if (s == 0) return -1;
    for (std::size_t i = 1; i < table_.size(); ++i) {
      if (table_[i].record.socket == s) return static_cast<int>(i);
    }
    return -1;
  }

  // Frees a message's payload; when stopping, a find is answered "none".
  static void ReleaseMessage(const MSG& msg, bool stopping) {
    if (msg.message == NetServerSendMessage) {
      delete reinterpret_cast<std::string*>(msg.lParam);
    } else if (msg.message == NetServerFindMessage && msg.lParam != 0) {
      // The message carries a heap-allocated shared pointer, so deleting it gives up the thread's
      // share only; the FindRequest itself lives on while FindClient still holds its own.
      auto* request = reinterpret_cast<FindRequestPtr*>(msg.lParam);
      if (stopping) (*request)->Answer(-1);
      delete request;
    }
  }

  void TakeMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const SOCKET s = static_cast<SOCKET>(msg.wParam);
      if (msg.message == NetServerSendMessage && msg.lParam != 0) {
        // Takes the text out of the heap string without copying it; ReleaseMessage below then
        // deletes the emptied string.
        pending_.push_back({s, std::move(*reinterpret_cast<std::string*>(msg.lParam)), false});
      } else if (msg.message == NetServerCloseMessage && FindEntry(msg.wParam) > 0) {
        pending_.push_back({s, {}, true});
      } else if (msg.message == NetServerFindMessage && msg.lParam != 0) {
        (*reinterpret_cast<FindRequestPtr*>(msg.lParam))->Answer(FindEntry(msg.wParam));
      }
      ReleaseMessage(msg, false);
    }
  }

  bool HasPending(UINT_PTR s) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [s](const PendingItem& item) { return static_cast<UINT_PTR>(item.socket) == s; });
  }

  // Moves at most one queued item into its client's empty send buffer.
  void MovePending() {
    // With no client left nothing queued can be delivered. Dropped entries still count here until
    // EndCycle has removed them.
    if (ClientCount() == 0) {
      pending_.clear();
      return;
    }
    const std::uint32_t now = NetTick();
    bool any_client = false;
    for (auto item = pending_.begin(); item != pending_.end(); ++item) {
      const int index = FindEntry(item->socket);
      // An item whose client is gone is passed over and stays queued until no item belongs to a
      // current client; then the whole queue is cleared.
      if (index < 0) continue;
      any_client = true;
      ServerClient& client = table_[static_cast<std::size_t>(index)];
      if (!client.send_buffer.empty()) continue;
      // The unsigned difference stays right when the tick wraps. After a last send at tick 1000
      // the item still waits at 1100 and moves at 1101. A blocked client's later items meet the
      // same test, so its order is kept while other clients go ahead.
      if (client.has_sent && now - client.record.last_send_tick <= kSendPacingMs) continue;
      if (item->close) {
        client.close_requested = true;
      } else {
        client.send_buffer = std::move(item->data);
        client.send_position = 0;
      }
      // Erasing invalidates the loop's iterator, so the method has to return here.
      pending_.erase(item);
      return;
    }
    if (!any_client) pending_.clear();
  }

  // The record keeps the socket value during the event, so the owner can tell which client ended,
  // and is set to 0 afterwards. The entry itself is not erased, because callers are still walking
  // the table by index.
  void DropClient(ServerClient& client, std::int32_t reason) {
    closesocket(static_cast<SOCKET>(client.record.socket));
    client.send_buffer.clear();
    client.send_position = 0;
    RaiseNetEvent(settings_.callback, NetEventCode::ServerClosed, reason, client.record);
    client.record.socket = 0;
  }

  void ServeGroup() {
    // The end is fixed before anything is accepted, so a client added during this pass is first
    // polled in a later one.
    const std::size_t end = std::min(group_start_ + kGroupSize, table_.size());
    fd_set readable, writable;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    for (std::size_t i = group_start_; i < end; ++i) {
      const SOCKET s = static_cast<SOCKET>(table_[i].record.socket);
      if (s == 0) continue;
      FD_SET(s, &readable);
      // Only a client with something to send waits for room: a writable
      // socket in the set would end every select at once.
      if (i > 0 && !table_[i].send_buffer.empty()) FD_SET(s, &writable);
    }
    // Winsock's select fails when it is given no sockets at all, which happens when every entry of
    // the group has been dropped.
    if (readable.fd_count == 0) return;
    timeval limit{0, kSelectTimeoutMs * 1000};
    const int ready = select(0, &readable, writable.fd_count ? &writable : nullptr, nullptr, &limit);
    if (ready == SOCKET_ERROR) {
      DropRejectedSockets(end);
      return;
    }
    if (ready == 0) return;
    for (std::size_t i = group_start_; i < end; ++i) {
      const SOCKET s = static_cast<SOCKET>(table_[i].record.socket);
      if (s == 0) continue;
      if (FD_ISSET(s, &readable)) {
        if (i == 0) {
          Accept();
        } else {
          Receive(i);
        }
      }
      // The socket is read from the table again because Receive may just have dropped this client.
      if (i > 0 && table_[i].record.socket != 0 && FD_ISSET(s, &writable)) SendSome(i);
    }
  }

  // After a failed select: the client sockets that fail a select of their
  // own are dropped (value 1).
  void DropRejectedSockets(std::size_t end) {
    for (std::size_t i = std::max<std::size_t>(group_start_, 1); i < end; ++i) {
      const SOCKET s = static_cast<SOCKET>(table_[i].record.socket);
      if (s != 0 && WaitReadable(s, 1) < 0) DropClient(table_[i], 1);
    }
  }

  void Accept() {
    sockaddr_in peer{};
    int size = sizeof peer;
    const SOCKET s = accept(settings_.listener, reinterpret_cast<sockaddr*>(&peer), &size);
    if (s == INVALID_SOCKET) return;
    const std::string address = DottedAddress(peer.sin_addr.s_addr);
    // Counts clients from the same address, leaving out the listener and entries already dropped
    // in this cycle.
    const auto same_address = std::count_if(table_.begin() + 1, table_.end(), [&](const ServerClient& c) {
      return c.record.socket != 0 && c.record.peer_address == address;
    });
    if (same_address > settings_.per_address_limit) {
      closesocket(s);
      return;
    }
    // Keeps a recv or send from blocking the one thread that serves everyone; both treat
    // WSAEWOULDBLOCK as "try again later".
    u_long non_blocking = 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
    busy_ += kBusyStep;
    ServerClient client;
    // Starts from the listener's record so that the values Listen prepared carry over; the fields
    // that belong to the peer are then replaced.
    client.record = settings_.listener_record;
    client.record.socket = s;
    client.record.activity_tick = NetTick();
    client.record.peer_address = address;
    client.record.peer_port = ntohs(peer.sin_port);
    client.record.data.clear();
    table_.push_back(std::move(client));
    settings_.link->client_count.store(static_cast<std::int32_t>(ClientCount()));
    RaiseNetEvent(settings_.callback, NetEventCode::ServerAccepted, 0, table_.back().record);
  }

  void Receive(std::size_t i) {
    NetEvent& record = table_[i].record;
    const bool completing = record.wanted_length > 0;
    std::int64_t size = static_cast<std::int64_t>(kNetReadSize);
    if (completing) {
      // Reads just what is missing: with 10 bytes held and 100 wanted, at most 90. If 4900 are
      // missing, or the wanted length is already reached, it asks for a full 4096 instead.
      size = static_cast<std::int64_t>(record.wanted_length) - static_cast<std::int64_t>(record.data.size());
      if (size < 1 || size > static_cast<std::int64_t>(kNetReadSize)) size = kNetReadSize;
    }
    busy_ += kBusyStep;
    const int received = recv(static_cast<SOCKET>(record.socket), buffer_, static_cast<int>(size), 0);
    if (received == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return;
    // 0 is the peer's close: select would report the socket readable forever.
    if (received <= 0) {
      DropClient(table_[i], 0);
      return;
    }
    record.activity_tick = NetTick();
    if (completing) {
      record.data.append(buffer_, static_cast<std::size_t>(received));
    } else {
      record.data.assign(buffer_, static_cast<std::size_t>(received));
    }
    // Reset before the event, so the owner has to set it again in each handler where it wants the
    // next read appended; otherwise that read replaces the data.
    record.wanted_length = 0;
    RaiseNetEvent(settings_.callback, NetEventCode::ServerReceived, 0, record);
  }

  void SendSome(std::size_t i) {
    ServerClient& client = table_[i];
    if (client.send_buffer.empty()) return;
    std::int32_t chunk = settings_.link->send_chunk.load();
    if (chunk < 1) chunk = kNetDefaultSendChunk;
    // A buffer of 10000 bytes with a chunk of 4096 goes out as 4096, 4096 and 1808 if each send
    // takes all it is offered. A shorter send just moves the position less.
    const std::size_t size =
        std::min<std::size_t>(client.send_buffer.size() - client.send_position, static_cast<std::size_t>(chunk));
    client.record.last_send_tick = NetTick();
    client.has_sent = true;
    busy_ += kBusyStep;
    const int sent = send(static_cast<SOCKET>(client.record.socket), client.send_buffer.data() + client.send_position,
                          static_cast<int>(size), 0);
    if (sent == SOCKET_ERROR) {
      // A full socket buffer leaves the data and position untouched, so the same chunk is tried
      // again once select reports room.
      if (WSAGetLastError() != WSAEWOULDBLOCK) DropClient(client, 0);
      return;
    }
    client.send_position += static_cast<std::size_t>(sent);
    if (client.send_position >= client.send_buffer.size()) {
      client.send_buffer.clear();
      client.send_position = 0;
    }
  }

  // After every group: drops idle clients and those asked to close once
  // nothing is left to send for them, removes the dropped, then rests.
  void EndCycle() {
    group_start_ = 0;
    const std::uint32_t now = NetTick();
    for (std::size_t i = 1; i < table_.size(); ++i) {
      ServerClient& client = table_[i];
      const UINT_PTR s = client.record.socket;
      if (s == 0 || !client.send_buffer.empty() || HasPending(s)) continue;
      // The activity tick is set on acceptance and on each read, not on sends, so a client that
      // just receives data still counts as idle.
      if (!client.close_requested && now - client.record.activity_tick <= settings_.idle_ms) continue;
      // Raised before the socket is closed, unlike in DropClient.
      RaiseNetEvent(settings_.callback, NetEventCode::ServerClosed, 2, client.record);
      shutdown(static_cast<SOCKET>(s), SD_SEND);
      closesocket(static_cast<SOCKET>(s));
      client.record.socket = 0;
    }
    table_.erase(
        std::remove_if(table_.begin() + 1, table_.end(), [](const ServerClient& c) { return c.record.socket == 0; }),
        table_.end());
    settings_.link->client_count.store(static_cast<std::int32_t>(ClientCount()));
    if (busy_ > 0) {
      Sleep(kBusySleepMs);
      --busy_;
    } else {
      Sleep(kIdleSleepMs);
    }
  }

  ServerSettings settings_;
  std::vector<ServerClient> table_;  // [0] the listener, then the clients in order of acceptance
  std::deque<PendingItem> pending_;
  std::size_t group_start_ = 0;
  int busy_ = 0;
  char buffer_[kNetReadSize];
};

void TcpServerThread(ServerSettings settings) {
  // Copied before settings is moved away, because the handler below needs both.
  const std::shared_ptr<ServerLink> link = settings.link;
  const SOCKET listener = settings.listener;
  try {
    ServerThread(std::move(settings)).Run();
  } catch (...) {
    TraceCaught("TcpServerThread");
    // Nothing escapes a thread entry: a server that fails stops listening.
    UINT_PTR own = static_cast<UINT_PTR>(listener);
    link->socket.compare_exchange_strong(own, 0);
    closesocket(listener);
    link->thread_id.store(0);
  }
}

}  // namespace

UINT_PTR NetworkControl::Listen() {
  try {
    if (const UINT_PTR open = server_->socket.load(); open != 0) return open;
    NetEvent record = NewEvent();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
      RaiseNetEvent(callback_, NetEventCode::ServerError, WSAGetLastError(), record);
      return 0;
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(server_port_);
    where.sin_addr.s_addr = htonl(INADDR_ANY);
    u_long non_blocking = 1;
    if (bind(s, reinterpret_cast<const sockaddr*>(&where), sizeof where) == SOCKET_ERROR ||
        listen(s, 0x7FFFFFFF) == SOCKET_ERROR || ioctlsocket(s, FIONBIO, &non_blocking) == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      closesocket(s);
      RaiseNetEvent(callback_, NetEventCode::ServerError, error, record);
      return 0;
    }
    ServerSettings settings;
    settings.link = server_;
    settings.listener = s;
    settings.listener_record = record;
    // The listener has no peer, so its record carries the local address instead.
    settings.listener_record.peer_address = GetLocalIP();
    settings.callback = callback_;
    settings.idle_ms = idle_timeout_ < 1 ? kNetDefaultIdleMs : static_cast<std::uint32_t>(idle_timeout_);
    settings.per_address_limit = max_per_address_;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
      closesocket(s);
      return 0;
    }
    settings.started = std::shared_ptr<void>(event, CloseHandle);
    // Shares ownership of the event, so it stays valid for whichever of Listen and the thread uses
    // it last, even after the wait has timed out.
    const std::shared_ptr<void> started = settings.started;
    // Must be stored before the thread starts: Run leaves its loop as soon as the field differs
    // from its listener.
    server_->socket.store(s);
    try {
      std::thread(TcpServerThread, std::move(settings)).detach();
    } catch (...) {
      TraceCaught("NetworkControl::Listen");
      server_->socket.store(0);
      closesocket(s);
      return 0;
    }
    // Until the thread takes messages, posts to it would fail.
    WaitForSingleObject(started.get(), kStartTimeoutMs);
    return s;
  } catch (...) {
    TraceCaught("NetworkControl::Listen");
    return 0;
  }
}

UINT_PTR NetworkControl::StopListening() { return server_->socket.exchange(0); }

bool NetworkControl::SendToClient(UINT_PTR client, std::string_view data) {
  try {
    const DWORD thread = server_->thread_id.load();
    if (thread == 0 || server_->socket.load() == 0) return false;
    // Once posted, the copy belongs to the server thread, which frees it; if the post fails it is
    // still owned here.
    auto* copy = new std::string(data);
    if (!PostThreadMessageW(thread, NetServerSendMessage, client, reinterpret_cast<LPARAM>(copy))) {
      delete copy;
      return false;
    }
    return true;
  } catch (...) {
    TraceCaught("NetworkControl::SendToClient");
    return false;
  }
}

bool NetworkControl::CloseClient(UINT_PTR client) {
  const DWORD thread = server_->thread_id.load();
  if (thread == 0 || server_->socket.load() == 0) return false;
  return PostThreadMessageW(thread, NetServerCloseMessage, client, 0) != FALSE;
}

int NetworkControl::FindClient(UINT_PTR client) {
  try {
    const DWORD thread = server_->thread_id.load();
    if (thread == 0 || server_->socket.load() == 0) return 0;
    const FindRequestPtr request = std::make_shared<FindRequest>();
    if (request->answered == nullptr) return 0;
    auto* posted = new FindRequestPtr(request);
    if (!PostThreadMessageW(thread, NetServerFindMessage, client, reinterpret_cast<LPARAM>(posted))) {
      delete posted;
      return 0;
    }
    const DWORD start = GetTickCount();
    while (request->index.load() == 0) {
      // The server thread may be waiting for this thread to handle one of its events.
      MsgWaitForMultipleObjects(1, &request->answered, FALSE, 5, QS_SENDMESSAGE);
      MSG msg;
      // Looking at the queue makes Windows deliver messages sent from other threads. The flags
      // limit it to those, and posted messages stay in the queue.
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      // A changed thread id means the server has stopped, so there is no point in waiting out the
      // full time.
      if (server_->thread_id.load() != thread || GetTickCount() - start >= kNetFindTimeoutMs) break;
    }
    const int index = request->index.load();
    // Both "no answer yet" (0) and "not a client" (-1) become 0 for the caller.
    return index > 0 ? index : 0;
  } catch (...) {
    TraceCaught("NetworkControl::FindClient");
    return 0;
  }
}

std::int32_t NetworkControl::GetClientCount() const {
  // Tests the socket first, because the stored count can outlast StopListening until the thread
  // has ended. While listening, a dropped client is still counted until the cycle ends.
  return server_->socket.load() == 0 ? 0 : server_->client_count.load();
}

}  // namespace cb
