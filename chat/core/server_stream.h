// Cuts what the chat connection delivers, read by read, into whole server
// messages (server_message.h), wherever the reads happen to end:
//
//   - A compressed body ends where its zlib stream ends; an "<xi>" block
//     takes a "<ch>" mark that directly follows it.
//   - "<qm><ym>" ends after its declared length. Its payload must begin in a
//     form the server answers a request with (CheckSizedPayloadForm), or the
//     message is corrupt. A read that begins with a message head
//     (MatchMessageHead) ends a payload in progress, as it would in a client
//     that takes each read for one message: the payload is dropped and the
//     read starts clean. A payload whose head was found inside text (after
//     the last field of a plain body, or inside a stray read) is tentative:
//     a message head inside its data, or a form it does not have, shows that
//     the count was text; its bytes so far are dropped and the rest is read
//     again from there. So a count in a name costs no message after it.
//   - A plain body (any other "<qm>" tag, "<dr>", "<er>") is cut by its
//     grammar. A field before the last (PlainFieldsBeforeLast) ends at its
//     0x01 whatever text it holds: a user named "eve<er><tc>x" stays a name.
//     It ends early only where a compressed message begins inside it, with
//     the header the server compresses with (0x78 0x9C; 0x9C cannot follow
//     an ASCII byte in UTF-8, so no name of ordinary text holds it), whose
//     stream ends whole (an "<xi>" block inflating to its nine fields) and
//     is followed by a message head, by a read that begins with one, or by a
//     quiet line: a short body coalesced with the blocks after it.
//   - The last field ends where the next known head begins
//     (MatchKnownHead), in the same read or a later one: a server coalesces
//     a confirmation with the broadcast after it, and a body may come in a
//     later read than its head. A read that begins with a message head ends
//     it too, a tag not listed included: that is a message of its own.
//   - Every last field is free text to the splitter, numbers included: a
//     known head inside one still ends the message there and starts the next
//     one, since the bytes cannot tell it from a coalesced message. They are
//     the name of "<jy>" and "<tc>", the name that ends "<ch>", the texts of
//     "<qm><er>", "<dr>" and "<er>", the program id that ends "<xx>",
//     "<gj>" and "<gs>" (a client picks it in its own login), the guest
//     flag that ends "<sc>", the message id that ends "<xj>", and the body
//     of a tag that is not listed. Only the server keeps heads out of them.
//   - A short body, one whose separators have not all come (a "<xx>" with
//     the name alone, a "<sc>" with too few fields), is a form of its own:
//     its handler takes it as it stands. It is held like a body in its last
//     field, and ends where a later read begins with a message head (bytes
//     too few to tell wait for the next read), at a quiet line, or where a
//     compressed message follows in its read (above).
//   - A pause longer than kPlainBodyWaitMs inside a plain body, a field
//     before the last included, costs that message and no other: it is
//     handed on as it stands at the pause (short, so its handler ignores it
//     or takes the short form), and the rest arrives as a stray read, cut
//     where a known head begins in it.
//   - A stray read (none of the three heads) is passed on at the end of its
//     read, or where a known head begins in it. It ends no plain body before
//     it: only a quiet line does, since it cannot be told from the body's
//     next segment.
//   - Bytes left after a message start the next one.
//
// A head (8 bytes: "<qm>", "<dr>" or "<er>" and the tag or reason after it)
// is waited for only while the bytes so far can begin one; a known head that
// begins inside bytes that turned out no head, or inside an unknown tag,
// starts the next message as it would inside a body. A corrupt body
// (damaged zlib data, a "<ym>" count that is not digits up to "|", one
// above the cap, or a payload of no form the server sends) is dropped at
// once with the rest of its read, since no later boundary can be trusted;
// only an accepted login ("<qm><dr>") with damaged data is handed over, with
// the rest of its read and an empty payload, so that its handler can end the
// login wait. An incomplete body waits for further reads until it passes
// `max_message` bytes, then it is dropped too. The splitter holds at most one
// message in progress.
//
// What reaches the caller, by the class of what the server sent, when no
// read begins with text that reads as a message head inside a body (a field,
// or a payload's data):
//   - A well-formed message (a plain body with all its fields, a block with
//     or without its mark, a login, a sized payload, an unknown tag's body)
//     arrives whole, in order, exactly once, wherever the reads end, when
//     the line goes quiet between messages rather than inside a plain body.
//   - A short plain body arrives as it stands, exactly once, when a read
//     that begins with the next head or a quiet line follows it, or a
//     compressed message in its read that such a head or a quiet line
//     follows in turn.
//   - A corrupt body may be dropped, or handed on as it stands or in
//     pieces; it costs no message that follows it in a later read.
//   - A stray read arrives as one or more stray messages holding its bytes.
//   - Text in a field, a sized head with any count included, costs at most
//     the messages of its own read, never a later read (but see below).
// What this gives up, since the bytes cannot tell:
//   - A short body whose open field is followed in its read by a message
//     that is no compressed one takes that message into the field (up to
//     the next compressed message or 0x01). Of a name that holds head-like
//     text, or of a short body followed by a plain message, only one reading
//     can win; the name's wins, so that no text in a name acts.
//   - A read that begins exactly at head-like text inside a field ends the
//     message there, and the rest of the field starts the next message: a
//     payload head there, of a form the server sends, takes in the reads
//     after it until one begins with a head (when the window lags and
//     reads begin anywhere, up to its count).
//   - A sized payload whose head follows text in its read, and whose data
//     holds a message head, is taken for text.
//   - A stray read within kPlainBodyWaitMs after a plain body joins its last
//     field; so does a tag not listed that follows the body in its read
//     (only a read that begins with one ends the field).
// A compressed or sized body that the server cuts short is no form of the
// protocol: it takes in what follows until its data shows the damage, a
// read begins with a message head, or it passes the cap.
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
  std::size_t buffered() const { return pending_.size() + lead_.size(); }
  // Messages dropped as corrupt or too large since construction.
  std::size_t dropped() const { return dropped_; }
  // Forgets a message in progress (a new connection starts clean).
  void Reset();

 private:
  enum class Phase { kHead, kPlainBody, kCompressed, kMark, kSizedHead, kSizedBody };
  // What TakePlainBody found.
  enum class PlainStep {
    kNeedMore,  // `rest` ran out first; the body is held
    kEnd,       // the body ends here; `rest` starts the next message
    kEndAt,     // the body ends at replay_at_; the bytes from there start the next message
    kRescan,    // the bytes from replay_at_ are to be read again as the body's
  };

  // Parses `rest` up to its end.
  void Parse(std::string_view rest, std::vector<ServerMessage>& out);
  void Emit(std::vector<ServerMessage>& out, std::string payload, bool recalled);
  void EmitPlain(std::vector<ServerMessage>& out);
  // Hands on the plain message up to its undecided bytes, which start the next one.
  void EmitDecided(std::vector<ServerMessage>& out);
  // Hands on the block without a mark; the bytes taken for one start the next message.
  void EmitUnmarked(std::vector<ServerMessage>& out);
  // Hands on the held body up to the compressed message found inside it,
  // then that message.
  void EmitBeforeCandidate(std::vector<ServerMessage>& out, std::string_view after);
  // Takes body bytes: the fields before the last up to their 0x01 or a
  // compressed message inside them, then the last up to the next known head.
  PlainStep TakePlainBody(std::string_view& rest);
  PlainStep TakeCandidate(std::string_view& rest);
  // A tentative payload turned out text: its bytes are dropped.
  void DropTentative();
  void Drop();
  void ClearMessage();

  std::size_t max_message_;
  Phase phase_ = Phase::kHead;
  ServerTag tag_ = ServerTag::kStray;
  std::string pending_;
  // kPlainBody: pending_ bytes from here on may begin the next message.
  std::size_t undecided_ = 0;
  // kPlainBody: pending_ bytes from here on are read again with the next
  // read (never after undecided_).
  std::size_t rejoin_ = 0;
  // kPlainBody: where a read too short to tell whether it begins with a
  // head begins in pending_; npos when none is held.
  std::size_t held_read_at_ = std::string::npos;
  std::size_t fields_left_ = 0;  // kPlainBody: separators still to come before the last field
  // kPlainBody: where a compressed message inside a field before the last
  // begins in pending_, while its stream is tried; npos when none is.
  std::size_t candidate_ = std::string::npos;
  bool candidate_ended_ = false;  // its stream ended at candidate_end_
  std::size_t candidate_end_ = 0;
  std::size_t replay_at_ = 0;
  std::string mark_;      // the start of a possible "<ch>" after a block
  std::string inflated_;  // a finished block's text while its mark is awaited
  std::size_t sized_head_ = 0;
  std::uint64_t sized_total_ = 0;
  bool sized_form_ok_ = false;
  // The message in progress begins where a scan of text found its head.
  bool after_text_ = false;
  bool tentative_ = false;  // kSized*: a payload whose head was found inside text
  // A read too short to tell whether it begins with a head, while a payload
  // is in progress.
  std::string lead_;
  TextInflater inflater_;
  TextInflater trial_;
  std::size_t dropped_ = 0;
};

}  // namespace cb
