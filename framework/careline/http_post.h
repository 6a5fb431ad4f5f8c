// One HTTP POST through WinINet, as the chat client's background poll and
// update requests send it. Nothing here throws or shows anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// A reply above this is refused (the same bound as NetworkControl's Request).
inline constexpr std::size_t kMaxHttpReplyBytes = 32u << 20;
// Each connect, send and wait for reply data gives up after this long.
inline constexpr std::uint32_t kHttpTimeoutMs = 5000;

// POSTs `body` (its exact bytes) to `url` (split by SplitUrl; "https://" is
// requested as plain HTTP on port 80) with the agent "Mozilla/4.0
// (compatible; MSIE 6.0; Windows NT 5.0)", the header "Content-Type:
// application/x-www-form-urlencoded", only "*/*" accepted, never from a
// cache; an empty referrer, user name or password is left out. Returns the
// whole reply body whatever the status (an error page included), or "" when
// any step fails, the reply did not end cleanly (a failed read, or fewer
// bytes than its Content-Length) or it passes `max_reply`.
std::string HttpPost(std::string_view url, std::string_view body, std::string_view referrer, std::string_view user_name,
                     std::string_view password, std::size_t max_reply = kMaxHttpReplyBytes);

}  // namespace cb
