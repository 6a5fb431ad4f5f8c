/*
 * Turns bytes into runs of 6-bit values offset by a key byte, and back. The decoders strip their
 * header and pass the rest to one group assembler, through a callback that supplies 0 past the
 * end. The encoders share one group writer and differ in the header they put in front.
 */
#include "common/core/scrambled_text.h"

#include "common/core/base64.h"

namespace cb {

namespace {

// Assembles groups of four codes, each reduced by `key`; `code_at` gives 0
// past the end.
template <typename CodeAt>
std::string AssembleGroups(std::size_t count, int key, CodeAt code_at) {
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; i += 4) {
    AppendBase64Group(code_at(i) - key, code_at(i + 1) - key, code_at(i + 2) - key, code_at(i + 3) - key, out);
  }
  return out;
}

std::string ScrambleGroups(std::string_view plain, unsigned char key) {
  std::string out;
  for (std::size_t i = 0; i < plain.size(); i += 3) {
    const unsigned b0 = static_cast<unsigned char>(plain[i]);
    const unsigned b1 = i + 1 < plain.size() ? static_cast<unsigned char>(plain[i + 1]) : 0;
    const unsigned b2 = i + 2 < plain.size() ? static_cast<unsigned char>(plain[i + 2]) : 0;
    const std::size_t bytes = plain.size() - i < 3 ? plain.size() - i : 3;
    const unsigned values[4] = {b0 >> 2, ((b0 & 3) << 4) | (b1 >> 4), ((b1 & 15) << 2) | (b2 >> 6), b2 & 63};
    // A group of n source bytes takes n + 1 codes and no padding: "M" under key '0' gives the
    // values 19 and 16, written as "C@".
    for (std::size_t v = 0; v <= bytes; ++v) out.push_back(static_cast<char>(key + values[v]));
  }
  return out;
}

}  // namespace

std::string UnscrambleText(std::string_view scrambled) {
  if (scrambled.empty()) return {};
  const int key = static_cast<unsigned char>(scrambled[0]);
  const std::string_view groups = scrambled.substr(1);
  return AssembleGroups(groups.size(), key, [&](std::size_t i) {
    return i < groups.size() ? static_cast<int>(static_cast<unsigned char>(groups[i])) : 0;
  });
}

std::string ScrambleText(std::string_view plain, unsigned char key) {
  return static_cast<char>(key) + ScrambleGroups(plain, key);
}

std::string UnscrambleLiteral(std::span<const unsigned char> stored) {
  if (stored.size() < 3) return {};
  const unsigned n = (stored[0] | (stored[1] << 8)) ^ 10u;
  // With n = 1 there is a key but no text; stopping at 0 as well keeps n - 1 below from wrapping
  // around.
  if (n <= 1) return {};
  const int key = stored[2];
  const std::size_t count = n - 1;
  return AssembleGroups(count, key, [&](std::size_t i) {
    // The assembler asks for codes in fours and can run past count, so count is tested besides the
    // span's end: bytes lying behind the literal must not be read as codes.
    return i < count && 3 + i < stored.size() ? static_cast<int>(stored[3 + i]) : 0;
  });
}

std::string UnscrambleLiteral(const unsigned char* stored) {
  if (stored == nullptr) return {};
  const unsigned n = (stored[0] | (stored[1] << 8)) ^ 10u;
  if (n <= 1) return {};
  // The two bytes of the length word plus the n bytes it counts, key included.
  return UnscrambleLiteral(std::span<const unsigned char>(stored, n + 2));
}

std::string ScrambleLiteral(std::string_view plain, unsigned char key) {
  const std::string groups = ScrambleGroups(plain, key);
  // n counts the key byte as well as the groups: two code bytes give n = 3, stored as 3 XOR 10 =
  // 9.
  const unsigned n = (static_cast<unsigned>(groups.size()) + 1) ^ 10u;
  std::string out;
  out.push_back(static_cast<char>(n & 0xFF));
  out.push_back(static_cast<char>((n >> 8) & 0xFF));
  out.push_back(static_cast<char>(key));
  return out + groups;
}

const std::array<std::string_view, 3>& StoredServerTexts() {
  // ScrambleText("tips1.calcboard.invalid"), "tips2…", "tips3…" with key '0'.
  static const std::array<std::string_view, 3> texts = {
      "0M6U`Lc4^Hf5\\Hf9_HG9T;VU^MV5\\JF@",
      "0M6U`Lc8^Hf5\\Hf9_HG9T;VU^MV5\\JF@",
      "0M6U`Lc<^Hf5\\Hf9_HG9T;VU^MV5\\JF@",
  };
  return texts;
}

}  // namespace cb
