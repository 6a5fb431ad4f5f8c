/*
 * Sorts server messages by their first bytes and takes out their payload. One table of tags serves
 * both ServerTagOfHead, which names the tag of a head already there, and MatchKnownHead, which can
 * also answer that more bytes are needed. The small switch functions fix how each tag's body is
 * read. ClassifyServerMessage brings these together for one complete message.
 */
#include "chat/core/server_message.h"

#include <algorithm>
#include <limits>

#include "common/core/compressed_text.h"

namespace cb {

namespace {

struct TagEntry {
  std::string_view text;
  ServerTag tag;
};

// The tags of "<qm>" messages, in the order the dispatcher tests them.
constexpr TagEntry kServerTags[] = {
    {kRefusedHead, ServerTag::kLoginAccepted},
    {"<gj>", ServerTag::kUserBackground},
    {"<gs>", ServerTag::kUserReturned},
    {"<sc>", ServerTag::kUserOnline},
    {"<xx>", ServerTag::kUserOffline},
    {"<xc>", ServerTag::kLoggedInElsewhere},
    {kMessageTag, ServerTag::kMessages},
    {"<xj>", ServerTag::kMessageConfirmed},
    {kRecallTag, ServerTag::kMessageRecalled},
    {"<jy>", ServerTag::kUserMuted},
    {"<tc>", ServerTag::kUserKicked},
    {"<jk>", ServerTag::kReportAccepted},
    {"<jb>", ServerTag::kAdminRefused},
    {"<ff>", ServerTag::kTooFast},
    {"<ok>", ServerTag::kAcknowledged},
    {"<yk>", ServerTag::kGuestRefused},
    {"<wu>", ServerTag::kNothingNew},
    {kErrorHead, ServerTag::kErrorNotice},
    {kLargePayloadTag, ServerTag::kLargePayload},
};

// `bytes` is the part that has arrived and may be empty, which is a prefix of anything; if it is
// longer than `whole` the answer is false.
bool IsPrefixOf(std::string_view bytes, std::string_view whole) { return whole.substr(0, bytes.size()) == bytes; }

// Past 19 digits a count no longer fits 64 bits (and is far past any cap).
constexpr std::size_t kMaxSizeDigits = 19;

}  // namespace

ServerTag ServerTagOfHead(std::string_view head) {
  if (head.size() < 4) return ServerTag::kStray;
  const std::string_view first = head.substr(0, 4);
  // The same four bytes mean different things by place: "<dr>" at the very start is a refused
  // login, while "<qm><dr>" is found in the table as an accepted one.
  if (first == kRefusedHead) return ServerTag::kLoginRefused;
  if (first == kErrorHead) return ServerTag::kServerError;
  if (first != kChatMagic || head.size() < kServerHeadSize) return ServerTag::kStray;
  const std::string_view tag = head.substr(4, 4);
  for (const TagEntry& entry : kServerTags) {
    if (entry.text == tag) return entry.tag;
  }
  return ServerTag::kUnknownTag;
}

// The default covers the two heads of their own, strays and unknown tags as well, so their bodies
// are passed on as they came.
ServerBodyForm BodyFormOf(ServerTag tag) {
  switch (tag) {
    case ServerTag::kLoginAccepted:
    case ServerTag::kMessages: return ServerBodyForm::kCompressed;
    case ServerTag::kLargePayload: return ServerBodyForm::kSized;
    default: return ServerBodyForm::kPlain;
  }
}

std::size_t PlainFieldsBeforeLast(ServerTag tag) {
  switch (tag) {
    case ServerTag::kUserOnline: return 5;
    case ServerTag::kUserBackground:
    case ServerTag::kUserReturned:
    case ServerTag::kUserOffline:
    case ServerTag::kMessageConfirmed: return 1;
    case ServerTag::kMessageRecalled: return 2;
    default: return 0;
  }
}

bool ServerTagActs(ServerTag tag) {
  switch (tag) {
    case ServerTag::kLoginRefused:
    case ServerTag::kServerError:
    case ServerTag::kLoginAccepted:
    case ServerTag::kLoggedInElsewhere:
    case ServerTag::kReportAccepted:
    case ServerTag::kAdminRefused:
    case ServerTag::kTooFast:
    case ServerTag::kGuestRefused:
    case ServerTag::kErrorNotice: return true;
    // A tag added to the enum does not act until it is listed here.
    default: return false;
  }
}

bool BodyHoldsUserText(ServerTag tag) {
  switch (tag) {
    case ServerTag::kLoggedInElsewhere:
    case ServerTag::kReportAccepted:
    case ServerTag::kAdminRefused:
    case ServerTag::kTooFast:
    case ServerTag::kAcknowledged:
    case ServerTag::kGuestRefused:
    case ServerTag::kNothingNew: return false;
    // Unknown tags fall here as well: a body counts as holding user text unless its tag is listed
    // above.
    default: return true;
  }
}

HeadMatch MatchKnownHead(std::string_view bytes) {
  if (bytes.size() < 4) {
    for (const std::string_view head : {kChatMagic, kRefusedHead, kErrorHead}) {
      if (IsPrefixOf(bytes, head)) return HeadMatch::kMaybe;
    }
    return HeadMatch::kNo;
  }
  const std::string_view first = bytes.substr(0, 4);
  if (first == kRefusedHead || first == kErrorHead) return HeadMatch::kYes;
  if (first != kChatMagic) return HeadMatch::kNo;
  // With exactly four bytes the tag is empty and a prefix of the first row, so the answer is
  // kMaybe.
  const std::string_view tag = bytes.substr(4, 4);
  for (const TagEntry& entry : kServerTags) {
    if (entry.text == tag) return HeadMatch::kYes;
    // "<qm><x" gives kMaybe because "<xx>" may follow, while "<qm><z" fits no row and ends in kNo.
    if (tag.size() < 4 && IsPrefixOf(tag, entry.text)) return HeadMatch::kMaybe;
  }
  return HeadMatch::kNo;
}

HeadMatch MatchMessageHead(std::string_view bytes) {
  const HeadMatch known = MatchKnownHead(bytes);
  // Only a "<qm>" whose tag is not in the table goes on to the test of its shape.
  if (known != HeadMatch::kNo || !IsPrefixOf(bytes.substr(0, 4), kChatMagic)) return known;
  if (bytes.size() < 4) return HeadMatch::kMaybe;
  const std::string_view tag = bytes.substr(4, 4);
  auto tag_char = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  for (std::size_t i = 0; i < tag.size(); ++i) {
    // Checks the bytes that have come by their place: "<z" fits so far and gives kMaybe, "<z9>"
    // gives kYes, and "<zz!" fails at its last byte.
    const bool fits = (i == 0 || i == 3) ? tag[i] == (i == 0 ? '<' : '>') : tag_char(tag[i]);
    if (!fits) return HeadMatch::kNo;
  }
  return tag.size() < 4 ? HeadMatch::kMaybe : HeadMatch::kYes;
}

// Does not check the first eight bytes; the caller must know that they are "<qm><ym>". For
// "<qm><ym>12|" it gives a payload size of 12 and a head size of 11. Both outputs are written only
// with kReady.
SizedHeadStatus ReadSizedHead(std::string_view bytes, std::uint64_t max_payload, std::uint64_t& payload_size,
                              std::size_t& head_size) {
  std::uint64_t value = 0;
  for (std::size_t i = kServerHeadSize; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '|') {
      // A "|" right at byte 8 means that no digit came before it.
      if (i == kServerHeadSize || value > max_payload) return SizedHeadStatus::kBad;
      payload_size = value;
      head_size = i + 1;
      return SizedHeadStatus::kReady;
    }
    // The digit limit is tested before the value grows: 19 digits stay below 2^64, so the sum
    // below cannot overflow.
    if (c < '0' || c > '9' || i - kServerHeadSize >= kMaxSizeDigits) return SizedHeadStatus::kBad;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return SizedHeadStatus::kNeedMore;
}

ServerMessage ClassifyServerMessage(std::string_view bytes) {
  ServerMessage message;
  message.tag = ServerTagOfHead(bytes);
  message.bytes.assign(bytes);
  if (message.tag == ServerTag::kStray) {
    message.payload.assign(bytes);
    return message;
  }
  message.tag_text.assign(bytes.substr(4, 4));
  // A "<dr>" or "<er>" may come with fewer than eight bytes; without the min, substr would throw
  // for them.
  const std::string_view body = bytes.substr(std::min(bytes.size(), kServerHeadSize));
  switch (BodyFormOf(message.tag)) {
    case ServerBodyForm::kPlain: message.payload.assign(body); break;
    case ServerBodyForm::kCompressed: {
      TextInflater inflater;
      std::size_t used = 0;
      // Only a stream that reached its end gives a payload; a cut or damaged one leaves it empty.
      if (inflater.Feed(body, &used) == InflateStatus::kEnded) {
        message.payload = inflater.TakeText();
        // `used` is the number of body bytes the stream took, so the mark is looked for right
        // behind it and not inside the compressed data.
        message.recalled_mark = message.tag == ServerTag::kMessages && body.substr(used).starts_with(kRecallTag);
      }
      break;
    }
    case ServerBodyForm::kSized: {
      std::uint64_t size = 0;
      std::size_t head = 0;
      // No cap applies here, as the bytes are already in memory and the copy below is bounded by
      // them.
      if (ReadSizedHead(bytes, std::numeric_limits<std::uint64_t>::max(), size, head) == SizedHeadStatus::kReady) {
        // The smaller value is chosen in 64 bits before narrowing, so a huge declared size cannot
        // wrap where size_t has 32 bits. A declared 12 with only 5 bytes present gives those 5.
        message.payload.assign(
            bytes.substr(head, static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size() - head))));
      }
      break;
    }
  }
  return message;
}

}  // namespace cb
