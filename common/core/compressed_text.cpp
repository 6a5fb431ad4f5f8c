#include "common/core/compressed_text.h"

#include <zlib.h>

#include <algorithm>

#include "common/core/zlib_stream_extent.h"

namespace cb {
namespace {

// What a refused stream's buffer may stay at: a checkpoint's text and more.
constexpr std::size_t kKeptFailedBuffer = 1u << 20;

}  // namespace

std::uint32_t ChecksumText(std::string_view bytes) {
  if (bytes.empty()) return static_cast<std::uint32_t>(adler32(0, Z_NULL, 0));
  // adler32 takes a 32-bit length: feed longer strings in pieces.
  uLong sum = 0;
  while (!bytes.empty()) {
    const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
    sum = adler32(sum, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece));
    bytes.remove_prefix(piece);
  }
  return static_cast<std::uint32_t>(sum);
}

std::string CompressText(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 0x7FFFFFFFu) return {};
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
               static_cast<uLong>(bytes.size())) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

std::string UncompressText(std::string_view compressed, std::size_t limit) {
  if (compressed.empty() || compressed.size() > 0x7FFFFFFFu) return {};
  TextInflater inflater(limit);
  if (inflater.Feed(compressed) != InflateStatus::kEnded) return {};
  return inflater.TakeText();
}

struct TextInflater::State {
  z_stream stream{};
};

TextInflater::TextInflater(std::size_t limit) : limit_(limit) {}

TextInflater::~TextInflater() {
  if (state_) inflateEnd(&state_->stream);
}

void TextInflater::Reset() {
  if (state_ && inflateReset(&state_->stream) != Z_OK) {
    inflateEnd(&state_->stream);
    state_.reset();
  }
  produced_ = 0;
  status_ = InflateStatus::kNeedMore;
  started_ = false;
  stream_most_ = 0;
  measure_in_ = {};
  measured_ = false;
  measured_end_ = false;
  measured_cut_ = false;
  measured_text_ = 0;
  refused_stream_ = 0;
}

std::string TextInflater::TakeText() {
  if (status_ != InflateStatus::kEnded) return {};
  out_.resize(produced_);
  produced_ = 0;
  std::string text = std::move(out_);
  out_.clear();
  return text;
}

void TextInflater::LimitRatio(std::size_t free_bytes, std::size_t ratio) {
  ratio_free_ = std::max<std::size_t>(free_bytes, 1);
  ratio_ = ratio;
}

std::uint64_t TextInflater::consumed() const { return state_ && started_ ? state_->stream.total_in : 0; }

InflateStatus TextInflater::Feed(std::string_view bytes, std::size_t* consumed) {
  if (consumed) *consumed = 0;
  if (status_ != InflateStatus::kNeedMore) return status_;
  if (limit_ == 0) return status_ = InflateStatus::kTooLarge;
  if (!started_) {
    if (!state_) {
      state_ = std::make_unique<State>();
      if (inflateInit(&state_->stream) != Z_OK) {
        state_.reset();
        return status_ = InflateStatus::kDamaged;
      }
    }
    started_ = true;
    // Ten times the first piece (what a well-formed reply needs), then
    // doubling up to the limit; the stream is inflated once, never restarted.
    // A buffer kept from an earlier stream that is larger serves as it is.
    const std::size_t first = std::min(limit_ + (limit_ < SIZE_MAX), std::max<std::size_t>(bytes.size() * 10, 64));
    if (out_.size() < first) out_.resize(first);
  }
  z_stream& stream = state_->stream;
  std::size_t used = 0;
  while (used < bytes.size()) {
    // zlib counts in 32 bits: hand over at most 1 GiB a round.
    const std::size_t piece = std::min<std::size_t>(bytes.size() - used, 1u << 30);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + used));
    stream.avail_in = static_cast<uInt>(piece);
    int code = Z_OK;
    for (;;) {
      // One byte of room past the limit tells a text of exactly `limit`
      // bytes from a longer one.
      if (produced_ > limit_) {
        status_ = InflateStatus::kTooLarge;
        break;
      }
      if (produced_ == out_.size()) out_.resize(std::min(limit_ + (limit_ < SIZE_MAX), out_.size() * 2));
      std::size_t room = std::min<std::size_t>(out_.size() - produced_, 1u << 30);
      // The ratio is looked at where the text reaches each checkpoint, the
      // same places whatever pieces the stream came in.
      if (ratio_ != 0) room = std::min(room, (produced_ / ratio_free_ + 1) * ratio_free_ - produced_);
      stream.next_out = reinterpret_cast<Bytef*>(out_.data() + produced_);
      stream.avail_out = static_cast<uInt>(room);
      code = inflate(&stream, Z_NO_FLUSH);
      produced_ += room - stream.avail_out;
      if (produced_ > limit_) {
        // Measured, a refused stream tells where it ends.
        if (Measure() && measured_end_) refused_stream_ = stream_most_;
        status_ = InflateStatus::kTooLarge;
        break;
      }
      if (ratio_ != 0 && produced_ > ratio_free_ && produced_ % ratio_free_ == 0 && code != Z_STREAM_END) {
        status_ = JudgeCheckpoint(stream.total_in);
        if (status_ != InflateStatus::kNeedMore) break;
      }
      if (code == Z_STREAM_END) {
        status_ = InflateStatus::kEnded;
        break;
      }
      if (code != Z_OK && code != Z_BUF_ERROR) {
        status_ = InflateStatus::kDamaged;
        break;
      }
      if (stream.avail_in == 0 && stream.avail_out != 0) break;  // this piece is used up
    }
    used += piece - stream.avail_in;
    if (status_ != InflateStatus::kNeedMore) break;
  }
  if (consumed) *consumed = used;
  // zlib's state stays for the next stream (Reset). A failed one's output
  // is let go when it grew large; a small buffer serves the next stream, as
  // a walk through many refused blocks would otherwise grow one for each.
  if (status_ == InflateStatus::kDamaged || status_ == InflateStatus::kTooLarge) {
    if (out_.size() > kKeptFailedBuffer) std::string().swap(out_);
    produced_ = 0;
  }
  return status_;
}

