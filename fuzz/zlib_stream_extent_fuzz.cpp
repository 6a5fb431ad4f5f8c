// The deflate walk fed hostile bytes, against zlib itself: a stream zlib
// inflates ends at the same byte with the same text; one zlib waits on is
// cut; one the walk calls damaged zlib refuses too.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/core/zlib_stream_extent.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cb::ZlibStreamExtent walk = cb::MeasureZlibStream(std::string_view(reinterpret_cast<const char*>(data), size));
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return 0;
  static std::vector<unsigned char> out(1u << 16);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  for (;;) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int code = inflate(&stream, Z_NO_FLUSH);
    if (code == Z_STREAM_END) {
      Check(walk.Status == cb::ZlibStreamStatus::kEnded);
      Check(walk.StreamBytes == stream.total_in && walk.TextBytes == stream.total_out);
      break;
    }
    if (code == Z_BUF_ERROR || (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
      Check(walk.Status == cb::ZlibStreamStatus::kCut);
      break;
    }
    if (code != Z_OK) {
      Check(walk.Status != cb::ZlibStreamStatus::kCut);
      break;
    }
  }
  inflateEnd(&stream);
  return 0;
}
