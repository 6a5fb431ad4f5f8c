// What the chat server sends, against the stream splitter and the message
// classifier. The first byte picks the mode:
//   - even: the rest of the input chooses a sequence of server messages from
//     the whole grammar and the reads and pauses that cut it, sent in
//     segments or read by a lagging window in reads of 4096 bytes or fewer
//     (server_stream_sequences.h); what the splitter hands on must match
//     the sequence, class by class. The reference is the generator's own
//     list, never the splitter fed in one read.
//   - odd: the rest is hostile bytes, fed in reads of the size the second
//     byte picks, with the flushes the third one picks, while the requests
//     the fourth one picks are awaited (a page, a file, a download). Every
//     message the splitter cuts but a stray read (text, whatever it begins
//     with) is one the classifier reads the same way; nothing is held after
//     a flush; a message in progress stays within the cap; and unless
//     something was dropped, the messages are the stream's bytes in order,
//     nothing made up or lost, but for the start of a message still in
//     progress at the end. A refusal's ban end is read as the session reads
//     it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/awaited_payloads.h"
#include "chat/core/login_rules.h"
#include "chat/core/server_message.h"
#include "chat/core/server_stream.h"
#include "tests/chat/core/server_stream_sequences.h"

namespace {

// Small enough that the fuzzer reaches the cap instead of allocating it.
constexpr std::size_t kFuzzMessageCap = 1u << 16;

void CheckHostileBytes(std::string_view stream, std::size_t step, std::uint8_t quiet, std::uint8_t asked) {
  cb::AwaitedPayloads awaited;
  if (asked & 1) awaited.AwaitPage(0, 1);
  if (asked & 2) awaited.AwaitResource("&img\\a.png");
  if (asked & 4) awaited.AwaitResource("#key");
  cb::ServerStreamSplitter splitter(kFuzzMessageCap, &awaited);
  std::vector<cb::ServerMessage> messages;
  std::size_t index = 0;
  for (std::size_t at = 0; at < stream.size(); at += step, ++index) {
    const std::string_view read = stream.substr(at, step);
    splitter.Feed(read, messages);
    if (splitter.buffered() > kFuzzMessageCap + step + 32) __builtin_trap();
    // `quiet`: bit i % 8 set flushes after read i.
    if ((quiet >> (index % 8)) & 1) {
      splitter.Flush(messages);
      if (splitter.Holding()) __builtin_trap();
    }
    cb::ClassifyServerMessage(read);
  }
  splitter.Flush(messages);  // the connection closes
  if (splitter.Holding()) __builtin_trap();
  bool damaged_login = false;
  for (const cb::ServerMessage& message : messages) {
    if (message.bytes.empty()) __builtin_trap();
    if (message.tag == cb::ServerTag::kStray) {
      if (message.payload != message.bytes) __builtin_trap();
      continue;
    }
    const cb::ServerMessage again = cb::ClassifyServerMessage(message.bytes);
    if (again.tag != message.tag || again.payload != message.payload || again.recalled_mark != message.recalled_mark) {
      __builtin_trap();
    }
    if (message.tag == cb::ServerTag::kLoginAccepted && message.payload.empty()) damaged_login = true;
    // A ban's end, as the session reads it: any text gives some count.
    if (message.tag == cb::ServerTag::kLoginRefused) {
      const std::size_t head = std::min(cb::kServerHeadSize, message.bytes.size());
      (void)cb::BanSecondsLeft(std::string_view(message.bytes).substr(head), 46368.5);
    }
  }
  if (splitter.dropped() == 0 && !damaged_login) {
    std::string joined;
    for (const cb::ServerMessage& message : messages) joined += message.bytes;
    if (joined != stream.substr(0, stream.size() - splitter.buffered())) __builtin_trap();
  }
}

// The input as a source of choices; zeros once it runs out.
class Choices {
 public:
  explicit Choices(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Below(std::size_t n) {
    std::size_t value = 0;
    for (std::size_t span = 1; span < n && span < (std::size_t{1} << 24); span <<= 8) {
      value = (value << 8) | (at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u);
    }
    return value % n;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

void CheckSequence(std::string_view input) {
  Choices choices(input);
  cb::stream_sequences::Generator generator([&choices](std::size_t n) { return choices.Below(n); });
  const std::size_t mode = generator.Below(3);
  const std::vector<cb::stream_sequences::Sent> sent = generator.Sequence(mode == 0 ? 60 : 200);
  const std::size_t read_bytes = mode == 1 ? cb::stream_sequences::kLaggingReadBytes : 1 + generator.Below(512);
  const std::vector<cb::stream_sequences::Read> reads =
      cb::stream_sequences::CutIntoReads(sent, generator, mode != 0, read_bytes);
  if (!cb::stream_sequences::CheckSentArrive(sent, reads).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    CheckSequence(input);
  } else if (input.size() >= 3) {
    CheckHostileBytes(input.substr(3), 1 + static_cast<unsigned char>(input[0]) % 64,
                      static_cast<std::uint8_t>(input[1]), static_cast<std::uint8_t>(input[2]));
  }
  return 0;
}
