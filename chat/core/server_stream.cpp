#include "chat/core/server_stream.h"

#include <algorithm>

namespace cb {

namespace {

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
  for (std::size_t at = bytes.find('<', 1); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
    if (MatchKnownHead(bytes.substr(at)) != HeadMatch::kNo) return at;
  }
  return std::string_view::npos;
}

}  // namespace

ServerStreamSplitter::ServerStreamSplitter(std::size_t max_message) : max_message_(max_message) {}

void ServerStreamSplitter::Reset() {
  phase_ = Phase::kHead;
  pending_.clear();
  undecided_ = 0;
  fields_left_ = 0;
  mark_.clear();
  inflated_.clear();
  inflater_.Reset();
}

void ServerStreamSplitter::Drop() {
  ++dropped_;
  Reset();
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
}

void ServerStreamSplitter::EmitPlain(std::vector<ServerMessage>& out) {
  // A top-level "<dr>" or "<er>" flushed early may be shorter than 8 bytes.
  std::string payload =
      tag_ == ServerTag::kStray ? pending_ : pending_.substr(std::min(pending_.size(), kServerHeadSize));
  Emit(out, std::move(payload), false);
}

void ServerStreamSplitter::EmitDecided(std::vector<ServerMessage>& out) {
  std::string next = pending_.substr(undecided_);
  pending_.resize(undecided_);
  EmitPlain(out);
  pending_ = std::move(next);
}

void ServerStreamSplitter::EmitUnmarked(std::vector<ServerMessage>& out) {
  std::string next = std::move(mark_);
  mark_.clear();
  Emit(out, std::move(inflated_), false);
  pending_ = std::move(next);
}

void ServerStreamSplitter::Flush(std::vector<ServerMessage>& out) {
  if (phase_ == Phase::kMark) {
    EmitUnmarked(out);
  } else if (phase_ == Phase::kPlainBody) {
    EmitDecided(out);
  }
}

bool ServerStreamSplitter::TakePlainBody(std::string_view& rest) {
  for (; fields_left_ > 0; --fields_left_) {
    const std::size_t separator = rest.find(kFieldSeparator);
    if (separator == std::string_view::npos) {
      pending_.append(rest);
      undecided_ = pending_.size();
      rest = {};
      return false;
    }
    pending_.append(rest.substr(0, separator + 1));
    rest.remove_prefix(separator + 1);
  }
  for (std::size_t at = rest.find('<'); at != std::string_view::npos; at = rest.find('<', at + 1)) {
    const HeadMatch match = MatchKnownHead(rest.substr(at, kServerHeadSize));
    if (match == HeadMatch::kNo) continue;
    pending_.append(rest.substr(0, at));
    rest.remove_prefix(at);
    if (match == HeadMatch::kYes) return true;
    // Too few bytes to tell, and no later position can hold a whole head.
    undecided_ = pending_.size();
    pending_.append(rest);
    rest = {};
    return false;
  }
  pending_.append(rest);
  undecided_ = pending_.size();
  rest = {};
  return false;
}

void ServerStreamSplitter::Feed(std::string_view read, std::vector<ServerMessage>& out) {
  std::string_view rest = read;
  // The last bytes of a held body may begin a head: look at them again
  // together with this read.
  std::string joined;
  if (phase_ == Phase::kPlainBody && undecided_ < pending_.size()) {
    joined.assign(pending_, undecided_);
    joined.append(read);
    pending_.resize(undecided_);
    rest = joined;
  }
  // The server sends each message in a send of its own: a body still short
  // of its separators ends where a read begins with a known head.
  if (phase_ == Phase::kPlainBody && fields_left_ > 0) {
    const HeadMatch match = MatchKnownHead(rest.substr(0, kServerHeadSize));
    if (match == HeadMatch::kYes) {
      EmitPlain(out);
    } else if (match == HeadMatch::kMaybe) {
      // A read too short to tell: decided together with the next one.
      undecided_ = pending_.size();
      pending_.append(rest);
      return;
    }
  }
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
          if (at != std::string_view::npos) {
            std::string next = pending_.substr(at);
            pending_.resize(at);
            tag_ = ServerTag::kStray;
            EmitPlain(out);
            pending_ = std::move(next);
            break;
          }
        }
        const ServerBodyForm form = BodyFormOf(tag_);
        if (form == ServerBodyForm::kCompressed) {
          inflater_.Reset();
          phase_ = Phase::kCompressed;
        } else if (form == ServerBodyForm::kSized) {
          phase_ = Phase::kSizedHead;
        } else {
          undecided_ = pending_.size();
          fields_left_ = PlainFieldsBeforeLast(tag_);
          phase_ = Phase::kPlainBody;
        }
        break;
      }
      case Phase::kPlainBody: {
        if (TakePlainBody(rest)) {
          EmitPlain(out);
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
          break;
        }
        if (rest.empty()) return;  // a part of the mark so far: wait for the rest
        EmitUnmarked(out);  // not a mark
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
          Drop();
          return;
        }
        sized_total_ = sized_head_ + size;
        phase_ = Phase::kSizedBody;
        break;
      }
      case Phase::kSizedBody: {
        const std::size_t missing = static_cast<std::size_t>(sized_total_ - pending_.size());
        const std::string_view piece = rest.substr(0, missing);
        pending_.append(piece);
        rest.remove_prefix(piece.size());
        if (pending_.size() < sized_total_) return;
        Emit(out, pending_.substr(sized_head_), false);
        break;
      }
    }
  }
}

}  // namespace cb
