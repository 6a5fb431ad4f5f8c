// The background poll's HTTP exchange with the chat server: the request
// bodies it POSTs to "/<qm><cc>" on the chat port, and what it makes of the
// replies. Window-free; nothing here throws or touches a file.
//
// A request body is CompressText of seven comma-separated fields: user,
// password hash, Unix time t, an empty field, program id, signature, version.
// The signature is Md5TextVariant(user + hash + t + "vokira", 2). An update
// request leaves user and hash empty and sends program id 0:
// ",," + t + ",,0," + signature + "," + version.
//
// A reply begins "<qm><cc>" (message blocks in the store's form follow) or
// "<qm><up>" (a zlib-compressed library follows); anything else, an empty
// reply of a failed request included, means nothing to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/core/shared_state.h"

namespace cb {

inline constexpr std::string_view kPollPath = "/<qm><cc>";
inline constexpr std::string_view kPollSalt = "vokira";
inline constexpr std::string_view kMessagesReply = "<qm><cc>";
inline constexpr std::string_view kUpdateReply = "<qm><up>";

// The library is a few megabytes; an update may inflate to this much, well
// above it (the general kUncompressLimit of 8 MiB is not), while a hostile
// stream still cannot take the memory of a 32-bit host.
inline constexpr std::size_t kMaxUpdateImageBytes = 64u << 20;

using PollAccount = Account;

// "http://" + server + ":" + port + "/<qm><cc>".
std::string PollUrl(std::string_view server, std::uint16_t port);

// The plain seven-field text (before compression).
std::string PollRequestText(const PollAccount& account, std::int32_t unix_time, std::string_view version);

// CompressText of PollRequestText; "" only when compression fails.
std::string BuildPollBody(const PollAccount& account, std::int32_t unix_time, std::string_view version);
// The same without an account: the update request.
std::string BuildUpdateRequestBody(std::int32_t unix_time, std::string_view version);

enum class PollReplyKind {
  kNothing,   // any other reply, or "<qm><cc>" with nothing after it
  kMessages,  // "<qm><cc>" + message blocks
  kUpdate,    // "<qm><up>" + the compressed library
};

struct PollReply {
  PollReplyKind kind = PollReplyKind::kNothing;
  std::string_view rest;  // the bytes after the eight-byte head
};

PollReply ClassifyPollReply(std::string_view reply);

// What a poll reply's blocks give the store. A block is read as the store's
// reader reads it (compressed bytes that hold "<qm>" by chance do not cut
// it); bytes before the first "<qm>" are no block.
struct PolledBlocks {
  // The message blocks that decode (each with its "<ch>" mark) and the
  // recall blocks that decode, as they came; nothing else of the reply.
  std::string StoreBytes;
  // The message blocks among them: the new messages.
  std::uint32_t Messages = 0;
};

PolledBlocks TakePolledBlocks(std::string_view blocks);

// TakePolledBlocks(blocks).Messages.
int CountMessageBlocks(std::string_view blocks);

// The library of an update reply's rest: inflated with kMaxUpdateImageBytes
// as the limit, kept only when the stream inflates whole and the result
// begins with "MZ" (an executable image). "" otherwise: a damaged, cut or
// oversized download must never count as a pending update.
std::string InflateUpdateImage(std::string_view compressed);

}  // namespace cb
