// What the chat server sends, fed hostile bytes in reads of varying size: the
// stream splitter and the message classifier. The first byte picks the read
// size; the rest is the stream. The same stream fed as one read must give the
// same messages wherever the reads end (coalesced messages included), unless
// something was dropped or a stray read came out: those end with their read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/server_message.h"
#include "chat/core/server_stream.h"

namespace {

// Small enough that the fuzzer reaches the cap instead of allocating it.
constexpr std::size_t kFuzzMessageCap = 1u << 16;

struct Cut {
  std::vector<cb::ServerMessage> messages;
  bool clean = true;  // nothing dropped, no stray read, no damaged login
};

Cut FeedInReads(std::string_view stream, std::size_t step) {
  cb::ServerStreamSplitter splitter(kFuzzMessageCap);
  Cut cut;
  std::size_t delivered = 0;
  auto check_new = [&] {
    for (; delivered < cut.messages.size(); ++delivered) {
      const cb::ServerMessage& message = cut.messages[delivered];
      if (message.bytes.empty()) __builtin_trap();
      // The splitter and the classifier agree on every message it cuts.
      const cb::ServerMessage again = cb::ClassifyServerMessage(message.bytes);
      if (again.tag != message.tag || again.payload != message.payload ||
          again.recalled_mark != message.recalled_mark) {
        __builtin_trap();
      }
      if (message.tag == cb::ServerTag::kStray ||
          (message.tag == cb::ServerTag::kLoginAccepted && message.payload.empty())) {
        cut.clean = false;
      }
    }
  };
  for (std::size_t at = 0; at < stream.size(); at += step) {
    const std::string_view read = stream.substr(at, step);
    splitter.Feed(read, cut.messages);
    // A message in progress never grows far past the cap.
    if (splitter.buffered() > kFuzzMessageCap + step + 32) __builtin_trap();
    check_new();
    cb::ClassifyServerMessage(read);
  }
  splitter.Flush(cut.messages);
  if (splitter.Holding()) __builtin_trap();
  check_new();
  if (splitter.dropped() != 0) cut.clean = false;
  return cut;
}

bool Same(const cb::ServerMessage& a, const cb::ServerMessage& b) {
  return a.tag == b.tag && a.bytes == b.bytes && a.payload == b.payload && a.recalled_mark == b.recalled_mark;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  const Cut pieces = FeedInReads(stream, step);
  const Cut whole = FeedInReads(stream, stream.size() + 1);
  if (pieces.clean && whole.clean) {
    if (pieces.messages.size() != whole.messages.size()) __builtin_trap();
    for (std::size_t i = 0; i < whole.messages.size(); ++i) {
      if (!Same(pieces.messages[i], whole.messages[i])) __builtin_trap();
    }
  }
  return 0;
}
