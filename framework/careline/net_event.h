// NetEvent: what the network control reports to its owner window. Every
// event is one WM_NOTIFY whose lParam is the record, sent synchronously from
// the thread that observed it (the owner's handler runs on its GUI thread
// while that thread waits). The record starts with a real NMHDR, so the
// owner routes it by idFrom and code like any other notification.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace cb {

enum class NetEventCode : UINT {
  UdpReceived = 11,
  UdpError = 12,  // value: the Winsock error code
  ServerReceived = 21,
  ServerAccepted = 22,
  ServerClosed = 23,    // value: 0 receive or send failure, 1 found by select, 2 idle or asked
  ServerError = 24,     // value: the Winsock error code
  ClientReceived = 25,  // data: the bytes of one read (at most 4096)
  ClientError = 26,     // value: the Winsock error code
  ClientClosed = 27,
};

// Lives only until the owner's handler returns: the owner copies what it keeps.
struct NetEvent {
  NMHDR header{};                    // hwndFrom = owner, idFrom = control id, code = NetEventCode
  UINT_PTR socket = 0;               // the TCP socket concerned; 0 before one is connected
  std::uint32_t activity_tick = 0;   // GetTickCount when the raising operation started
  std::uint32_t last_send_tick = 0;  // GetTickCount of the latest send under this record
  std::string peer_address;          // dotted IPv4 (UDP and server clients)
  std::uint16_t peer_port = 0;
  std::int32_t value = 0;          // the Winsock error code of error events, else 0
  std::string data;                // the bytes of the event
  std::int32_t wanted_length = 0;  // server clients only
  // Set by the owner when it handled a ClientReceived read: one it left
  // while its connection was being drained goes to the drain instead.
  bool taken = false;
};

// The event callback: when set, it receives every event instead of the owner.
using NetEventCallback = void (*)(NetEventCode code, std::int32_t value, NetEvent& record);

// The one delivery routine: to `callback` when set; otherwise, when the
// record's owner is a window, the code and value are stored in the record
// and it is sent as WM_NOTIFY (wParam = idFrom); otherwise it is dropped.
// The owner's answer is ignored.
void RaiseNetEvent(NetEventCallback callback, NetEventCode code, std::int32_t value, NetEvent& record);

}  // namespace cb
