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
  // times the most the whole stream can be, so a small stream that unfolds
  // into a large text costs little inflating, while a text whose start
  // compresses far better than the rest is not judged by its start. Whether
  // the whole text keeps the ratio is for the caller to tell once the
  // stream has ended. Kept across Reset.
  void LimitRatio(std::size_t free_bytes, std::size_t ratio);
  // The bytes the stream begins with, all there are to feed; the caller
  // keeps them until Reset. The first checkpoint where the text passes the
  // ratio of the bytes taken so far measures the stream in them
  // (MeasureZlibStream, which writes no text): one that ends there is
  // judged by its real length and text at once, so a small stream that
  // unfolds into a large text is refused there however many bytes follow
  // it; one that runs past them may be as long as they are. Without them,
  // the bytes taken count. Until Reset.
  void MeasureIn(std::string_view stream) { measure_in_ = stream; }
  // After kTooLarge: the stream's length when its end is known (it was
  // measured), else 0. What lies within it is none of the caller's blocks.
  std::uint64_t refused_stream() const { return refused_stream_; }
  // The stream was measured and runs on past the bytes given to MeasureIn.
  bool runs_past() const { return measured_cut_; }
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
  std::string_view measure_in_;
  bool measured_ = false;
  bool measured_end_ = false;  // measured, and it ends within measure_in_
  bool measured_cut_ = false;  // measured, and it runs past measure_in_
  std::uint64_t measured_text_ = 0;
  std::uint64_t refused_stream_ = 0;
  bool started_ = false;  // the stream has been fed since the last Reset

  // The status a checkpoint gives: kNeedMore to go on.
  InflateStatus JudgeCheckpoint(std::uint64_t taken);
  // Measures the stream once, when the bytes are known; false when it is damaged.
  bool Measure();
};

// UncompressTextPrefix on the caller's inflater, which it resets first: the
// text is inflater.text() until the next Reset or Feed, and the limit is the
// inflater's; the stream is measured in `compressed` (MeasureIn).
// True when the stream ended; `consumed` as UncompressTextPrefix gives it.
bool InflateTextPrefix(TextInflater& inflater, std::string_view compressed, std::size_t& consumed);

}  // namespace cb
