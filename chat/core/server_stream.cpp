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

// Where a known head, or the start of one, begins inside `bytes` after their
// first byte; npos when none does.
std::size_t HeadInside(std::string_view bytes) {
  for (std::size_t at = bytes.find('<', 1); at != kNone; at = bytes.find('<', at + 1)) {
    if (MatchKnownHead(bytes.substr(at)) != HeadMatch::kNo) return at;
  }
  return kNone;
}

// Where a message head begins in `bytes`; npos when none does.
std::size_t MessageHeadIn(std::string_view bytes) {
  for (std::size_t at = bytes.find('<'); at != kNone; at = bytes.find('<', at + 1)) {
    if (MatchMessageHead(bytes.substr(at, kServerHeadSize)) == HeadMatch::kYes) return at;
  }
  return kNone;
}

// A compressed message as the server makes it: its head, then the header of
// zlib at the default level. 0x9C cannot follow an ASCII byte in UTF-8, so
// no name of ordinary text holds these bytes.
constexpr std::string_view kBlockStart = "<qm><xi>\x78\x9C";
constexpr std::string_view kLoginStart = "<qm><dr>\x78\x9C";

HeadMatch MatchCompressedStart(std::string_view bytes) {
  HeadMatch match = HeadMatch::kNo;
  for (const std::string_view start : {kBlockStart, kLoginStart}) {
    const std::size_t n = std::min(bytes.size(), start.size());
    if (bytes.substr(0, n) != start.substr(0, n)) continue;
    if (n == start.size()) return HeadMatch::kYes;
    match = HeadMatch::kMaybe;
  }
  return match;
}

// Whether a message head follows a compressed message, after a block's mark too.
HeadMatch FollowedByHead(std::string_view after, bool block) {
  if (block) {
    if (after.starts_with(kRecallTag)) return MatchMessageHead(after.substr(kRecallTag.size()));
    if (after.size() < kRecallTag.size() && kRecallTag.starts_with(after)) return HeadMatch::kMaybe;
  }
  return MatchMessageHead(after);
}

}  // namespace

ServerStreamSplitter::ServerStreamSplitter(std::size_t max_message) : max_message_(max_message) {}

void ServerStreamSplitter::ClearMessage() {
  phase_ = Phase::kHead;
  pending_.clear();
  undecided_ = 0;
  rejoin_ = 0;
  held_read_at_ = kNone;
  fields_left_ = 0;
  candidate_ = kNone;
  candidate_ended_ = false;
  mark_.clear();
  inflated_.clear();
  sized_form_ok_ = false;
  tentative_ = false;
  inflater_.Reset();
}

void ServerStreamSplitter::Reset() {
  ClearMessage();
  lead_.clear();
  after_text_ = false;
}

void ServerStreamSplitter::Drop() {
  ++dropped_;
  Reset();
}

void ServerStreamSplitter::DropTentative() {
  ++dropped_;
  ClearMessage();
  after_text_ = true;
}

void ServerStreamSplitter::Emit(std::vector<ServerMessage>& out, std::string payload, bool recalled) {
  ServerMessage message;
  message.tag = tag_;
  if (tag_ != ServerTag::kStray) message.tag_text = pending_.substr(4, 4);
  message.bytes = std::move(pending_);
  message.payload = std::move(payload);
  message.recalled_mark = recalled;
  out.push_back(std::move(message));
  pending_.clear();
  phase_ = Phase::kHead;
  held_read_at_ = kNone;
  candidate_ = kNone;
  candidate_ended_ = false;
  sized_form_ok_ = false;
  tentative_ = false;
}

void ServerStreamSplitter::EmitPlain(std::vector<ServerMessage>& out) {
  // A top-level "<dr>" or "<er>" flushed early may be shorter than 8 bytes.
  std::string payload =
      tag_ == ServerTag::kStray ? pending_ : pending_.substr(std::min(pending_.size(), kServerHeadSize));
  Emit(out, std::move(payload), false);
}

void ServerStreamSplitter::EmitDecided(std::vector<ServerMessage>& out) {
  const bool read_start = held_read_at_ != kNone && held_read_at_ == undecided_;
  std::string next = pending_.substr(undecided_);
  pending_.resize(undecided_);
  EmitPlain(out);
  pending_ = std::move(next);
  after_text_ = !read_start;
}

void ServerStreamSplitter::EmitUnmarked(std::vector<ServerMessage>& out) {
  std::string next = std::move(mark_);
  mark_.clear();
  Emit(out, std::move(inflated_), false);
  after_text_ = false;
  pending_ = std::move(next);
}

void ServerStreamSplitter::EmitBeforeCandidate(std::vector<ServerMessage>& out, std::string_view after) {
  std::string next = pending_.substr(candidate_);
  next.append(after);
  pending_.resize(candidate_);
  EmitPlain(out);
  after_text_ = false;
  Parse(next, out);
}

