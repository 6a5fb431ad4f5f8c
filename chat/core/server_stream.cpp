#include "chat/core/server_stream.h"

#include <algorithm>

namespace cb {

namespace {

constexpr std::size_t kNone = std::string::npos;

// True while `bytes` may still grow into a known head; false once a head is
// known or can no longer come.
bool AwaitsHead(std::string_view bytes) {
  if (bytes.size() < 4) {
    for (const std::string_view head : {kChatMagic, kRefusedHead, kErrorHead}) {
      if (head.substr(0, bytes.size()) == bytes) return true;
    }
    return false;
  }
  // "<dr>" and "<er>" carry a 4-byte reason as well: the handlers need it.
  const std::string_view first = bytes.substr(0, 4);
  return (first == kChatMagic || first == kRefusedHead || first == kErrorHead) && bytes.size() < kServerHeadSize;
}

// A message block as the server makes it: its head, then the header of zlib
// at the default level. 0x9C cannot follow an ASCII byte in UTF-8, so no
// name of ordinary text holds these bytes.
constexpr std::string_view kBlockStart = "<qm><xi>\x78\x9C";

// The plain heads that end a last field: messages that only change the
// conversations and the user list. Nothing that acts (ServerTagActs) is
// among them, so no text acts.
constexpr std::string_view kTextHeads[] = {"<qm><gj>", "<qm><gs>", "<qm><sc>", "<qm><xx>", "<qm><xj>",
                                           "<qm><ch>", "<qm><jy>", "<qm><tc>", "<qm><ok>", "<qm><wu>"};
constexpr std::string_view kSizedHead = "<qm><ym>";

enum class TextHead {
  kNo,
  kMaybe,  // too few bytes to tell
  kPlain,  // a plain head of kTextHeads
  kBlock,  // a compressed block's start: a candidate
  kSized,  // a sized head, while a payload is awaited
};

// What the bytes at a "<" inside a field begin. A field before the last
// ends only at a block; the last one at any head of kTextHeads as well, and
// at a sized head while a payload is awaited.
TextHead HeadInText(std::string_view bytes, bool last_field, bool payload_awaited) {
  TextHead result = TextHead::kNo;
  auto begins = [&](std::string_view head, TextHead whole) {
    const std::size_t n = std::min(bytes.size(), head.size());
    if (bytes.substr(0, n) != head.substr(0, n)) return false;
    if (n == head.size()) {
      result = whole;
      return true;
    }
    result = TextHead::kMaybe;
    return false;
  };
  if (begins(kBlockStart, TextHead::kBlock) || !last_field) return result;
  if (payload_awaited && begins(kSizedHead, TextHead::kSized)) return result;
  for (const std::string_view head : kTextHeads) {
    if (begins(head, TextHead::kPlain)) return result;
  }
  return result;
}

// The tags whose last field is a number (a program id, a message id, the
// guest flag): when it is not one, the body ended at a head inside it.
bool LastFieldIsNumber(ServerTag tag) {
  switch (tag) {
    case ServerTag::kUserBackground:
    case ServerTag::kUserReturned:
    case ServerTag::kUserOnline:
    case ServerTag::kUserOffline:
    case ServerTag::kMessageConfirmed: return true;
    default: return false;
  }
}

// An empty field is one a pause cut short, not a sign of a cut body.
bool IsNumberOrEmpty(std::string_view text) {
  if (text.empty()) return true;
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ServerStreamSplitter::ServerStreamSplitter(std::size_t max_message, AwaitedPayloads* awaited)
    : max_message_(max_message), awaited_(awaited) {}

bool ServerStreamSplitter::PayloadAwaited() const { return awaited_ != nullptr && !awaited_->empty(); }

void ServerStreamSplitter::ClearMessage() {
  phase_ = Phase::kHead;
  pending_.clear();
  undecided_ = 0;
  rejoin_ = 0;
  held_read_at_ = kNone;
  fields_left_ = 0;
  last_field_at_ = 0;
  candidate_ = kNone;
  mark_.clear();
  inflated_.clear();
  sized_form_ok_ = false;
  skip_left_ = 0;
  inflater_.Reset();
}

void ServerStreamSplitter::Reset() {
  ClearMessage();
  after_text_ = false;
}

void ServerStreamSplitter::Drop() {
  ++dropped_;
  Reset();
}

void ServerStreamSplitter::Emit(std::vector<ServerMessage>& out, std::string payload, bool recalled) {
  if (tag_ != ServerTag::kStray || !pending_.empty()) {
    ServerMessage message;
    message.tag = tag_;
    if (tag_ != ServerTag::kStray) message.tag_text = pending_.substr(4, 4);
    message.bytes = std::move(pending_);
    message.payload = std::move(payload);
    message.recalled_mark = recalled;
    out.push_back(std::move(message));
  }
  pending_.clear();
  phase_ = Phase::kHead;
  held_read_at_ = kNone;
  candidate_ = kNone;
  sized_form_ok_ = false;
}

std::string ServerStreamSplitter::CutAtHeadInside() {
  if (!LastFieldIsNumber(tag_) || fields_left_ != 0 || last_field_at_ <= kServerHeadSize) return {};
  if (IsNumberOrEmpty(std::string_view(pending_).substr(last_field_at_))) return {};
  const std::string_view fields = std::string_view(pending_).substr(0, last_field_at_ - 1);
  for (std::size_t at = fields.find('<', kServerHeadSize); at != kNone; at = fields.find('<', at + 1)) {
    if (HeadInText(fields.substr(at), true, false) != TextHead::kPlain) continue;
    std::string tail = pending_.substr(at);
    pending_.resize(at);
    return tail;
  }
  return {};
}

std::string ServerStreamSplitter::EmitPlain(std::vector<ServerMessage>& out) {
  std::string tail = CutAtHeadInside();
  // A top-level "<dr>" or "<er>" flushed early may be shorter than 8 bytes.
  std::string payload =
      tag_ == ServerTag::kStray ? pending_ : pending_.substr(std::min(pending_.size(), kServerHeadSize));
  Emit(out, std::move(payload), false);
  return tail;
}

void ServerStreamSplitter::EmitDecided(std::vector<ServerMessage>& out) {
  // A read too short to tell begins the next message where a read began:
  // for certain, unless it may be the rest of a user's text.
  const bool certain = held_read_at_ != kNone && held_read_at_ == undecided_ && !BodyHoldsUserText(tag_);
  std::string next = pending_.substr(undecided_);
  pending_.resize(undecided_);
  std::string tail = EmitPlain(out);
  after_text_ = !certain || !tail.empty();
  if (tail.empty()) {
    pending_ = std::move(next);
    return;
  }
  tail.append(next);
  Parse(tail, out);
}

void ServerStreamSplitter::EmitUnmarked(std::vector<ServerMessage>& out) {
  std::string next = std::move(mark_);
  mark_.clear();
  Emit(out, std::move(inflated_), false);
  after_text_ = false;
  pending_ = std::move(next);
}

void ServerStreamSplitter::BecomeText(std::string_view& rest, std::string& replay, std::size_t from) {
  std::string again = pending_.substr(from);
  again.append(rest);
  pending_.resize(from);
  tag_ = ServerTag::kStray;
  phase_ = Phase::kPlainBody;
  fields_left_ = 0;
  candidate_ = kNone;
  held_read_at_ = kNone;
  rejoin_ = undecided_ = pending_.size();
  replay = std::move(again);
  rest = replay;
}

void ServerStreamSplitter::EndCandidate(std::vector<ServerMessage>& out) {
  while (phase_ == Phase::kPlainBody && candidate_ != kNone) {
    std::string again = pending_.substr(candidate_ + 1);
    pending_.resize(candidate_ + 1);
    candidate_ = kNone;
    held_read_at_ = kNone;
    rejoin_ = undecided_ = pending_.size();
    Parse(again, out);
  }
}

void ServerStreamSplitter::Flush(std::vector<ServerMessage>& out) {
  for (;;) {
    if (phase_ == Phase::kPlainBody && candidate_ != kNone) {
      EndCandidate(out);
    } else if (SizedFormOpenInText()) {
      std::string replay;
      std::string_view rest;
      ++dropped_;
      BecomeText(rest, replay, 1);
      Parse(rest, out);
    } else if (phase_ == Phase::kMark) {
      EmitUnmarked(out);
    } else if (phase_ == Phase::kPlainBody) {
      EmitDecided(out);
    } else {
      return;
    }
  }
}

ServerStreamSplitter::PlainStep ServerStreamSplitter::TakeCandidate(std::string_view& rest) {
  std::size_t used = 0;
  const InflateStatus status = trial_.Feed(rest, &used);
  pending_.append(rest.substr(0, used));
  rest.remove_prefix(used);
  if (status == InflateStatus::kNeedMore) {
    rejoin_ = undecided_ = pending_.size();
    return PlainStep::kNeedMore;
  }
  // A block is whole with its nine fields.
  const bool block =
      status == InflateStatus::kEnded && std::count(trial_.text().begin(), trial_.text().end(), kFieldSeparator) == 8;
  replay_at_ = block ? candidate_ : candidate_ + 1;
  candidate_ = kNone;
  return block ? PlainStep::kEndAt : PlainStep::kRescan;
}

ServerStreamSplitter::PlainStep ServerStreamSplitter::TakePlainBody(std::string_view& rest) {
  for (;;) {
    if (candidate_ != kNone) return TakeCandidate(rest);
    const bool last = fields_left_ == 0;
    const std::size_t separator = last ? kNone : rest.find(kFieldSeparator);
    const std::string_view field = rest.substr(0, separator);
    for (std::size_t at = field.find('<'); at != kNone; at = field.find('<', at + 1)) {
      const TextHead head = HeadInText(rest.substr(at, kBlockStart.size()), last, PayloadAwaited());
      if (head == TextHead::kNo) continue;
      pending_.append(rest.substr(0, at));
      rest.remove_prefix(at);
      if (head == TextHead::kMaybe) {
        // Too few bytes to tell, at the end of the read: looked at again
        // with the next one. At a quiet line they are part of a field
        // before the last, and begin the next message after the last.
        rejoin_ = pending_.size();
        if (last) undecided_ = pending_.size();
        pending_.append(rest);
        if (!last) undecided_ = pending_.size();
        rest = {};
        return PlainStep::kNeedMore;
      }
      if (head != TextHead::kBlock) return PlainStep::kEnd;
      candidate_ = pending_.size();
      trial_.Reset();
      pending_.append(rest.substr(0, kServerHeadSize));
      rest.remove_prefix(kServerHeadSize);
      break;
    }
    if (candidate_ != kNone) continue;
    if (separator == kNone) {
      pending_.append(rest);
      rejoin_ = undecided_ = pending_.size();
      rest = {};
      return PlainStep::kNeedMore;
    }
    pending_.append(rest.substr(0, separator + 1));
    rest.remove_prefix(separator + 1);
    if (--fields_left_ == 0) last_field_at_ = pending_.size();
  }
}

void ServerStreamSplitter::Feed(std::string_view read, std::vector<ServerMessage>& out) {
  // A read that begins with a head ends a candidate still waiting for its
  // stream: its bytes were text. Otherwise the read goes on with the stream.
  if (phase_ == Phase::kPlainBody && candidate_ != kNone && MatchMessageHead(read) == HeadMatch::kYes) {
    EndCandidate(out);
  }
  std::string_view rest = read;
  std::string joined;
  if (phase_ == Phase::kPlainBody && candidate_ == kNone) {
    // The last bytes of a held body may begin a head: they are looked at
    // again together with this read.
    if (rejoin_ < pending_.size()) {
      joined.assign(pending_, rejoin_);
      joined.append(read);
    }
    const bool held_read = held_read_at_ != kNone;
    std::string held;  // a read too short to tell, and this one
    std::string_view read_start = read;
    if (held_read) {
      held.assign(pending_, held_read_at_);
      held.append(read);
      read_start = held;
    }
    // A head that the body's last bytes and this read may share is looked
    // for where it begins.
    const bool shared =
        !held_read && !joined.empty() && HeadInText(joined, fields_left_ == 0, PayloadAwaited()) != TextHead::kNo;
    // A read that begins with a message head ends the held body: the server
    // sends each message in a send of its own.
    const HeadMatch starts = shared ? HeadMatch::kNo : MatchMessageHead(read_start);
    if (held_read && starts == HeadMatch::kNo && MatchMessageHead(read) != HeadMatch::kNo) {
      // The read held before was body text; this one may begin a head.
      held_read_at_ = kNone;
      undecided_ = pending_.size();
      Feed(read, out);
      return;
    }
    if (starts == HeadMatch::kYes) {
      if (held_read) pending_.resize(held_read_at_);
      held_read_at_ = kNone;
      // Where the held body may hold a user's text, the read may begin
      // inside it: what it begins with may not act.
      const bool user_text = BodyHoldsUserText(tag_);
      const std::string start(read_start);
      std::string tail = EmitPlain(out);
      if (!tail.empty()) {
        after_text_ = true;
        Parse(tail, out);
        Feed(start, out);
        return;
      }
      after_text_ = user_text;
      Parse(start, out);
      return;
    }
    if (starts == HeadMatch::kMaybe) {
      // A read too short to tell: decided together with the next one.
      if (!held_read) held_read_at_ = undecided_ = pending_.size();
      pending_.append(read);
      return;
    }
    held_read_at_ = kNone;
    if (!joined.empty()) {
      pending_.resize(rejoin_);
      rest = joined;
    }
  } else if (phase_ == Phase::kHead && pending_.empty()) {
    after_text_ = false;  // a read that begins with nothing held begins a message
  }
  Parse(rest, out);
}

void ServerStreamSplitter::Parse(std::string_view rest, std::vector<ServerMessage>& out) {
  std::string replay;
  for (;;) {
    switch (phase_) {
      case Phase::kHead: {
        if (pending_.empty() && rest.empty()) return;
        while (AwaitsHead(pending_)) {
          if (rest.empty()) return;
          pending_.push_back(rest.front());
          rest.remove_prefix(1);
        }
        tag_ = ServerTagOfHead(pending_);
        // No head, a tag that is not tag-shaped, a payload while nothing is
        // asked for, or one that acts where a message may not begin for
        // certain: text, scanned for heads from its second byte.
        if (tag_ == ServerTag::kStray ||
            (tag_ == ServerTag::kUnknownTag && MatchMessageHead(pending_) != HeadMatch::kYes) ||
            (tag_ == ServerTag::kLargePayload && !PayloadAwaited()) || (after_text_ && ServerTagActs(tag_))) {
          BecomeText(rest, replay, 1);
          break;
        }
        // A block's head there is a candidate, as inside a field.
        if (after_text_ && tag_ == ServerTag::kMessages) {
          BecomeText(rest, replay, 0);
          break;
        }
        const ServerBodyForm form = BodyFormOf(tag_);
        if (form == ServerBodyForm::kCompressed) {
          inflater_.Reset();
          phase_ = Phase::kCompressed;
        } else if (form == ServerBodyForm::kSized) {
          sized_form_ok_ = false;
          phase_ = Phase::kSizedHead;
        } else {
          rejoin_ = undecided_ = pending_.size();
          held_read_at_ = kNone;
          fields_left_ = PlainFieldsBeforeLast(tag_);
          last_field_at_ = pending_.size();
          candidate_ = kNone;
          phase_ = Phase::kPlainBody;
        }
        break;
      }
      case Phase::kPlainBody: {
        const PlainStep step = TakePlainBody(rest);
        if (step == PlainStep::kEnd) {
          std::string tail = EmitPlain(out);
          after_text_ = true;  // the next head was found inside text
          if (!tail.empty()) {
            tail.append(rest);
            replay = std::move(tail);
            rest = replay;
          }
          break;
        }
        if (step == PlainStep::kEndAt || step == PlainStep::kRescan) {
          std::string again = pending_.substr(replay_at_);
          again.append(rest);
          pending_.resize(replay_at_);
          if (step == PlainStep::kEndAt) {
            // The body ends at a whole block: the block begins for certain.
            std::string tail = EmitPlain(out);
            after_text_ = !tail.empty();
            again.insert(0, tail);
          }
          replay = std::move(again);
          rest = replay;
          break;
        }
        if (pending_.size() > max_message_) {
          Drop();
          return;
        }
        // A stray read is not held, unless a block may begin in it; bytes
        // that may begin a head start the next message.
        if (tag_ == ServerTag::kStray && candidate_ == kNone) EmitDecided(out);
        return;
      }
      case Phase::kCompressed: {
        std::size_t used = 0;
        const InflateStatus status = inflater_.Feed(rest, &used);
        pending_.append(rest.substr(0, used));
        rest.remove_prefix(used);
        if (status == InflateStatus::kNeedMore) {
          if (pending_.size() > max_message_) Drop();
          return;
        }
        if (status != InflateStatus::kEnded) {
          // A damaged accepted login still reaches its handler, with no
          // data: it keeps the tables and closes the waiting login window.
          if (tag_ == ServerTag::kLoginAccepted) {
            pending_.append(rest);
            Emit(out, std::string(), false);
            after_text_ = false;
            return;
          }
          // Only its own head was no head: what follows its "<" is text.
          ++dropped_;
          BecomeText(rest, replay, 1);
          break;
        }
        after_text_ = false;
        inflated_ = inflater_.TakeText();
        if (tag_ != ServerTag::kMessages || rest.empty()) {
          Emit(out, std::move(inflated_), false);
          break;
        }
        phase_ = Phase::kMark;
        break;
      }
      case Phase::kMark: {
        while (mark_.size() < kRecallTag.size() && !rest.empty() &&
               kRecallTag.substr(0, mark_.size() + 1) == std::string_view(mark_ + rest.front())) {
          mark_.push_back(rest.front());
          rest.remove_prefix(1);
        }
        if (mark_ == kRecallTag) {
          pending_.append(mark_);
          mark_.clear();
          Emit(out, std::move(inflated_), true);
          after_text_ = false;
          break;
        }
        if (rest.empty()) return;  // a part of the mark so far: wait for the rest
        EmitUnmarked(out);         // not a mark
        break;
      }
      case Phase::kSizedHead: {
        // The head is at most 8 + 19 digits + "|": take it byte by byte.
        SizedHeadStatus status = SizedHeadStatus::kNeedMore;
        std::uint64_t size = 0;
        while (!rest.empty() && status == SizedHeadStatus::kNeedMore) {
          pending_.push_back(rest.front());
          rest.remove_prefix(1);
          status = ReadSizedHead(pending_, max_message_, size, sized_head_);
        }
        if (status == SizedHeadStatus::kNeedMore) return;
        if (status == SizedHeadStatus::kBad) {
          ++dropped_;
          BecomeText(rest, replay, 1);
          break;
        }
        sized_total_ = sized_head_ + size;
        phase_ = Phase::kSizedBody;
        break;
      }
      case Phase::kSizedBody: {
        // The payload's bytes are data, taken by the count alone.
        const std::size_t missing = static_cast<std::size_t>(sized_total_ - pending_.size());
        const std::string_view piece = rest.substr(0, missing);
        pending_.append(piece);
        rest.remove_prefix(piece.size());
        const std::string_view payload = std::string_view(pending_).substr(sized_head_);
        if (!sized_form_ok_) {
          const SizedHeadStatus form =
              awaited_ ? awaited_->Match(payload, sized_total_ - sized_head_) : SizedHeadStatus::kBad;
          if (form == SizedHeadStatus::kNeedMore) return;
          if (form == SizedHeadStatus::kBad) {
            ++dropped_;
            if (after_text_) {
              // No answer to anything asked: its head was text.
              BecomeText(rest, replay, 1);
              break;
            }
            // Where a message begins for certain while an answer is awaited,
            // the server sent it: one corrupt message, dropped whole by its
            // count and never read.
            skip_left_ = sized_total_ - pending_.size();
            pending_.clear();
            phase_ = Phase::kSkip;
            break;
          }
          sized_form_ok_ = true;
        }
        if (pending_.size() < sized_total_) return;
        std::string taken(payload);
        awaited_->Answered(taken);
        Emit(out, std::move(taken), false);
        after_text_ = false;
        break;
      }
      case Phase::kSkip: {
        const std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(skip_left_, rest.size()));
        rest.remove_prefix(skipped);
        skip_left_ -= skipped;
        if (skip_left_ > 0) return;
        ClearMessage();
        after_text_ = false;
        break;
      }
    }
  }
}

}  // namespace cb
