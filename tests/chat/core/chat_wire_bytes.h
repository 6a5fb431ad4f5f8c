// Test helpers: wire bytes assembled by hand with zlib itself, so the
// expected frames do not come from the code under test.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cb::testing_wire {

inline std::string Le32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  return bytes;
}

// zlib compress at the default level.
inline std::string Zlib(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
           static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

// Adler-32 started at 0, as decimal text.
inline std::string Checksum(std::string_view bytes) {
  return std::to_string(adler32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// text + 0x01 + its checksum.
inline std::string Sealed(std::string_view text) { return std::string(text) + "\x01" + Checksum(text); }

}  // namespace cb::testing_wire