void ServerStreamSplitter::Flush(std::vector<ServerMessage>& out) {
  // A compressed message that ends a held field is a message of its own:
  // a short body coalesced with a block.
  if (phase_ == Phase::kPlainBody && candidate_ended_) {
    EmitBeforeCandidate(out, {});
  }
  if (phase_ == Phase::kMark) {
    EmitUnmarked(out);
  } else if (phase_ == Phase::kPlainBody) {
    EmitDecided(out);
  }
}

ServerStreamSplitter::PlainStep ServerStreamSplitter::TakeCandidate(std::string_view& rest) {
  auto rescan = [this] {
    replay_at_ = candidate_ + 1;
    candidate_ = kNone;
    candidate_ended_ = false;
    return PlainStep::kRescan;
  };
  const bool block = std::string_view(pending_).substr(candidate_ + 4, 4) == kMessageTag;
  if (!candidate_ended_) {
    std::size_t used = 0;
    const InflateStatus status = trial_.Feed(rest, &used);
    pending_.append(rest.substr(0, used));
    rest.remove_prefix(used);
    if (status == InflateStatus::kNeedMore) {
      rejoin_ = undecided_ = pending_.size();
      return PlainStep::kNeedMore;
    }
    // A block is whole with its nine fields.
    if (status != InflateStatus::kEnded ||
        (block && std::count(trial_.text().begin(), trial_.text().end(), kFieldSeparator) != 8)) {
      return rescan();
    }
    candidate_ended_ = true;
    candidate_end_ = pending_.size();
  }
  const HeadMatch next = FollowedByHead(rest, block);
  if (next == HeadMatch::kYes) {
    replay_at_ = candidate_;
    return PlainStep::kEndAt;
  }
  if (next == HeadMatch::kNo) return rescan();
  rejoin_ = pending_.size();
  pending_.append(rest);
  undecided_ = pending_.size();
  rest = {};
  return PlainStep::kNeedMore;
}

