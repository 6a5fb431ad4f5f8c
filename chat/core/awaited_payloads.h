// The sized answers ("<qm><ym>") the client waits for. Every such payload
// answers a request the client sent (XZYM): an information page of a tab, a
// file for the data folder by its path, or a download by its key. The stream
// splitter takes a sized message only in the form of a request still awaited
// here, so that a count inside text the server relays (a name, a program
// id) reads as text. A request is awaited until a payload of its form came
// whole, or until the connection ends (Clear).
//
// Window-free; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "chat/core/server_message.h"

namespace cb {

class AwaitedPayloads {
 public:
  // A tab page request went out: its answer is a zlib stream.
  void AwaitPage(int conversation, int tab);
  // A resource request went out with `path` as it was sent: "&" and a
  // data-folder path ("img\..." or "up\...") is answered by "<im>" with that
  // path, "#" and a key by a download ("<wz>" or "<wj>"). Other paths are
  // answered by nothing the client takes.
  void AwaitResource(std::string_view path);

  bool empty() const { return requests_.empty(); }

  // Whether a payload of `size` bytes that begins with `start` (its bytes so
  // far) answers an awaited request: kNeedMore while too few bytes have come
  // to tell (never once all `size` are there).
  SizedHeadStatus Match(std::string_view start, std::uint64_t size) const;
  // A whole payload arrived: the oldest request it answers is no longer awaited.
  void Answered(std::string_view payload);
  // The connection ended: nothing asked on it will be answered.
  void Clear() { requests_.clear(); }

  // At most this many requests are awaited at once; the oldest goes first.
  // Far above what a window asks for before its answers come (resource
  // requests go at most every 500 ms): an answer whose request was forgotten
  // would be read as text.
  static constexpr std::size_t kMaxAwaited = 256;

 private:
  enum class Kind { kPage, kDataFile, kDownload };
  struct Request {
    Kind kind;
    std::string key;  // the page "conversation:tab", the path or the download key
  };
  static SizedHeadStatus MatchOne(const Request& request, std::string_view start, std::uint64_t size);
  void Add(Request request);

  std::deque<Request> requests_;
};

}  // namespace cb
