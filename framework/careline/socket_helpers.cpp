/*
 * Waits for socket input with a time limit and formats IPv4 addresses for the network control.
 */
#include <winsock2.h>

#include "framework/careline/socket_helpers.h"

namespace cb {

int WaitReadable(SOCKET s, std::uint32_t ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Splits the wait into seconds and microseconds: 1250 ms gives 1 and 250000.
  timeval limit{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
  const int ready = select(0, &set, nullptr, nullptr, &limit);
  return ready == SOCKET_ERROR ? -1 : ready;
}

std::string DottedAddress(std::uint32_t network_order) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&network_order);
  return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
         std::to_string(bytes[3]);
}

}  // namespace cb
