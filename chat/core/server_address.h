// Where the chat client connects: the stored chat server addresses, the port
// of the framed protocol and the HTTP poll, and the one override a test or an
// operator can give through the environment ("CARELINE_SERVER", read by
// InitServiceResources). Window-free; nothing throws.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

inline constexpr std::uint16_t kChatServerPort = 1818;
inline constexpr wchar_t kChatServerVariable[] = L"CARELINE_SERVER";

// The three chat server addresses as Careline stores them (scrambled,
// UnscrambleText). Slots 1 and 2 are the ones the client connects to. They
// lie under the reserved ".invalid" domain, so they never resolve.
const std::array<std::string_view, 3>& StoredChatServerTexts();

struct ServerOverride {
  std::string host;
  std::uint16_t port = 0;
};

// Reads "host:port": a host without ':' or blanks and a decimal port from 1
// to 65535. Anything else gives nullopt and the stored addresses stay.
std::optional<ServerOverride> ParseServerOverride(std::string_view value);

}  // namespace cb
