#include "common/core/compressed_text.h"

#include <zlib.h>

#include <algorithm>

namespace cb {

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
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(bytes.data()),
               static_cast<uLong>(bytes.size())) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

namespace {

// Inflates one zlib stream from the front of `compressed` into a buffer that
// starts at `first_room` bytes and doubles up to `limit`; the stream is
// inflated once, never restarted. `consumed` is set on success only.
std::string InflateStream(std::string_view compressed, std::size_t& consumed,
                          std::size_t limit, std::size_t first_room) {
  consumed = 0;
  if (compressed.empty() || limit == 0) return {};
  compressed = compressed.substr(0, 0x7FFFFFFFu);  // inflate counts in 32 bits
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());

  std::string out(std::min(limit, std::max<std::size_t>(first_room, 64)), '\0');
  std::size_t produced = 0;
  int status = Z_OK;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(out.size() - produced);
    status = inflate(&stream, Z_NO_FLUSH);
    produced = out.size() - stream.avail_out;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) break;    // damaged data
    if (stream.avail_out != 0) { status = Z_DATA_ERROR; break; }  // input ran out: cut short
    if (out.size() >= limit) { status = Z_MEM_ERROR; break; }     // would pass the cap
    out.resize(std::min(limit, out.size() * 2));
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  consumed = compressed.size() - stream.avail_in;
  out.resize(produced);
  return out;
}

}  // namespace

std::string UncompressText(std::string_view compressed, std::size_t limit) {
  if (compressed.size() > 0x7FFFFFFFu) return {};
  std::size_t consumed = 0;
  // Ten times the input first: what a well-formed reply needs.
  return InflateStream(compressed, consumed, limit, compressed.size() * 10);
}

std::string UncompressTextPrefix(std::string_view compressed, std::size_t& consumed,
                                 std::size_t limit) {
  // The input may run far past the stream (a whole file of streams): size
  // the first buffer from a short block's worth of it, not from all of it.
  constexpr std::size_t kFirstGuess = 256;
  return InflateStream(compressed, consumed, limit, std::min(compressed.size(), kFirstGuess) * 10);
}

}  // namespace cb
