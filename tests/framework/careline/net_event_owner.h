// Test helper: an owner window for the network control that records every
// event it is sent (the record dies with the handler, so each is copied).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/careline/net_event.h"

namespace cb::testing {

struct SeenEvent {
  HWND from = nullptr;
  UINT_PTR id_from = 0;
  WPARAM wparam = 0;
  UINT code = 0;
  UINT_PTR socket = 0;
  std::int32_t value = 0;
  std::string data;
  std::string peer_address;
  std::uint16_t peer_port = 0;
};

// The events seen by every recording owner, in order.
std::vector<SeenEvent>& Seen();
// A new recording owner window; nullptr when it can't be made.
HWND CreateRecordingOwner();
int CountCode(NetEventCode code);
// The data of every event of `code`, joined in order.
std::string JoinedData(NetEventCode code);
// `size` bytes of a pattern that repeats only rarely, so lost or reordered
// pieces show.
std::string Pattern(std::size_t size);

}  // namespace cb::testing
