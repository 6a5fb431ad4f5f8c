// Test helper: an owner window for the network control that records every
// event it is sent (the record dies with the handler, so each is copied).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/careline/net_event.h"
#include "framework/careline/network_control.h"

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
  // The watched control's connection while the owner handled the event.
  UINT_PTR connection = 0;
};

// The events seen by every recording owner, in order.
std::vector<SeenEvent>& Seen();
// The control whose connection each recorded event notes (nullptr: none).
void WatchConnection(const NetworkControl* control);
// A new recording owner window; nullptr when it can't be made.
HWND CreateRecordingOwner();
int CountCode(NetEventCode code);
// The data of every event of `code`, joined in order.
std::string JoinedData(NetEventCode code);
// The local port a socket is bound to; 0 when it is not.
std::uint16_t BoundPort(UINT_PTR s);
// A new socket of `type` (SOCK_STREAM, SOCK_DGRAM) bound to 127.0.0.1 at a
// free port.
UINT_PTR BindLoopback(int type);

// `size` bytes of a pattern that repeats only rarely, so lost or reordered
// pieces show.
std::string Pattern(std::size_t size);

// A control (id 121) whose events go to a fresh recording owner; the seen
// events are cleared first. Fixtures stop what they started before this
// TearDown runs.
class RecordedNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND owner_ = nullptr;
  NetworkControl net_;
};

}  // namespace cb::testing
