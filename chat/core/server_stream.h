// Cuts what the chat connection delivers, read by read, into whole server
// messages (server_message.h), wherever the reads happen to end:
//
//   - A compressed body ends where its zlib stream ends; an "<xi>" block
//     takes a "<ch>" mark that directly follows it.
//   - "<qm><ym>" ends after its declared length.
//   - Any other message (a plain tag, "<dr>", "<er>", a stray read) is the
//     rest of the read in which its head completed: these carry no length.
//   - Bytes left after a compressed or sized message start the next one.
//
// A head (8 bytes: "<qm>", "<dr>" or "<er>" and the tag or reason after it)
// is waited for only while the bytes so far can begin one. A corrupt body (damaged zlib data, a "<ym>" count that is not
// digits up to "|", or one above the cap) is dropped at once with the rest
// of its read, since no later boundary can be trusted; only an accepted
// login ("<qm><dr>") with damaged data is handed over, with the rest of its
// read and an empty payload, so that its handler can end the login wait. An incomplete body
// waits for further reads until it passes `max_message` bytes, then it is
// dropped too. The splitter holds at most one message in progress.
//
// One case cannot be told from the bytes alone: a "<ch>" mark that arrives
// in a later read than its block, when the block's read ended exactly at the
// end of its zlib stream. The block is handed over at once (a complete
// message is never held back for a read that may not come), and the mark
// then reaches the caller as a stray read.
//
// Window-free; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/server_message.h"
#include "common/core/compressed_text.h"

namespace cb {

// Far above any compressed library or page the server sends; bounds what a
// hostile or broken peer can make the client hold.
inline constexpr std::size_t kMaxServerMessageBytes = 32u << 20;

class ServerStreamSplitter {
 public:
  explicit ServerStreamSplitter(std::size_t max_message = kMaxServerMessageBytes);

  // Takes one read; appends every message it completes to `out`, in order.
  void Feed(std::string_view read, std::vector<ServerMessage>& out);

  // Bytes of a message in progress.
  std::size_t buffered() const { return pending_.size(); }
  // Messages dropped as corrupt or too large since construction.
  std::size_t dropped() const { return dropped_; }
  // Forgets a message in progress (a new connection starts clean).
  void Reset();

 private:
  enum class Phase { kHead, kCompressed, kMark, kSizedHead, kSizedBody };

  void Emit(std::vector<ServerMessage>& out, std::string payload, bool recalled);
  void Drop();

  std::size_t max_message_;
  Phase phase_ = Phase::kHead;
  ServerTag tag_ = ServerTag::kStray;
  std::string pending_;
  std::string mark_;      // the start of a possible "<ch>" after a block
  std::string inflated_;  // a finished block's text while its mark is awaited
  std::size_t sized_head_ = 0;
  std::uint64_t sized_total_ = 0;
  TextInflater inflater_;
  std::size_t dropped_ = 0;
};

}  // namespace cb
