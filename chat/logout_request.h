// The close export's one-shot request: connect, send the frame, wait until
// the server closes the connection, drop the reply. Bounded in time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// True when the frame was sent. Gives up after `timeout_ms` in all (connect,
// send and the wait for the close together).
bool SendAndAwaitClose(const std::string& host, std::uint16_t port, std::string_view frame, int timeout_ms);

}  // namespace cb
