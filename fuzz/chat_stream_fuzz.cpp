// What the chat server sends, fed hostile bytes in reads of varying size: the
// stream splitter and the message classifier. The first byte picks the read
// size, the second the reads after which the line goes quiet (a flush); the
// rest is the stream. Checked against the same stream fed as one read:
//   - without flushes, the same messages wherever the reads end (coalesced
//     messages included), unless something was dropped or a stray read came
//     out: those end with their read;
//   - with flushes, every block, login and large payload exactly once and in
//     order (a flush may cost a block its "<ch>" mark, nothing more);
//   - unless something was dropped, the messages are the stream's bytes in
//     order, nothing made up or lost, but for the start of a message still
//     in progress at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/login_rules.h"
#include "chat/core/server_message.h"
#include "chat/core/server_stream.h"

namespace {

// Small enough that the fuzzer reaches the cap instead of allocating it.
constexpr std::size_t kFuzzMessageCap = 1u << 16;

struct Cut {
  std::vector<cb::ServerMessage> messages;
  bool intact = true;  // nothing dropped, no damaged login
  bool clean = true;   // intact, and no stray read
};

// `quiet`: bit i % 8 set flushes after read i.
Cut FeedInReads(std::string_view stream, std::size_t step, std::uint8_t quiet) {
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
      if (message.tag == cb::ServerTag::kLoginAccepted && message.payload.empty()) cut.intact = false;
      // A ban's end, as the session reads it: any text gives some count.
      if (message.tag == cb::ServerTag::kLoginRefused) {
        const std::string_view end = std::string_view(message.bytes).substr(std::min(cb::kServerHeadSize, message.bytes.size()));
        (void)cb::BanSecondsLeft(end, 46368.5);
      }
      if (message.tag == cb::ServerTag::kStray) cut.clean = false;
    }
  };
  std::size_t index = 0;
  for (std::size_t at = 0; at < stream.size(); at += step, ++index) {
    const std::string_view read = stream.substr(at, step);
    splitter.Feed(read, cut.messages);
    // A message in progress never grows far past the cap.
    if (splitter.buffered() > kFuzzMessageCap + step + 32) __builtin_trap();
    if ((quiet >> (index % 8)) & 1) {
      splitter.Flush(cut.messages);
      if (splitter.Holding()) __builtin_trap();
    }
    check_new();
    cb::ClassifyServerMessage(read);
  }
  splitter.Flush(cut.messages);
  if (splitter.Holding()) __builtin_trap();
  check_new();
  if (splitter.dropped() != 0) cut.intact = false;
  cut.clean = cut.clean && cut.intact;
  if (cut.intact) {
    std::string joined;
    for (const cb::ServerMessage& message : cut.messages) joined += message.bytes;
    if (joined != stream.substr(0, stream.size() - splitter.buffered())) __builtin_trap();
  }
  return cut;
}

bool Same(const cb::ServerMessage& a, const cb::ServerMessage& b) {
  return a.tag == b.tag && a.bytes == b.bytes && a.payload == b.payload && a.recalled_mark == b.recalled_mark;
}

// The messages whose end their own bytes give.
std::vector<const cb::ServerMessage*> SelfEnding(const Cut& cut) {
  std::vector<const cb::ServerMessage*> found;
  for (const cb::ServerMessage& message : cut.messages) {
    if (message.tag != cb::ServerTag::kStray && cb::BodyFormOf(message.tag) != cb::ServerBodyForm::kPlain) {
      found.push_back(&message);
    }
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t step = 1 + data[0] % 64;
  const std::uint8_t quiet = data[1];
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

  const Cut whole = FeedInReads(stream, stream.size() + 1, 0);
  const Cut pieces = FeedInReads(stream, step, 0);
  if (pieces.clean && whole.clean) {
    if (pieces.messages.size() != whole.messages.size()) __builtin_trap();
    for (std::size_t i = 0; i < whole.messages.size(); ++i) {
      if (!Same(pieces.messages[i], whole.messages[i])) __builtin_trap();
    }
  }

  const Cut flushed = FeedInReads(stream, step, quiet);
  if (flushed.intact && whole.intact) {
    const std::vector<const cb::ServerMessage*> want = SelfEnding(whole);
    const std::vector<const cb::ServerMessage*> got = SelfEnding(flushed);
    if (got.size() != want.size()) __builtin_trap();
    for (std::size_t i = 0; i < want.size(); ++i) {
      const cb::ServerMessage& a = *want[i];
      const cb::ServerMessage& b = *got[i];
      if (a.tag != b.tag || a.payload != b.payload) __builtin_trap();
      if (b.recalled_mark && !a.recalled_mark) __builtin_trap();
      const std::string unmarked = a.recalled_mark ? a.bytes.substr(0, a.bytes.size() - 4) : a.bytes;
      if (b.bytes != (b.recalled_mark ? a.bytes : unmarked)) __builtin_trap();
    }
  }
  return 0;
}
