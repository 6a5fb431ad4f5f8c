/*
 * Holds the stored server addresses and reads the "host:port" text that can replace them.
 */
#include "chat/core/server_address.h"

#include <charconv>

namespace cb {

const std::array<std::string_view, 3>& StoredChatServerTexts() {
  // ScrambleText("chat0.careline.invalid"), "chat1…", "chat2…" with key '0'.
  static const std::array<std::string_view, 3> texts = {
      "0HfQQM30^Hf5bIFaYKVD^JFifHFaYI0",
      "0HfQQM34^Hf5bIFaYKVD^JFifHFaYI0",
      "0HfQQM38^Hf5bIFaYKVD^JFifHFaYI0",
  };
  return texts;
}

std::optional<ServerOverride> ParseServerOverride(std::string_view value) {
  // Splits at the last colon; a host with another colon in it is refused below, so "a:b:1818"
  // gives nullopt.
  const std::size_t colon = value.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = value.substr(0, colon);
  const std::string_view digits = value.substr(colon + 1);
  if (host.find_first_of(": \t\r\n") != std::string_view::npos) return std::nullopt;
  // Five digits give at most 99999, which fits `port`, so the range test below sees the true
  // value.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  return ServerOverride{std::string(host), static_cast<std::uint16_t>(port)};
}

}  // namespace cb
