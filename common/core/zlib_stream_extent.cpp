#include "common/core/zlib_stream_extent.h"

#include <array>
#include <bit>
#include <cstddef>

namespace cb {
namespace {

enum class Step { kOk, kCut, kDamaged };

// Bits taken least significant first, as deflate packs them.
class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}

  // Makes `count` (at most 64) bits available; false when the bytes run out.
  bool Need(int count) {
    if (held_ >= count) return true;
    // Takes whole bytes while they fit: Align gives back what was not used.
    while (held_ <= 56 && at_ < bytes_.size()) {
      bits_ |= std::uint64_t{static_cast<unsigned char>(bytes_[at_++])} << held_;
      held_ += 8;
    }
    return held_ >= count;
  }
  // The next `count` (at most 32) bits, left where they are.
  std::uint32_t Peek(int count) const { return static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1)); }
  std::uint32_t Take(int count) {
    const auto value = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1));
    bits_ >>= count;
    held_ -= count;
    return value;
  }
  // Drops the rest of the current byte and gives back the whole bytes held,
  // so that the next read is byte-aligned.
  void Align() {
    at_ -= static_cast<std::size_t>(held_ / 8);
    bits_ = 0;
    held_ = 0;
  }
  // Skips `count` bytes after Align; false when fewer are left.
  bool Skip(std::size_t count) {
    if (bytes_.size() - at_ < count) return false;
    at_ += count;
    return true;
  }
  std::size_t position() const { return at_; }
  std::uint64_t bits() const { return bits_; }
  int held() const { return held_; }

  // Takes the `count`-bit `pattern` (count at least 1) as often as it
  // follows, and gives how often.
  std::uint64_t TakeRepeats(std::uint64_t pattern, int count) {
    std::uint64_t repeated = 0;
    for (int at = 0; at + count <= 64; at += count) repeated |= pattern << at;
    std::uint64_t taken = 0;
    for (;;) {
      Need(64);
      const int whole = held_ / count * count;
      if (whole == 0) break;
      const std::uint64_t mask = whole == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << whole) - 1;
      const std::uint64_t differ = (bits_ ^ repeated) & mask;
      const int same = differ == 0 ? whole : std::countr_zero(differ) / count * count;
      if (same == 0) break;
      bits_ = same == 64 ? 0 : bits_ >> same;
      held_ -= same;
      taken += static_cast<std::uint64_t>(same / count);
      if (differ != 0) break;
    }
    return taken;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  std::uint64_t bits_ = 0;
  int held_ = 0;
};

constexpr int kMaxCodeBits = 15;
// Codes up to this long are read in one look-up, longer ones bit by bit.
constexpr int kFastBits = 9;
// The most bits a length and its distance take: codes, then extra bits.
constexpr int kMaxPairBits = 15 + 5 + 15 + 13;

// A canonical prefix code as counts per length and symbols in code order,
// and a table of the short codes by their next kFastBits bits.
struct PrefixCode {
  std::array<std::uint16_t, kMaxCodeBits + 1> count{};
  std::array<std::uint16_t, 288> symbol{};
  int longest = 0;  // the longest length in use; 0 for a code without symbols
  // symbol << 4 | length; 0 where the bits begin no short code.
  std::array<std::uint16_t, 1u << kFastBits> fast{};
};

