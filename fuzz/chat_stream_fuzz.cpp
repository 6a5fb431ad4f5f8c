// What the chat server sends, fed hostile bytes in reads of varying size: the
// stream splitter and the message classifier. The first byte picks the read
// size; the rest is the stream.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  cb::ServerStreamSplitter splitter(kFuzzMessageCap);
  std::vector<cb::ServerMessage> messages;
  std::size_t delivered = 0;
  for (std::size_t at = 0; at < stream.size(); at += step) {
    const std::string_view read = stream.substr(at, step);
    splitter.Feed(read, messages);
    // A message in progress never grows far past the cap.
    if (splitter.buffered() > kFuzzMessageCap + step + 32) __builtin_trap();
    for (; delivered < messages.size(); ++delivered) {
      const cb::ServerMessage& message = messages[delivered];
      if (message.bytes.empty()) __builtin_trap();
      // The splitter and the classifier agree on every message it cuts.
      const cb::ServerMessage again = cb::ClassifyServerMessage(message.bytes);
      if (again.tag != message.tag || again.payload != message.payload ||
          again.recalled_mark != message.recalled_mark) {
        __builtin_trap();
      }
    }
    cb::ClassifyServerMessage(read);
  }
  return 0;
}
