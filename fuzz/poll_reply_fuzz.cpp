// The background poll's HTTP replies, fed hostile bytes: the reply's head,
// the message blocks it counts and keeps for the store, and a downloaded update's inflation, which
// must give a whole executable image or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chat/core/poll_requests.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const cb::PollReply reply = cb::ClassifyPollReply(bytes);
  switch (reply.kind) {
    case cb::PollReplyKind::kMessages: {
      Check(!reply.rest.empty());
      const int blocks = cb::CountMessageBlocks(reply.rest);
      Check(blocks >= 0 && static_cast<std::size_t>(blocks) <= reply.rest.size() / 4);
      // What goes to the store is blocks alone: read again, it is all kept
      // and counts the same.
      const cb::PolledBlocks polled = cb::TakePolledBlocks(reply.rest);
      Check(polled.Messages == static_cast<std::uint32_t>(blocks));
      Check(polled.StoreBytes.size() <= reply.rest.size());
      const cb::PolledBlocks again = cb::TakePolledBlocks(polled.StoreBytes);
      Check(again.StoreBytes == polled.StoreBytes && again.Messages == polled.Messages);
      break;
    }
    case cb::PollReplyKind::kUpdate: {
      const std::string image = cb::InflateUpdateImage(reply.rest);
      Check(image.empty() || (image.size() <= cb::kMaxUpdateImageBytes && image.starts_with("MZ")));
      break;
    }
    case cb::PollReplyKind::kNothing: Check(reply.rest.empty()); break;
  }
  // Any bytes counted as blocks, whatever their head.
  Check(cb::CountMessageBlocks(bytes) >= 0);
  return 0;
}