// Builds the code of `lengths`; the bits left unused: 0 complete, above 0
// incomplete, below 0 oversubscribed.
int BuildCode(PrefixCode& code, const std::uint8_t* lengths, int symbols) {
  code.count.fill(0);
  for (int s = 0; s < symbols; ++s) ++code.count[lengths[s]];
  code.longest = 0;
  for (int length = 1; length <= kMaxCodeBits; ++length) {
    if (code.count[length] != 0) code.longest = length;
  }
  if (code.longest == 0) return 1;
  int left = 1;
  for (int length = 1; length <= kMaxCodeBits; ++length) {
    left = 2 * left - code.count[length];
    if (left < 0) return left;
  }
  std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
  for (int length = 1; length <= kMaxCodeBits; ++length) offset[length + 1] = offset[length] + code.count[length];
  for (int s = 0; s < symbols; ++s) {
    if (lengths[s] != 0) code.symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  // Deflate sends a code's bits from its first on: the table is indexed by
  // them reversed.
  code.fast.fill(0);
  if (left >= 0) {
    std::array<std::uint32_t, kMaxCodeBits + 2> next{};
    for (int length = 1, value = 0; length <= kMaxCodeBits; ++length) {
      value = (value + code.count[length - 1] * (length > 1)) << 1;
      next[length] = static_cast<std::uint32_t>(value);
    }
    for (int s = 0; s < symbols; ++s) {
      const int length = lengths[s];
      if (length == 0) continue;
      const std::uint32_t value = next[length]++;
      if (length > kFastBits) continue;
      std::uint32_t reversed = 0;
      for (int bit = 0; bit < length; ++bit) reversed |= ((value >> bit) & 1u) << (length - 1 - bit);
      for (std::uint32_t index = reversed; index < code.fast.size(); index += 1u << length) {
        code.fast[index] = static_cast<std::uint16_t>(s << 4 | length);
      }
    }
  }
  return left;
}

// zlib takes a code without symbols (any use of it is damage, found at its
// first bit), and an incomplete literal or distance code only when it is a
// single code of one bit; a code-length code must otherwise be complete.
bool Acceptable(const PrefixCode& code, int left, bool code_lengths) {
  if (left < 0) return false;
  if (left == 0 || code.longest == 0) return true;
  return !code_lengths && code.longest == 1;
}

// One symbol, read bit by bit: damage once the longest code's bits name
// none (one bit for a code without symbols), as zlib's tables find it.
[[gnu::always_inline]] inline Step Decode(BitReader& in, const PrefixCode& code, int& symbol) {
  if (in.Need(kFastBits)) {
    if (const std::uint16_t entry = code.fast[in.Peek(kFastBits)]; entry != 0) {
      in.Take(entry & 0x0F);
      symbol = entry >> 4;
      return Step::kOk;
    }
  }
  int value = 0, first = 0, index = 0;
  const int longest = code.longest == 0 ? 1 : code.longest;
  for (int length = 1; length <= longest; ++length) {
    if (!in.Need(1)) return Step::kCut;
    value |= static_cast<int>(in.Take(1));
    const int count = code.count[length];
    if (value - first < count) {
      symbol = code.symbol[index + (value - first)];
      return Step::kOk;
    }
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return Step::kDamaged;
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbols of one Huffman-coded block up to its end, adding the text
// they make to `text`.
Step WalkSymbols(BitReader& in, const PrefixCode& literals, const PrefixCode& distances, std::uint64_t& text) {
  for (;;) {
    // With a length and its distance held whole, none of their reads loads
    // more bits: what they took is the bits held before less those after.
    const bool held_whole = in.Need(kMaxPairBits);
    const std::uint64_t bits_before = in.bits();
    const int held_before = in.held();
    int symbol = 0;
    if (const Step step = Decode(in, literals, symbol); step != Step::kOk) return step;
    if (symbol < 256) {
      ++text;
      continue;
    }
    if (symbol == 256) return Step::kOk;
    symbol -= 257;
    if (symbol >= 29) return Step::kDamaged;
    const int extra = kLengthExtra[static_cast<std::size_t>(symbol)];
    if (!in.Need(extra)) return Step::kCut;
    const std::uint32_t length = kLengthBase[static_cast<std::size_t>(symbol)] + in.Take(extra);
    int code = 0;
    if (const Step step = Decode(in, distances, code); step != Step::kOk) return step;
    if (code >= 30) return Step::kDamaged;
    const int distance_extra = kDistanceExtra[static_cast<std::size_t>(code)];
    if (!in.Need(distance_extra)) return Step::kCut;
    const std::uint32_t distance = kDistanceBase[static_cast<std::size_t>(code)] + in.Take(distance_extra);
    // zlib refuses a copy from before the text began.
    if (distance > text) return Step::kDamaged;
    text += length;
    // A long run of one byte is the same length and distance over and
    // over: the repeats of their bits are counted a word at a time.
    if (held_whole && extra == 0 && distance_extra == 0) {
      const int used = held_before - in.held();
      text += length * in.TakeRepeats(bits_before & ((std::uint64_t{1} << used) - 1), used);
    }
  }
}

// WalkSymbols on copies the compiler keeps in registers: a block of long
// runs holds tens of thousands of symbols per kilobyte.
Step WalkCodedBlock(BitReader& in, const PrefixCode& literals, const PrefixCode& distances, std::uint64_t& text) {
  BitReader reader = in;
  std::uint64_t made = text;
  const Step step = WalkSymbols(reader, literals, distances, made);
  in = reader;
  text = made;
  return step;
}

Step WalkFixedBlock(BitReader& in, std::uint64_t& text) {
  static const std::pair<PrefixCode, PrefixCode> codes = [] {
    std::pair<PrefixCode, PrefixCode> built;
    std::array<std::uint8_t, 288> lengths{};
    for (int s = 0; s < 288; ++s) lengths[static_cast<std::size_t>(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    BuildCode(built.first, lengths.data(), 288);
    lengths.fill(5);
    BuildCode(built.second, lengths.data(), 30);
    return built;
  }();
  return WalkCodedBlock(in, codes.first, codes.second, text);
}

Step WalkDynamicBlock(BitReader& in, std::uint64_t& text) {
  if (!in.Need(14)) return Step::kCut;
  const int literal_count = static_cast<int>(in.Take(5)) + 257;
  const int distance_count = static_cast<int>(in.Take(5)) + 1;
  const int length_codes = static_cast<int>(in.Take(4)) + 4;
  if (literal_count > 286 || distance_count > 30) return Step::kDamaged;
  static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::array<std::uint8_t, 19> code_lengths{};
  for (int i = 0; i < length_codes; ++i) {
    if (!in.Need(3)) return Step::kCut;
    code_lengths[kOrder[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(in.Take(3));
  }
  PrefixCode lengths_code;
  if (!Acceptable(lengths_code, BuildCode(lengths_code, code_lengths.data(), 19), true)) return Step::kDamaged;

  std::array<std::uint8_t, 286 + 30> lengths{};
  const int total = literal_count + distance_count;
  if (lengths_code.longest == 0) {
    // zlib reads each bit of a code-length code without symbols as a
    // length of 0, and then finds no end-of-block code.
    for (int at = 0; at < total; ++at) {
      if (!in.Need(1)) return Step::kCut;
      in.Take(1);
    }
    return Step::kDamaged;
  }
  for (int at = 0; at < total;) {
    int symbol = 0;
    if (const Step step = Decode(in, lengths_code, symbol); step != Step::kOk) return step;
    if (symbol < 16) {
      lengths[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t value = 0;
    int repeat = 0;
    // zlib reads a repeat's count before it looks at what it repeats.
    if (symbol == 16) {
      if (!in.Need(2)) return Step::kCut;
      repeat = 3 + static_cast<int>(in.Take(2));
      if (at == 0) return Step::kDamaged;
      value = lengths[static_cast<std::size_t>(at - 1)];
    } else if (symbol == 17) {
      if (!in.Need(3)) return Step::kCut;
      repeat = 3 + static_cast<int>(in.Take(3));
    } else {
      if (!in.Need(7)) return Step::kCut;
      repeat = 11 + static_cast<int>(in.Take(7));
    }
    if (at + repeat > total) return Step::kDamaged;
    while (repeat-- > 0) lengths[static_cast<std::size_t>(at++)] = value;
  }
  // A block must be able to end.
  if (lengths[256] == 0) return Step::kDamaged;
  PrefixCode literals, distances;
  if (!Acceptable(literals, BuildCode(literals, lengths.data(), literal_count), false)) return Step::kDamaged;
  if (!Acceptable(distances, BuildCode(distances, lengths.data() + literal_count, distance_count), false)) {
    return Step::kDamaged;
  }
  return WalkCodedBlock(in, literals, distances, text);
}

Step WalkStoredBlock(BitReader& in, std::uint64_t& text) {
  in.Align();
  if (!in.Need(32)) return Step::kCut;
  const std::uint32_t length = in.Take(16);
  const std::uint32_t check = in.Take(16);
  if (length != (~check & 0xFFFFu)) return Step::kDamaged;
  in.Align();
  if (!in.Skip(length)) return Step::kCut;
  text += length;
  return Step::kOk;
}

}  // namespace

ZlibStreamExtent MeasureZlibStream(std::string_view bytes) {
  ZlibStreamExtent extent;
  const auto finish = [&](Step step) {
    extent.Status = step == Step::kCut ? ZlibStreamStatus::kCut : ZlibStreamStatus::kDamaged;
    return extent;
  };
  BitReader in(bytes);
  if (!in.Need(16)) return finish(Step::kCut);
  const std::uint32_t method = in.Take(8);
  const std::uint32_t flags = in.Take(8);
  // zlib's header checks: the check bits, deflate, a window it can hold.
  if ((method * 256 + flags) % 31 != 0 || (method & 0x0F) != 8 || (method >> 4) > 7) return finish(Step::kDamaged);
  // A preset dictionary's id is read before zlib asks for the dictionary.
  if ((flags & 0x20) != 0) return finish(in.Need(32) ? Step::kDamaged : Step::kCut);
  for (bool last = false; !last;) {
    if (!in.Need(3)) return finish(Step::kCut);
    last = in.Take(1) != 0;
    Step step = Step::kDamaged;
    switch (in.Take(2)) {
      case 0:
        step = WalkStoredBlock(in, extent.TextBytes);
        break;
      case 1:
        step = WalkFixedBlock(in, extent.TextBytes);
        break;
      case 2:
        step = WalkDynamicBlock(in, extent.TextBytes);
        break;
      default:
        break;
    }
    if (step != Step::kOk) return finish(step);
  }
  in.Align();
  if (!in.Skip(4)) return finish(Step::kCut);
  extent.Status = ZlibStreamStatus::kEnded;
  extent.StreamBytes = in.position();
  return extent;
}

}  // namespace cb
