// Internal header of the network control: the socket helpers its TCP client,
// UDP endpoint and TCP server share. Include after <winsock2.h>.
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

namespace cb {

// The 32-bit millisecond counter the event records carry (wraps).
inline std::uint32_t NetTick() { return GetTickCount(); }

// 1 readable (data, end or error to collect), 0 nothing within `ms`, -1 failed.
int WaitReadable(SOCKET s, std::uint32_t ms);

// A network-order IPv4 address as dotted decimal text, bytes in memory order.
std::string DottedAddress(std::uint32_t network_order);

}  // namespace cb