bool TextInflater::Measure() {
  if (measured_ || measure_in_.empty()) return true;
  measured_ = true;
  const ZlibStreamExtent extent = MeasureZlibStream(measure_in_);
  switch (extent.Status) {
    case ZlibStreamStatus::kEnded:
      stream_most_ = extent.StreamBytes;
      measured_end_ = true;
      measured_text_ = extent.TextBytes;
      return true;
    case ZlibStreamStatus::kCut:
      measured_cut_ = true;
      stream_most_ = std::max<std::uint64_t>(stream_most_, measure_in_.size());
      return true;
    case ZlibStreamStatus::kDamaged:
      break;
  }
  return false;
}

InflateStatus TextInflater::JudgeCheckpoint(std::uint64_t taken) {
  const auto past = [&] { return produced_ > std::uint64_t{ratio_} * std::max(taken, stream_most_); };
  if (!past()) return InflateStatus::kNeedMore;
  if (!measured_ && !measure_in_.empty()) {
    if (!Measure()) return InflateStatus::kDamaged;
    // An ended stream is judged by the whole text it will give.
    if (measured_end_ && (measured_text_ > limit_ || (measured_text_ > ratio_free_ &&
                                                       measured_text_ > std::uint64_t{ratio_} * stream_most_))) {
      refused_stream_ = stream_most_;
      return InflateStatus::kTooLarge;
    }
    if (!past()) return InflateStatus::kNeedMore;
  }
  if (measured_end_) refused_stream_ = stream_most_;
  return InflateStatus::kTooLarge;
}

bool InflateTextPrefix(TextInflater& inflater, std::string_view compressed, std::size_t& consumed) {
  consumed = 0;
  inflater.Reset();
  inflater.MeasureIn(compressed);
  // The input may run far past the stream (a whole file of streams): the
  // inflater sizes its first buffer from the first piece, so feed a short
  // block's worth first and the rest after it.
  constexpr std::size_t kFirstPiece = 256;
  const std::size_t first = std::min(compressed.size(), kFirstPiece);
  std::size_t usedFirst = 0, usedRest = 0;
  InflateStatus status = inflater.Feed(compressed.substr(0, first), &usedFirst);
  if (status == InflateStatus::kNeedMore && first < compressed.size())
    status = inflater.Feed(compressed.substr(first), &usedRest);
  if (status != InflateStatus::kEnded) return false;
  consumed = usedFirst + usedRest;
  return true;
}

std::string UncompressTextPrefix(std::string_view compressed, std::size_t& consumed, std::size_t limit) {
  TextInflater inflater(limit);
  if (!InflateTextPrefix(inflater, compressed, consumed)) return {};
  return inflater.TakeText();
}

}  // namespace cb
