/*
 * Remembers what was asked of the server and recognises the answers by their first bytes. The
 * Await methods queue requests, Match judges a payload from its start and full size while it may
 * still be arriving, and Answered takes the matching request off the queue once the payload is
 * whole.
 */
#include "chat/core/awaited_payloads.h"

#include <algorithm>

namespace cb {

namespace {

// A zlib header: deflate with a window of at most 32 KiB, and the check bits.
bool IsZlibHeader(unsigned char method, unsigned char flags) {
  // For example 0x78 0x9C passes: the low half of 0x78 is 8, the high half 7, and 0x789C is 30876,
  // which is 31 times 996.
  return (method & 0x0F) == 8 && (method >> 4) <= 7 && ((method << 8) | flags) % 31 == 0;
}

// Whether `start` begins with `form`: kNeedMore while it is a shorter part of
// it and more of the payload is to come.
SizedHeadStatus Begins(std::string_view start, std::uint64_t size, std::string_view form) {
  // `size` is the whole payload's length, so one shorter than the form can never match, however
  // much has arrived.
  if (size < form.size()) return SizedHeadStatus::kBad;
  const std::size_t n = std::min(start.size(), form.size());
  if (start.substr(0, n) != form.substr(0, n)) return SizedHeadStatus::kBad;
  return n == form.size() ? SizedHeadStatus::kReady : SizedHeadStatus::kNeedMore;
}

}  // namespace

void AwaitedPayloads::Add(Request request) {
  for (const Request& awaited : requests_) {
    if (awaited.kind == request.kind && awaited.key == request.key) return;
  }
  // The queue is bounded: when it is full the oldest request is forgotten, and its answer is then
  // matched only against the others.
  if (requests_.size() == kMaxAwaited) requests_.pop_front();
  requests_.push_back(std::move(request));
}

void AwaitedPayloads::AwaitPage(int conversation, int tab) {
  Add({Kind::kPage, std::to_string(conversation) + ":" + std::to_string(tab)});
}

void AwaitedPayloads::AwaitResource(std::string_view path) {
  // The first character picks the kind and is cut from the key. A path with nothing after it, or
  // with another first character, adds no request.
  if (path.size() < 2) return;
  if (path.front() == '&') Add({Kind::kDataFile, std::string(path.substr(1))});
  if (path.front() == '#') Add({Kind::kDownload, std::string(path.substr(1))});
}

SizedHeadStatus AwaitedPayloads::MatchOne(const Request& request, std::string_view start, std::uint64_t size) {
  switch (request.kind) {
    case Kind::kDataFile: return Begins(start, size, "<im>" + request.key + "|");
    case Kind::kDownload: {
      // With only "<w" received both forms are still possible and the first reports kNeedMore; a
      // following "j" rules it out and the second form decides. The key is not compared, so either
      // mark answers any awaited download.
      const SizedHeadStatus compressed = Begins(start, size, "<wz>");
      return compressed != SizedHeadStatus::kBad ? compressed : Begins(start, size, "<wj>");
    }
    case Kind::kPage:
      if (size < 2) return SizedHeadStatus::kBad;
      if (start.size() < 2) return SizedHeadStatus::kNeedMore;
      return IsZlibHeader(static_cast<unsigned char>(start[0]), static_cast<unsigned char>(start[1]))
                 ? SizedHeadStatus::kReady
                 : SizedHeadStatus::kBad;
  }
  return SizedHeadStatus::kBad;
}

SizedHeadStatus AwaitedPayloads::Match(std::string_view start, std::uint64_t size) const {
  if (requests_.empty()) return SizedHeadStatus::kBad;
  // An empty payload answers nothing and costs nothing.
  if (size == 0) return SizedHeadStatus::kReady;
  SizedHeadStatus best = SizedHeadStatus::kBad;
  for (const Request& request : requests_) {
    const SizedHeadStatus status = MatchOne(request, start, size);
    if (status == SizedHeadStatus::kReady) return status;
    // One request still undecided keeps the payload open, but a later one may yet be ready, so the
    // search goes on.
    if (status == SizedHeadStatus::kNeedMore) best = status;
  }
  return best;
}

void AwaitedPayloads::Answered(std::string_view payload) {
  // Only the first match in queue order is removed, so of two awaited downloads one answer clears
  // the older. An empty payload matches no request here and removes nothing.
  const auto answered = std::find_if(requests_.begin(), requests_.end(), [&](const Request& request) {
    return MatchOne(request, payload, payload.size()) == SizedHeadStatus::kReady;
  });
  if (answered != requests_.end()) requests_.erase(answered);
}

}  // namespace cb
