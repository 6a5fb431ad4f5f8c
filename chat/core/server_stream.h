// Cuts what the chat connection delivers, read by read, into whole server
// messages (server_message.h), wherever the reads happen to end:
//
//   - A compressed body ends where its zlib stream ends; an "<xi>" block
//     takes a "<ch>" mark that directly follows it.
//   - "<qm><ym>" ends after its declared length.
//   - A plain body (any other "<qm>" tag, "<dr>", "<er>") is cut by its
//     grammar. The fields before its last one end at their 0x01 whatever
//     they hold (PlainFieldsBeforeLast): a user named "eve<er><tc>x" stays a
//     name. The last field ends where the next known head begins
//     (MatchKnownHead), in the same read or a later one: a server coalesces
//     a confirmation with the broadcast after it, and a body may come in a
//     later read than its head.
//   - Every last field is free text to the splitter, numbers included: a
//     head inside one still ends the message there and starts the next one,
//     since the bytes cannot tell it from a coalesced message. They are the
//     name of "<jy>" and "<tc>", the name that ends "<ch>", the texts of
//     "<qm><er>", "<dr>" and "<er>", the program id that ends "<xx>",
//     "<gj>" and "<gs>" (a client picks it in its own login), the guest
//     flag that ends "<sc>", the message id that ends "<xj>", and the body
//     of a tag that is not listed. Only the server keeps heads out of them.
//   - A short body, one whose separators have not all come (a "<xx>" with
//     the name alone, a "<sc>" with too few fields), is a form of its own:
//     its handler takes it as it stands. It is held like a body in its last
//     field, and ends where a later read begins with a known head (bytes too
//     few to tell wait for the next read): a server sends each message in a
//     send of its own, so a pause between sends ends a read. The case this
//     gives up: a field before the last cut by a segment exactly before text
//     that reads as a head ends its message there, and the rest of the
//     field starts the next message.
//   - A pause longer than kPlainBodyWaitMs inside a plain body, a field
//     before the last included, costs that message and no other: it is
//     handed on as it stands at the pause (short, so its handler ignores it
//     or takes the short form), and the rest arrives as a stray read, cut
//     where a known head begins in it.
//   - A stray read (none of the three heads) is passed on at the end of its
//     read, or where a known head begins in it. Like a "<qm>" message with a
//     tag not listed, it ends no plain body before it: only a quiet line does.
//   - Bytes left after a message start the next one.
//
// A head (8 bytes: "<qm>", "<dr>" or "<er>" and the tag or reason after it)
// is waited for only while the bytes so far can begin one; a known head that
// begins inside bytes that turned out no head, or inside an unknown tag,
// starts the next message as it would inside a body. A corrupt body
// (damaged zlib data, a "<ym>" count that is not digits up to "|", or one
// above the cap) is dropped at once with the rest of its read, since no later
// boundary can be trusted; only an accepted login ("<qm><dr>") with damaged
// data is handed over, with the rest of its read and an empty payload, so
// that its handler can end the login wait. An incomplete body waits for
// further reads until it passes `max_message` bytes, then it is dropped too.
// The splitter holds at most one message in progress.
//
// What reaches the caller, by the class of what the server sent, when the
// line goes quiet between messages rather than inside a plain body and no
// read begins with text that reads as a head inside a field before the last:
//   - A well-formed message (a plain body with all its fields, a block with
//     or without its mark, a login, a sized payload, an unknown tag's body)
//     arrives whole, in order, exactly once, wherever the reads end.
//   - A short plain body arrives as it stands, exactly once, when a pause
//     (a read that begins with the next head, or a quiet line) follows it.
//   - A corrupt body (damaged zlib data, a bad "<ym>" count) may be dropped,
//     or handed on as it stands or in pieces; it costs no message that
//     follows it after a pause.
//   - A stray read arrives as one or more stray messages holding its bytes.
// A compressed or sized body that the server cuts short is no form of the
// protocol: it takes in what follows until its data shows the damage or it
// passes the cap.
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

// How long a held message waits for the bytes that would show its end.
inline constexpr unsigned kPlainBodyWaitMs = 200;

class ServerStreamSplitter {
 public:
  explicit ServerStreamSplitter(std::size_t max_message = kMaxServerMessageBytes);

  // Takes one read; appends every message it completes to `out`, in order.
  void Feed(std::string_view read, std::vector<ServerMessage>& out);

  // Hands over a held message as it stands (the line went quiet or
  // closed), a short body too; undecided bytes after it stay. Nothing else
  // is in progress when one is held.
  void Flush(std::vector<ServerMessage>& out);
  // A message waits for the next read or a Flush.
  bool Holding() const { return phase_ == Phase::kPlainBody || phase_ == Phase::kMark; }

  // Bytes of a message in progress.
  std::size_t buffered() const { return pending_.size(); }
  // Messages dropped as corrupt or too large since construction.
  std::size_t dropped() const { return dropped_; }
  // Forgets a message in progress (a new connection starts clean).
  void Reset();

 private:
  enum class Phase { kHead, kPlainBody, kCompressed, kMark, kSizedHead, kSizedBody };

  void Emit(std::vector<ServerMessage>& out, std::string payload, bool recalled);
  void EmitPlain(std::vector<ServerMessage>& out);
  // Hands on the plain message up to its undecided bytes, which start the next one.
  void EmitDecided(std::vector<ServerMessage>& out);
  // Hands on the block without a mark; the bytes taken for one start the next message.
  void EmitUnmarked(std::vector<ServerMessage>& out);
  // Takes body bytes: the fields before the last whole, then the last up to
  // the next known head; false when `rest` ran out first.
  bool TakePlainBody(std::string_view& rest);
  void Drop();

  std::size_t max_message_;
  Phase phase_ = Phase::kHead;
  ServerTag tag_ = ServerTag::kStray;
  std::string pending_;
  std::size_t undecided_ = 0;    // kPlainBody: pending_ bytes from here on may begin a head
  std::size_t fields_left_ = 0;  // kPlainBody: separators still to come before the last field
  std::string mark_;             // the start of a possible "<ch>" after a block
  std::string inflated_;         // a finished block's text while its mark is awaited
  std::size_t sized_head_ = 0;
  std::uint64_t sized_total_ = 0;
  TextInflater inflater_;
  std::size_t dropped_ = 0;
};

}  // namespace cb