ServerStreamSplitter::PlainStep ServerStreamSplitter::TakePlainBody(std::string_view& rest) {
  while (fields_left_ > 0) {
    if (candidate_ != kNone) return TakeCandidate(rest);
    const std::size_t separator = rest.find(kFieldSeparator);
    const std::string_view field = rest.substr(0, separator);
    for (std::size_t at = field.find('<'); at != kNone; at = field.find('<', at + 1)) {
      const HeadMatch match = MatchCompressedStart(rest.substr(at, kBlockStart.size()));
      if (match == HeadMatch::kNo) continue;
      pending_.append(rest.substr(0, at));
      rest.remove_prefix(at);
      if (match == HeadMatch::kMaybe) {
        // Too few bytes to tell, at the end of the read: looked at again
        // with the next one, and part of the field at a quiet line.
        rejoin_ = pending_.size();
        pending_.append(rest);
        undecided_ = pending_.size();
        rest = {};
        return PlainStep::kNeedMore;
      }
      candidate_ = pending_.size();
      candidate_ended_ = false;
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
    --fields_left_;
  }
  for (std::size_t at = rest.find('<'); at != kNone; at = rest.find('<', at + 1)) {
    const HeadMatch match = MatchKnownHead(rest.substr(at, kServerHeadSize));
    if (match == HeadMatch::kNo) continue;
    pending_.append(rest.substr(0, at));
    rest.remove_prefix(at);
    if (match == HeadMatch::kYes) return PlainStep::kEnd;
    // Too few bytes to tell, and no later position can hold a whole head.
    rejoin_ = undecided_ = pending_.size();
    pending_.append(rest);
    rest = {};
    return PlainStep::kNeedMore;
  }
  pending_.append(rest);
  rejoin_ = undecided_ = pending_.size();
  rest = {};
  return PlainStep::kNeedMore;
}

void ServerStreamSplitter::Feed(std::string_view read, std::vector<ServerMessage>& out) {
  std::string joined;
  std::string_view rest = read;
  if (phase_ == Phase::kSizedHead || phase_ == Phase::kSizedBody) {
    if (!lead_.empty()) {
      joined = std::move(lead_);
      lead_.clear();
      joined.append(read);
      rest = joined;
    }
    // A read that begins with a message head is a message, not more payload.
    const HeadMatch starts = MatchMessageHead(rest);
    if (starts == HeadMatch::kYes) {
      ++dropped_;
      ClearMessage();
      after_text_ = false;
    } else if (starts == HeadMatch::kMaybe) {
      const bool ends_payload =
          phase_ == Phase::kSizedBody && sized_form_ok_ && pending_.size() + rest.size() >= sized_total_;
      if (!ends_payload) {
        lead_.assign(rest);
        return;
      }
    }
  } else if (phase_ == Phase::kPlainBody) {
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
    HeadMatch shared = HeadMatch::kNo;
    if (!held_read && !joined.empty()) {
      shared = fields_left_ == 0 ? MatchKnownHead(joined) : MatchCompressedStart(joined);
    }
    // A read that begins with a message head ends the held body: the server
    // sends each message in a send of its own. Inside the stream of a
    // compressed message found in a field, a read begins anywhere.
    const bool in_stream = candidate_ != kNone && !candidate_ended_;
    const HeadMatch starts = shared != HeadMatch::kNo || in_stream ? HeadMatch::kNo : MatchMessageHead(read_start);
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
      // A compressed message that ended the field, with its mark, before this read.
      if (candidate_ended_) {
        const bool block = std::string_view(pending_).substr(candidate_ + 4, 4) == kMessageTag;
        const std::string after = pending_.substr(candidate_end_) + std::string(read_start);
        if (FollowedByHead(after, block) == HeadMatch::kYes) {
          EmitBeforeCandidate(out, read_start);
          return;
        }
      }
      EmitPlain(out);
      after_text_ = false;
      Parse(read_start, out);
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
    after_text_ = false;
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
        if (tag_ == ServerTag::kStray || tag_ == ServerTag::kUnknownTag) {
          // A known head inside bytes that are no head, or inside the tag of
          // "<qm>", wins as it would inside a body: what comes before it is
          // a stray read.
          const std::size_t at = HeadInside(pending_);
          if (at != kNone) {
            std::string next = pending_.substr(at);
            pending_.resize(at);
            tag_ = ServerTag::kStray;
            EmitPlain(out);
            pending_ = std::move(next);
            after_text_ = true;
            break;
          }
        }
        const ServerBodyForm form = BodyFormOf(tag_);
        if (form == ServerBodyForm::kCompressed) {
          inflater_.Reset();
          phase_ = Phase::kCompressed;
        } else if (form == ServerBodyForm::kSized) {
          tentative_ = after_text_;
          sized_form_ok_ = false;
          phase_ = Phase::kSizedHead;
        } else {
          rejoin_ = undecided_ = pending_.size();
          held_read_at_ = kNone;
          fields_left_ = PlainFieldsBeforeLast(tag_);
          candidate_ = kNone;
          candidate_ended_ = false;
          phase_ = Phase::kPlainBody;
        }
        break;
      }
      case Phase::kPlainBody: {
        const PlainStep step = TakePlainBody(rest);
        if (step == PlainStep::kEnd) {
          EmitPlain(out);
          after_text_ = true;  // the next head was found inside text
          break;
        }
        if (step == PlainStep::kEndAt || step == PlainStep::kRescan) {
          std::string again = pending_.substr(replay_at_);
          again.append(rest);
          pending_.resize(replay_at_);
          replay = std::move(again);
          rest = replay;
          if (step == PlainStep::kEndAt) {
            EmitPlain(out);
            after_text_ = false;
          }
          break;
        }
        if (pending_.size() > max_message_) {
          Drop();
          return;
        }
        // A stray read is not held; bytes that may begin a head start the next message.
        if (tag_ == ServerTag::kStray) EmitDecided(out);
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
        after_text_ = false;
        if (status != InflateStatus::kEnded) {
          // A damaged accepted login still reaches its handler, with no
          // data: it keeps the tables and closes the waiting login window.
          if (tag_ == ServerTag::kLoginAccepted) {
            pending_.append(rest);
            Emit(out, std::string(), false);
            return;
          }
          Drop();
          return;
        }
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
          if (tentative_) {
            // The byte that showed it may begin the next message.
            pending_.pop_back();
            rest = std::string_view(rest.data() - 1, rest.size() + 1);
            DropTentative();
            break;
          }
          Drop();
          return;
        }
        sized_total_ = sized_head_ + size;
        phase_ = Phase::kSizedBody;
        break;
      }
      case Phase::kSizedBody: {
        const std::size_t missing = static_cast<std::size_t>(sized_total_ - pending_.size());
        std::string_view piece = rest.substr(0, missing);
        if (tentative_) {
          // A head in the data of a payload found inside text shows that the
          // count was text: the messages after it are kept.
          const std::size_t head = MessageHeadIn(piece);
          if (head != kNone) {
            rest.remove_prefix(head);
            DropTentative();
            break;
          }
          // One may be beginning where the read ends, before the payload's:
          // it waits for the next read.
          if (piece.size() == rest.size() && piece.size() < missing) {
            for (std::size_t at = piece.size() > kServerHeadSize ? piece.size() - kServerHeadSize : 0;
                 at < piece.size(); ++at) {
              if (MatchMessageHead(piece.substr(at)) == HeadMatch::kMaybe) {
                piece = piece.substr(0, at);
                break;
              }
            }
          }
        }
        pending_.append(piece);
        rest.remove_prefix(piece.size());
        if (!sized_form_ok_) {
          const SizedHeadStatus form =
              CheckSizedPayloadForm(std::string_view(pending_).substr(sized_head_), sized_total_ - sized_head_);
          if (form == SizedHeadStatus::kNeedMore) {
            lead_.assign(rest);
            return;
          }
          if (form == SizedHeadStatus::kBad) {
            if (tentative_) {
              DropTentative();
              break;
            }
            Drop();
            return;
          }
          sized_form_ok_ = true;
        }
        if (pending_.size() < sized_total_) {
          lead_.assign(rest);
          return;
        }
        Emit(out, pending_.substr(sized_head_), false);
        after_text_ = false;
        break;
      }
    }
  }
}

}  // namespace cb
