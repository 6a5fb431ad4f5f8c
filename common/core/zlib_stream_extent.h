// Where a zlib stream ends and how much text it holds, found by walking its
// deflate blocks without writing the text: the cost follows the compressed
// bytes, not the text, so a small stream that would unfold into megabytes is
// measured for what it is. The inflater uses it to judge a stream by its
// real length before it has inflated it.
//
// Window-free; never throws; allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace cb {

enum class ZlibStreamStatus {
  kEnded,    // the stream ends within the bytes, its checksum's four bytes included
  kCut,      // every byte belongs to the stream, which goes on past them
  kDamaged,  // not a zlib stream, or one that zlib refuses before its checksum
};

struct ZlibStreamExtent {
  ZlibStreamStatus Status = ZlibStreamStatus::kDamaged;
  // kEnded: the stream's bytes (header, data, checksum).
  std::uint64_t StreamBytes = 0;
  // kEnded: the text the stream inflates to. Otherwise the text up to where
  // the walk stopped.
  std::uint64_t TextBytes = 0;
};

// Walks the stream at the start of `bytes` as zlib's inflate reads it
// (header check, block types, code sets, distances within the text so far).
// The checksum itself is not verified: a stream measured as ended may still
// fail it when inflated.
ZlibStreamExtent MeasureZlibStream(std::string_view bytes);

}  // namespace cb
