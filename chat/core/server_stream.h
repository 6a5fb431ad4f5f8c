// Cuts what the chat connection delivers, read by read, into whole server
// messages (server_message.h), wherever the reads happen to end. The server
// relays bytes its users chose (names, program ids, texts, files) faithfully,
// so the rules below keep those bytes from acting as messages.
//
// Where a message begins:
//   - For certain: at a read that begins with nothing held (the line went
//     quiet, or the message before ended with its read), right after a whole
//     compressed block or sized payload, and at a read that begins with a
//     head while a held body can hold no user's text (a tag whose body is
//     not read).
//   - Inside text: where a head is found in a field or a stray read, and at
//     a read that begins with a head while the held body's open field may be
//     a user's text (a lagging window's reads begin anywhere).
//
// How each form ends:
//   - Compressed ("<dr>", "<xi>"): where its zlib stream ends; an "<xi>"
//     block takes a "<ch>" mark that directly follows it. A stream that fails
//     was no message: what follows its "<" is read again as text.
//   - Sized ("<qm><ym>"): taken only while a request it answers is awaited
//     (awaited_payloads.h), and only in that request's form; then its
//     payload is taken whole by its count and its bytes are data, never
//     looked at for heads. A sized head while nothing is asked for is text
//     from its second byte. While something is: where a message begins for
//     certain, a payload of no awaited form is one corrupt message, dropped
//     whole by its count and never read; inside text it is text, and so is
//     one whose form is still open at a quiet line. A count that is not
//     digits up to "|", or is above the cap, is text anywhere.
//   - Plain (every other tag): a field before the last (PlainFieldsBeforeLast)
//     ends at its 0x01; the last field ends where a head of a message that
//     changes only the conversations or the user list begins (kTextHeads in
//     the source), or a sized head while a payload is awaited, in the same
//     read or a later one (a server coalesces a confirmation with the
//     broadcast after it), at a read that begins with a head, or at a quiet
//     line (kPlainBodyWaitMs without a read). Any field ends early where a
//     block begins inside it; see candidates. When a last field that holds a
//     number (a program id, a message id, the guest flag) is not one, the
//     body was short and ended at the first such head inside its fields: a
//     short body coalesced with the plain message after it.
//   - Candidates: a block's head inside text ("<qm><xi>" and the zlib header
//     0x78 0x9C, which no name of UTF-8 text holds) ends the text only once
//     its stream ends and inflates to a block's nine fields. A stream that
//     fails costs only its head: the scan goes on right after its "<". A
//     read that begins with a head, or a quiet line, ends a candidate still
//     waiting, as text; otherwise a read goes on with its stream.
//   - A stray read (none of the three heads) is passed on at the end of its
//     read, or where a head is found in it as in a last field.
//   - Messages that act (ServerTagActs: "<dr>", "<er>", "<qm>" with "<dr>",
//     "<xc>", "<jk>", "<jb>", "<ff>", "<yk>", "<er>") are taken only where a
//     message begins for certain. Inside text they are text; at a read that
//     begins inside text they begin a stray read.
//
// Guaranteed, by the class of what the server sent, whatever its users chose
// for their names, program ids, texts and files:
//   - Nothing inside a field or a payload acts: no text ends the session,
//     shows a box or runs the login handler.
//   - A sized payload's data never forges, cuts or costs a message; no
//     sized head inside text is taken while nothing is awaited.
//   - A block's head inside text costs no later read: it is taken only with
//     a whole block after it, and a read that begins with a head or a quiet
//     line ends its wait.
//   - A well-formed message arrives whole, in order, exactly once, wherever
//     the reads end, when the line goes quiet between messages rather than
//     inside a plain body, and reads begin inside no field.
//   - A short body arrives as it stands, exactly once, when a read that
//     begins with the next head, a quiet line, a block in its read, or a
//     plain message whose number field shows the cut follows it.
//   - A corrupt body costs no message that follows it in a later read.
// Given up, since the bytes cannot tell:
//   - A head of kTextHeads inside a last field that is a name or a text
//     (a mute, a kick, a recall, an error text) ends it there and its rest
//     is the next message: a name can forge a notice of the user list or the
//     conversations, never one that acts.
//   - A message that acts and begins inside text is lost (its box is not
//     shown): one coalesced after a name, or one whose read begins while a
//     body with a user's text is held. The server closes the connection
//     after a kick or an error anyway, and refuses the next login.
//   - When a read begins inside a field (a window that lags), the field ends
//     there and its rest is a stray read, or a notice of kTextHeads; a field
//     longer than a read may then begin a read with a message that acts.
//   - While a request is awaited, a sized head in that request's form inside
//     text is taken, up to its count; and at the start of a read after a
//     pause inside a name, one of any form is dropped by its count.
//   - A payload the server sends while nothing is asked for is read as
//     text: a conforming server answers only requests.
//   - A short body followed in its read by a plain message whose number
//     field reads as a number, or by a message whose head ends no field
//     (one that acts, a tag not listed), takes that message into its field.
//   - A pause longer than kPlainBodyWaitMs inside a plain body costs that
//     message: it is handed on as it stands, the rest comes as a stray read.
//   - A read that begins with bytes that read as a message head inside the
//     stream of a block found inside text (a stored deflate block holds a
//     user's text as it is) ends that block's wait: it is read as text.
//   - A "<ch>" mark that arrives in a later read than its block, when the
//     block's read ended exactly at the end of its zlib stream, comes as a
//     stray read (a complete message is never held back for a read that may
//     not come).
// A corrupt body with a count or a stream that goes on passes the cap
// (`max_message`) at most, then it is dropped. The splitter holds at most one
// message in progress.
//
// Window-free; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/core/awaited_payloads.h"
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
  // Sized payloads are taken only in the form of a request `awaited` holds
  // (none without it); the splitter marks each one answered as it takes it.
  explicit ServerStreamSplitter(std::size_t max_message = kMaxServerMessageBytes, AwaitedPayloads* awaited = nullptr);
  void SetAwaited(AwaitedPayloads* awaited) { awaited_ = awaited; }

  // Takes one read; appends every message it completes to `out`, in order.
  void Feed(std::string_view read, std::vector<ServerMessage>& out);

  // The line went quiet or closed: hands over a held message as it stands,
  // a short body too, after a candidate still waiting, or a sized head found
  // inside text whose form is still open, is read as text; undecided bytes
  // after it stay. Nothing else is in progress when one is
  // held.
  void Flush(std::vector<ServerMessage>& out);
  // A message waits for the next read or a Flush: a plain body, a block's
  // possible mark, or a sized head found inside text whose form the next
  // bytes decide.
  bool Holding() const { return phase_ == Phase::kPlainBody || phase_ == Phase::kMark || SizedFormOpenInText(); }

  // Bytes of a message in progress.
  std::size_t buffered() const { return pending_.size(); }
  // Heads dropped as corrupt, and messages as too large, since construction.
  std::size_t dropped() const { return dropped_; }
  // Forgets a message in progress (a new connection starts clean).
  void Reset();

 private:
  enum class Phase { kHead, kPlainBody, kCompressed, kMark, kSizedHead, kSizedBody, kSkip };
  // What TakePlainBody found.
  enum class PlainStep {
    kNeedMore,  // `rest` ran out first; the body is held
    kEnd,       // the body ends here; `rest` starts the next message
    kEndAt,     // the body ends at replay_at_, where a whole block begins
    kRescan,    // the bytes from replay_at_ are to be read again as the body's
  };

  bool PayloadAwaited() const;
  bool SizedFormOpenInText() const {
    return after_text_ && (phase_ == Phase::kSizedHead || (phase_ == Phase::kSizedBody && !sized_form_ok_));
  }
  // Parses `rest` up to its end.
  void Parse(std::string_view rest, std::vector<ServerMessage>& out);
  // Hands on the message in pending_ (an empty stray is no message).
  void Emit(std::vector<ServerMessage>& out, std::string payload, bool recalled);
  // Hands on the plain message; returns the bytes that begin the next
  // message when its number field shows it was cut short (CutAtHeadInside).
  std::string EmitPlain(std::vector<ServerMessage>& out);
  std::string CutAtHeadInside();
  // Hands on the plain message up to its undecided bytes, which start the next one.
  void EmitDecided(std::vector<ServerMessage>& out);
  // Hands on the block without a mark; the bytes taken for one start the next message.
  void EmitUnmarked(std::vector<ServerMessage>& out);
  // The message in progress is text after all: a stray read whose bytes
  // from `from` on are scanned again, then `rest` (which then views `replay`).
  void BecomeText(std::string_view& rest, std::string& replay, std::size_t from);
  // A candidate still waiting is text: its bytes are scanned again.
  void EndCandidate(std::vector<ServerMessage>& out);
  // Takes body bytes: the fields before the last up to their 0x01 or a
  // block inside them, then the last up to the next head found in text.
  PlainStep TakePlainBody(std::string_view& rest);
  PlainStep TakeCandidate(std::string_view& rest);
  void Drop();
  void ClearMessage();

  std::size_t max_message_;
  AwaitedPayloads* awaited_;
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
  std::size_t fields_left_ = 0;    // kPlainBody: separators still to come before the last field
  std::size_t last_field_at_ = 0;  // kPlainBody: where the last field begins in pending_, once it has
  // kPlainBody: where a block found inside text begins in pending_ while
  // its stream is tried; npos when none is.
  std::size_t candidate_ = std::string::npos;
  std::size_t replay_at_ = 0;
  std::string mark_;      // the start of a possible "<ch>" after a block
  std::string inflated_;  // a finished block's text while its mark is awaited
  std::size_t sized_head_ = 0;
  std::uint64_t sized_total_ = 0;
  bool sized_form_ok_ = false;
  std::uint64_t skip_left_ = 0;  // kSkip: bytes of a dropped payload still to come
  // The message in progress may not begin for certain (see above).
  bool after_text_ = false;
  TextInflater inflater_;
  TextInflater trial_;
  std::size_t dropped_ = 0;
};

}  // namespace cb
