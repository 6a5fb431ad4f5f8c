// winsock2 before windows.h, which would otherwise bring in the old winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "common/win/server_request.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

#include "common/core/caught_trace.h"
#include "common/core/code_page.h"
#include "common/core/date_text.h"
#include "common/core/locked.h"
#include "common/core/protocol_frame.h"
#include "common/core/scrambled_text.h"
#include "common/core/server_request_rules.h"
#include "common/win/message_pump.h"
#include "common/win/window_ops.h"

namespace cb {

namespace {

// --- ServerTable -----------------------------------------------------------

Locked<std::array<std::string, 3>> table_override;

std::array<std::string, 3> StoredServerTable() {
  const std::array<std::string, 3> override = table_override.Get();
  if (!override[0].empty() || !override[1].empty() || !override[2].empty()) return override;
  const auto& stored = StoredServerTexts();
  return {std::string(stored[0]), std::string(stored[1]), std::string(stored[2])};
}

// --- Winsock ---------------------------------------------------------------

bool StartWinsock() {
  // Once per process; never cleaned up (worker threads may outlive callers).
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

class Socket {
 public:
  Socket() : handle_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {}
  ~Socket() {
    if (handle_ != INVALID_SOCKET) closesocket(handle_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_SOCKET; }

 private:
  SOCKET handle_;
};

// A connect that gives up after `timeout_ms`, so an unreachable server does
// not hold the worker for the system's own (much longer) connect time-out.
bool ConnectWithTimeout(SOCKET s, const sockaddr_in& address, std::uint32_t timeout_ms) {
  u_long non_blocking = 1;
  ioctlsocket(s, FIONBIO, &non_blocking);
  int result = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (result == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval limit{static_cast<long>(timeout_ms / 1000), static_cast<long>((timeout_ms % 1000) * 1000)};
    if (select(0, nullptr, &writable, &failed, &limit) != 1 || !FD_ISSET(s, &writable)) return false;
  }
  u_long blocking = 0;
  ioctlsocket(s, FIONBIO, &blocking);
  return true;
}

// Waits until `s` can be read, in slices short enough to notice the caller
// giving up. False at the deadline, on an error or once `cancelled` is set.
bool WaitReadable(SOCKET s, ULONGLONG deadline, const std::atomic<bool>* cancelled) {
  constexpr ULONGLONG kSliceMs = 100;
  for (;;) {
    if (cancelled && cancelled->load()) return false;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const ULONGLONG slice = std::min(deadline - now, kSliceMs);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval limit{0, static_cast<long>(slice * 1000)};
    const int ready = select(0, &readable, nullptr, nullptr, &limit);
    if (ready == SOCKET_ERROR) return false;
    if (ready == 1) return true;
  }
}

// --- The request record ----------------------------------------------------

// Shared by the caller and the worker; whoever finishes last frees it. The
// caller withdraws the slot under the lock before it returns, so a late
// worker never writes into a reply the caller no longer holds.
struct RequestRecord {
  std::string request;
  std::uint32_t timeout_ms = kWindowlessWaitMs;
  std::mutex lock;
  bool has_slot = true;
  std::string reply;
  std::atomic<bool> done{false};
  std::atomic<bool> abandoned{false};  // the caller stopped waiting
};

void ServerRequestThread(std::shared_ptr<RequestRecord> record) {
  try {
    const std::array<std::string, 3> table = StoredServerTable();
    const RequestTarget target = ApplyPortRule(record->request);
    std::string reply;
    ExchangeLimits limits;
    limits.timeout_ms = record->timeout_ms;
    limits.cancelled = &record->abandoned;
    for (const std::string& stored : table) {
      if (record->abandoned) break;
      reply = ServerExchange(UnscrambleText(stored), target.port, target.payload, limits);
      if (!reply.empty()) break;
    }
    std::lock_guard<std::mutex> hold(record->lock);
    if (record->has_slot) record->reply = std::move(reply);
  } catch (...) {
    TraceCaught("ServerRequestThread");
    // Nothing escapes a thread entry; the caller sees no reply.
  }
  record->done = true;
}

// --- Waiting ---------------------------------------------------------------

Locked<NetWaitHooks> hooks;

NetWaitHooks CurrentHooks() { return hooks.Get(); }

std::uint32_t Now(const NetWaitHooks& h) { return h.tick_count ? h.tick_count() : GetTickCount(); }

void Wait(const NetWaitHooks& h, int milliseconds) {
  if (h.wait) {
    h.wait(milliseconds);
  } else {
    SleepPumping(milliseconds);
  }
}

}  // namespace

std::uint32_t ResolveHost(std::string_view address) {
  const std::string host = HostOfAddress(address);
  if (host.empty() || !StartWinsock()) return 0;
  const unsigned long dotted = inet_addr(host.c_str());
  if (dotted != INADDR_NONE) return dotted;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
  const std::uint32_t result = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return result;
}

std::string ServerExchange(std::string_view host, std::uint16_t port, std::string_view data,
                           const ExchangeLimits& limits) {
  if (!StartWinsock()) return {};
  Socket s;
  if (!s.valid()) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = ResolveHost(host);
  if (address.sin_addr.s_addr == 0) return {};
  // One deadline for the whole exchange: per-receive time-outs alone let a
  // server that trickles a byte at a time hold the worker for ever.
  const ULONGLONG deadline = GetTickCount64() + limits.timeout_ms;
  if (!ConnectWithTimeout(s.get(), address, limits.timeout_ms)) return {};

  const DWORD timeout = limits.timeout_ms;
  setsockopt(s.get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);

  if (data.empty()) data = " ";
  while (!data.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(data.size(), 1u << 20));
    const int sent = send(s.get(), data.data(), chunk, 0);
    if (sent == SOCKET_ERROR) return {};
    if (sent == 0) break;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }

  std::string reply;
  char buffer[4096];
  struct ShutDownWhenCancelled {
    SOCKET s;
    const std::atomic<bool>* cancelled;
    ~ShutDownWhenCancelled() {
      if (cancelled && cancelled->load()) shutdown(s, SD_BOTH);
    }
  } shutDown{s.get(), limits.cancelled};
  for (;;) {
    if (!WaitReadable(s.get(), deadline, limits.cancelled)) break;  // keep what arrived
    const int received = recv(s.get(), buffer, sizeof buffer, 0);
    if (received <= 0) break;  // closed, error or time-out: keep what arrived
    if (reply.size() + static_cast<std::size_t>(received) > limits.max_reply) return {};
    reply.append(buffer, static_cast<std::size_t>(received));
  }
  return reply;
}

std::string NetCallWithWait(HWND owner, std::string_view request, const WaitPanelStarter& start_panel) {
  const bool fire_and_forget = owner == kFireAndForget;
  const bool with_window = !fire_and_forget && owner != nullptr;
  auto record = std::make_shared<RequestRecord>();
  try {
    record->request.assign(request);
    record->has_slot = !fire_and_forget;
    // The worker's socket time-outs are never shorter than this caller's wait.
    record->timeout_ms = with_window ? static_cast<std::uint32_t>(kWindowWaitTenths * 100) : kWindowlessWaitMs;
    std::thread(ServerRequestThread, record).detach();
  } catch (...) {
    TraceCaught("NetCallWithWait");
    return {};  // no thread
  }
  if (fire_and_forget) return {};

  const NetWaitHooks h = CurrentHooks();
  const std::uint32_t start = Now(h);
  WaitFramePainter paint_frame;
  if (with_window && start_panel && IsWindow(owner)) {
    // The owner repaints itself first, so the panel goes over its current look.
    RefreshWindow(owner);
    Wait(h, 8);
    paint_frame = start_panel(owner);
  }
  while (!record->done) {
    Wait(h, 8);
    const std::uint32_t elapsed_ms = Now(h) - start;
    if (!with_window) {
      if (elapsed_ms > kWindowlessWaitMs) break;
      continue;
    }
    const long long tenths = std::llrint(elapsed_ms / 100.0);
    if (tenths > kWindowWaitTenths) break;
    const std::string elapsed = ElapsedText(tenths);
    if (paint_frame) paint_frame(elapsed);
    if (h.frame_painted) h.frame_painted(elapsed);
  }
  paint_frame = nullptr;  // takes the panel away

  // A worker still at work drops its connection instead of holding it open.
  record->abandoned = true;
  std::lock_guard<std::mutex> hold(record->lock);
  record->has_slot = false;
  return std::move(record->reply);
}

std::string FetchTipBoardText(std::int32_t program_id, std::uint16_t port) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const double serial =
      static_cast<double>(DaySerial(now.wYear, now.wMonth, now.wDay)) + TimeSerial(now.wHour, now.wMinute, now.wSecond);
  std::string request = BuildTipBoardRequest(program_id, serial, MakeNonceText());
  if (request.empty()) return {};
  // A request that starts with the magic goes to 5252; any other port leads it.
  if (port != kDefaultServerPort) request.insert(0, std::to_string(port));
  std::string text;
  ReadTipBoardReply(NetCallWithWait(nullptr, request), text);
  return text;
}

void SetServerTableForTesting(const std::array<std::string, 3>& stored) { table_override.Set(stored); }

void SetNetWaitHooksForTesting(NetWaitHooks replacement) { hooks.Set(std::move(replacement)); }

}  // namespace cb
