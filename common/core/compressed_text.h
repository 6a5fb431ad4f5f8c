// Checksums and zlib compression of byte strings, as the packet frame and the
// chat's message store use them.
//
// None of these functions throws, allocates beyond the caps below, or touches
// a window; failures give "" (or the checksum of no data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cb {

// Upper bound of what UncompressText produces. Replies are a few kilobytes;
// the cap keeps a hostile "inflate bomb" from taking memory.
inline constexpr std::size_t kUncompressLimit = 8u << 20;

// zlib's Adler-32 over the bytes, started from 0 instead of the usual 1:
// "abc" gives 38404390 (0x024A0126). An empty string gives 1 (zlib's answer
// for no data).
std::uint32_t ChecksumText(std::string_view bytes);

// zlib `compress` at the default level. "" for empty input or when zlib fails.
std::string CompressText(std::string_view bytes);

// Inflates a zlib stream. "" for empty input, for a stream that is damaged or
// cut short, and for one whose output would pass `limit` bytes. The output
// buffer starts at ten times the input and grows (bounded by `limit`) until
// the stream ends, so a valid reply that inflates more than tenfold is kept.
// Bytes after the end of the stream are ignored, as zlib's `uncompress` does.
std::string UncompressText(std::string_view compressed, std::size_t limit = kUncompressLimit);

// UncompressText that also tells where the zlib stream ended: on success
// `consumed` is the number of input bytes the stream took (header, data and
// checksum), so a reader of streams packed back to back knows where the next
// one begins. On failure it gives "" and `consumed` 0.
std::string UncompressTextPrefix(std::string_view compressed, std::size_t& consumed,
                                 std::size_t limit = kUncompressLimit);

enum class InflateStatus {
  kNeedMore,  // every byte fed so far belongs to the stream, which goes on
  kEnded,     // the stream ended; text() is complete
  kDamaged,   // not a zlib stream, or a damaged one
  kTooLarge,  // the output would pass the limit
};

// Inflates one zlib stream fed in pieces of any size, and tells where it
// ended: a reader of a byte stream uses this to find where the next message
// begins. The output grows as UncompressText's does (ten times the first
// piece, then doubling up to `limit`). After kEnded, kDamaged or kTooLarge
// further Feed calls change nothing until Reset(). Reset keeps zlib's state
// and the output buffer (unless TakeText took it), so one inflater walking
// many streams allocates for the largest of them only.
class TextInflater {
 public:
  explicit TextInflater(std::size_t limit = kUncompressLimit);
  ~TextInflater();
  TextInflater(const TextInflater&) = delete;
  TextInflater& operator=(const TextInflater&) = delete;

  // Takes the next bytes. `consumed` (optional) receives how many of them
  // belong to the stream: all of them unless the stream ended inside them.
  InflateStatus Feed(std::string_view bytes, std::size_t* consumed = nullptr);
  InflateStatus status() const { return status_; }
  // The bytes inflated so far (the whole text once the stream has ended).
  std::string_view text() const { return std::string_view(out_).substr(0, produced_); }
  // Moves the inflated text out (empty unless the stream has ended).
  std::string TakeText();
  void Reset();
  // Past `free_bytes` of text, the stream stops with kTooLarge at each
  // multiple of `free_bytes` where the text is already more than `ratio`
  // times the most the whole stream can be (LimitStream), so a small stream
  // that unfolds into a large text costs little inflating, while a text
  // whose start compresses far better than the rest is not judged by its
  // start. Whether the whole text keeps the ratio is for the caller to tell
  // once the stream has ended. Kept across Reset.
  void LimitRatio(std::size_t free_bytes, std::size_t ratio);
  // The most compressed bytes the stream can take (the bytes there are to
  // feed); without it, or below what was taken already, the bytes taken
  // count instead. Until Reset.
  void LimitStream(std::uint64_t most) { stream_most_ = most; }
  // The compressed bytes the stream has taken since the last Reset.
  std::uint64_t consumed() const;

 private:
  std::size_t limit_;
  struct State;
  std::unique_ptr<State> state_;  // zlib's stream, created at the first Feed
  std::string out_;
  std::size_t produced_ = 0;
  InflateStatus status_ = InflateStatus::kNeedMore;
  std::size_t ratio_free_ = 0;
  std::size_t ratio_ = 0;  // 0: no bound but the limit
  std::uint64_t stream_most_ = 0;  // 0: unknown
  bool started_ = false;  // the stream has been fed since the last Reset
};

// UncompressTextPrefix on the caller's inflater, which it resets first: the
// text is inflater.text() until the next Reset or Feed, and the limit is the
// inflater's; the stream can be no longer than `compressed` (LimitStream).
// True when the stream ended; `consumed` as UncompressTextPrefix gives it.
bool InflateTextPrefix(TextInflater& inflater, std::string_view compressed, std::size_t& consumed);

}  // namespace cb
