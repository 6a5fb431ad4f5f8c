// The one-shot request to the maker's servers: a worker thread sends a
// finished request (normally a packet frame) to the first server of the
// ServerTable that answers and collects the reply until the server closes
// the connection; the caller waits with its window messages flowing, and
// with a waiting panel over its window when it names one and a panel to show.
//
// Nothing here throws; every failure ends as an empty reply.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/core/server_request_rules.h"

namespace cb {

// The owner value of NetCallWithWait that sends and returns at once.
inline const HWND kFireAndForget = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

// How long a caller waits: without a window, and with one (tenths of a second).
inline constexpr std::uint32_t kWindowlessWaitMs = 60000;
inline constexpr long long kWindowWaitTenths = 18000;
// A reply larger than this is refused: the servers answer a few kilobytes.
inline constexpr std::size_t kMaxReplyBytes = 4u << 20;

// Socket time-outs and reply cap of one exchange. The time-outs are never
// shorter than the caller's wait, so a worker outlives its caller only by
// that long.
struct ExchangeLimits {
  std::uint32_t timeout_ms = kWindowlessWaitMs;  // the whole exchange, connect to close
  std::size_t max_reply = kMaxReplyBytes;
  const std::atomic<bool>* cancelled = nullptr;  // set: stop receiving, shut the socket down
};

// Connects to host:port, sends `data` (" " when empty) and returns everything
// received until the peer closes. "" when the socket, the connection or a
// send fails, and when the reply passes `limits.max_reply`; bytes received
// before a receive error, the deadline (`limits.timeout_ms` after the start,
// however the server trickles) or the cancel flag are returned.
std::string ServerExchange(std::string_view host, std::uint16_t port, std::string_view data,
                           const ExchangeLimits& limits = {});

// The IPv4 address (network byte order) of a host name, dotted address or
// URL (only its host counts: see HostOfAddress); 0 when it does not resolve.
std::uint32_t ResolveHost(std::string_view address);

// Paints one frame of a waiting panel; `elapsed` is the waited time as
// ElapsedText gives it ("0.0s", "1n0.0s").
using WaitFramePainter = std::function<void(const std::string& elapsed)>;
// Puts a waiting panel over `owner` and returns its frame painter. The panel
// goes away when the painter is destroyed (the wait has ended).
using WaitPanelStarter = std::function<WaitFramePainter(HWND owner)>;

// Runs `request` on a detached worker and waits for its reply:
// - kFireAndForget: returns "" at once;
// - 0: waits up to 60000 ms, dispatching messages every 8 ms;
// - a window: the same up to 1800 s, with the panel of `start_panel` (when
//   given) over the window, one frame per 8 ms step.
// "" on time-out or failure. A reply that comes after the caller stopped
// waiting is dropped; the worker frees its own record.
std::string NetCallWithWait(HWND owner, std::string_view request, const WaitPanelStarter& start_panel = {});

// The tip board as the About window fetches it: one "DSLB" request (program
// id and the local time now) without a window, sent to `port` (the servers'
// 5252 by default). The board's text in code page 936, or "" when no server
// answered "//qm//ok" with a text that inflates.
std::string FetchTipBoardText(std::int32_t program_id, std::uint16_t port = kDefaultServerPort);

// Seams for tests. The stored (scrambled) server texts, 127.0.0.1 in tests;
// an empty array puts calcboard's own back at the next request.
void SetServerTableForTesting(const std::array<std::string, 3>& stored);
// The clock (ms since system start) and the pumping wait of NetCallWithWait;
// empty functions restore GetTickCount and the real wait. A frame hook sees
// each painted panel frame's elapsed text.
struct NetWaitHooks {
  std::function<std::uint32_t()> tick_count;
  std::function<void(int milliseconds)> wait;
  std::function<void(const std::string& elapsed_text)> frame_painted;
};
void SetNetWaitHooksForTesting(NetWaitHooks hooks);

}  // namespace cb
