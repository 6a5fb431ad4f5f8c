/*
 * Works in two steps: the text is first divided into host and path, then a port is split off
 * whichever host resulted. The host and port are inputs as well as results, so what the caller
 * leaves in them changes the outcome.
 */
#include "framework/careline/core/url_split.h"

#include <cctype>

namespace cb {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    // Only `text` is lowered, so `start` must be in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

// The leading decimal number of `text` when it is a port number, else 0.
std::uint16_t PortOf(std::string_view text) {
  text = TrimBlanks(text);
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Testing after each digit keeps the value at 655359 or less, so a long run of digits can't
    // overflow.
    if (value > 65535) return 0;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void SplitUrl(std::string_view url, std::string& host, std::string& path, std::uint16_t& port) {
  std::string_view text = TrimBlanks(url);
  bool scheme = false;
  for (const std::string_view prefix : {std::string_view("http://"), std::string_view("https://")}) {
    if (StartsWithNoCase(text, prefix)) {
      text.remove_prefix(prefix.size());
      scheme = true;
      break;
    }
  }
  if (scheme || port == 0) port = 80;
  if (scheme || host.empty()) {
    const std::size_t slash = text.find('/');
    host.assign(TrimBlanks(text.substr(0, slash)));
    path.assign(slash == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(slash + 1)));
  } else {
    if (!text.empty() && text.front() == '/') text.remove_prefix(1);
    path.assign(text);
  }
  const std::size_t colon = host.find(':');
  if (colon != std::string::npos) {
    port = PortOf(std::string_view(host).substr(colon + 1));
    host.erase(colon);
  }
}

}  // namespace cb
