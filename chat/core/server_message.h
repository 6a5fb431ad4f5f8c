// What the chat server sends on the chat connection, sorted by its head:
// "<dr>" + reason (login refused), "<er>" + tag (the server ends the
// connection), "<qm>" + tag + body (everything else), or none of these (a
// stray read, such as a probe answer "<sj>...").
//
// The body of a "<qm>" message has one of three forms, fixed by its tag:
//   compressed  "<dr>" (login accepted) and "<xi>" (a message block): one zlib
//               stream; an "<xi>" block may be followed by the four bytes
//               "<ch>", the server's mark of a message recalled before delivery
//   sized       "<ym>": decimal digits, "|", then exactly that many bytes
//   plain       every other tag: fields separated by 0x01. The fields
//               before the last end at their separator whatever they hold
//               (PlainFieldsBeforeLast); the last one ends where the next
//               known head begins (MatchKnownHead)
//
// Window-free; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/core/protocol_frame.h"  // kChatMagic

namespace cb {

enum class ServerTag {
  kLoginRefused,       // top-level "<dr>"
  kServerError,        // top-level "<er>"
  kLoginAccepted,      // <dr>, compressed
  kUserBackground,     // <gj>
  kUserReturned,       // <gs>
  kUserOnline,         // <sc>
  kUserOffline,        // <xx>
  kLoggedInElsewhere,  // <xc>
  kMessages,           // <xi>, compressed
  kMessageConfirmed,   // <xj>
  kMessageRecalled,    // <ch>
  kUserMuted,          // <jy>
  kUserKicked,         // <tc>
  kReportAccepted,     // <jk>
  kAdminRefused,       // <jb>
  kTooFast,            // <ff>
  kAcknowledged,       // <ok>
  kGuestRefused,       // <yk>
  kNothingNew,         // <wu>
  kErrorNotice,        // <er> inside "<qm>"
  kLargePayload,       // <ym>, sized
  kUnknownTag,         // "<qm>" with a tag not listed
  kStray,              // a read with none of the three heads
};

enum class ServerBodyForm { kPlain, kCompressed, kSized };

// One server message.
struct ServerMessage {
  ServerTag tag = ServerTag::kStray;
  // The four bytes after "<dr>", "<er>" or "<qm>" (the reason or tag); ""
  // for a stray read.
  std::string tag_text;
  // The message as received, head included.
  std::string bytes;
  // Plain forms: the bytes after the 8-byte head (a stray read: all of it).
  // Compressed: the inflated body ("" when it does not inflate).
  // Sized: the declared payload after "|".
  std::string payload;
  // A compressed "<xi>" block followed by "<ch>".
  bool recalled_mark = false;
};

// Heads and tags as the wire has them. Every "<qm>" message begins with the
// chat protocol's magic (kChatMagic); "<dr>" and "<er>" are also heads of
// their own.
inline constexpr std::string_view kRefusedHead = "<dr>";
inline constexpr std::string_view kErrorHead = "<er>";
inline constexpr std::string_view kMessageTag = "<xi>";
// The recall's tag; the same four bytes right after a message block's zlib
// stream are the server's mark of a message recalled before delivery.
inline constexpr std::string_view kRecallTag = "<ch>";
inline constexpr std::string_view kLargePayloadTag = "<ym>";
inline constexpr std::size_t kServerHeadSize = 8;

// The tag of a message that begins with `head` (at least 4 bytes, 8 for
// "<qm>"; fewer give kStray).
ServerTag ServerTagOfHead(std::string_view head);

ServerBodyForm BodyFormOf(ServerTag tag);

// The fields a plain body of `tag` has before its last one: <sc> 5 (admin
// level, name, points, mute end, program id, then the guest flag), <gj>,
// <gs> and <xx> 1 (name, then program id), <xj> 1 (conversation, then
// message id), <ch> 2 (level and message id, then the name); 0 for the
// others, whose whole body is one text or is not read. A name may hold
// anything but 0x01, so a head inside one of these fields is part of it.
std::size_t PlainFieldsBeforeLast(ServerTag tag);

// Whether a message of `tag` acts beyond the conversations and the user
// list: it ends the session (a kick, an error, logged in elsewhere), shows a
// box, or runs the login handler (accepted or refused). The splitter takes
// these only where a message begins for certain (server_stream.h).
bool ServerTagActs(ServerTag tag);

// Whether a body of `tag` may hold bytes a user chose (a name, a program id,
// a text): false only for the tags whose body is not read.
bool BodyHoldsUserText(ServerTag tag);

enum class HeadMatch { kNo, kYes, kMaybe };

// Whether `bytes` begin with a known head: "<dr>", "<er>", or "<qm>" and a
// tag of the table. kMaybe while too few bytes have come to tell.
HeadMatch MatchKnownHead(std::string_view bytes);

// Whether `bytes` begin with what the client takes for the head of a
// message of its own: a known head, or "<qm>" and four tag-shaped bytes ("<",
// two ASCII letters or digits, ">"), a tag not listed included. kMaybe while
// too few bytes have come to tell.
HeadMatch MatchMessageHead(std::string_view bytes);

enum class SizedHeadStatus { kNeedMore, kBad, kReady };

// Reads the head of a "<qm><ym>" message: the digits from byte 8 up to "|".
// kReady gives the declared byte count and the head's length ("|"
// included). kBad for anything but digits before "|", no digits, or a count
// above `max_payload`; kNeedMore while only digits have arrived.
SizedHeadStatus ReadSizedHead(std::string_view bytes, std::uint64_t max_payload, std::uint64_t& payload_size,
                              std::size_t& head_size);

// Sorts one complete message (a read, or what the stream splitter cut) and
// gives its tag and payload. A compressed body is inflated up to
// kUncompressLimit; a sized payload is cut to its declared length.
ServerMessage ClassifyServerMessage(std::string_view bytes);

}  // namespace cb
