#include "engine/base_conversion.h"

#include <cstdint>
#include <vector>

#include "engine/function_errors.h"

namespace cb {
namespace {

// An unsigned integer of any size as 32-bit limbs, least significant first.
// Bases 16, 8 and 2 are powers of two, so conversions go decimal <-> binary
// in limbs of 10^9 and bits are read or written directly: linear in the
// number of bits per decimal chunk, instead of one long division per digit.
using Limbs = std::vector<std::uint32_t>;

void MultiplyAdd(Limbs& n, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : n) {
    const std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(v);
    carry = v >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

// Divides in place and returns the remainder.
std::uint32_t DivideSmall(Limbs& n, std::uint32_t divisor) {
  std::uint64_t rest = 0;
  for (std::size_t i = n.size(); i-- > 0;) {
    const std::uint64_t v = (rest << 32) | n[i];
    n[i] = static_cast<std::uint32_t>(v / divisor);
    rest = v % divisor;
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
  return static_cast<std::uint32_t>(rest);
}

int BitsPerDigit(int base) { return base == 16 ? 4 : base == 8 ? 3 : 1; }

char DigitChar(unsigned v) { return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10)); }

std::string BaseErrorName(int base) { return FunctionArgumentError(base == 16 ? "Hex" : base == 8 ? "Oct" : "Byt"); }

// Writes the magnitude of a decimal digit text in the base. Non-digits count
// as 0, as they do in the digit-string arithmetic.
std::string DecimalDigitsToBase(std::string_view digits, int base) {
  Limbs n;
  std::size_t i = 0;
  // First chunk takes the odd digits so that every later chunk has nine.
  std::size_t chunk = digits.size() % 9;
  if (chunk == 0) chunk = 9;
  while (i < digits.size()) {
    std::uint32_t value = 0;
    std::uint32_t scale = 1;
    for (std::size_t j = 0; j < chunk; ++j, ++i) {
      const char c = digits[i];
      value = value * 10 + (c >= '0' && c <= '9' ? static_cast<std::uint32_t>(c - '0') : 0);
      scale *= 10;
    }
    MultiplyAdd(n, scale, value);
    chunk = 9;
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
  if (n.empty()) return "0";
  const int bits = BitsPerDigit(base);
  const std::size_t total_bits = n.size() * 32;
  std::string out;
  out.reserve(total_bits / bits + 1);
  for (std::size_t pos = 0; pos < total_bits; pos += bits) {
    unsigned v = 0;
    for (int b = 0; b < bits; ++b) {
      const std::size_t bit = pos + b;
      if (bit < total_bits && ((n[bit / 32] >> (bit % 32)) & 1u)) v |= 1u << b;
    }
    out += DigitChar(v);
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  return std::string(out.rbegin(), out.rend());
}

}  // namespace

std::string ToBase(std::string_view text, int base) {
  if (base != 16 && base != 8 && base != 2) return std::string();
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != ',' && c != '\'' && c != ' ') clean += c;
  }
  bool negative = false;
  std::string_view number = clean;
  if (!number.empty() && number.front() == '-') {
    negative = true;
    number.remove_prefix(1);
  }
  const std::size_t point = number.find('.');
  if (point != std::string_view::npos) {
    for (char c : number.substr(point + 1)) {
      if (c != '0') return BaseErrorName(base);
    }
    number = number.substr(0, point);
  }
  if (number.empty()) return std::string();

  std::string magnitude;
  const std::string base_text = std::to_string(base);
  if (number.size() < base_text.size() || (number.size() == base_text.size() && number < std::string_view(base_text))) {
    // A value below the base is written as typed ("05" stays "05").
    magnitude = std::string(number);
    if (magnitude.size() == 2 && magnitude[0] == '1' && magnitude[1] >= '0' && magnitude[1] <= '5')
      magnitude = std::string(1, DigitChar(10 + (magnitude[1] - '0')));
  } else {
    magnitude = DecimalDigitsToBase(number, base);
  }
  // No sign on a zero: "-0" and "-000" read as 0.
  if (negative && magnitude.find_first_not_of('0') != std::string::npos) return "-" + magnitude;
  return magnitude;
}

std::string FromBase(std::string_view text, int base) {
  if (base != 16 && base != 8 && base != 2) return std::string();
  const int bits = BitsPerDigit(base);
  Limbs n((text.size() * bits + 31) / 32 + 1, 0);
  std::size_t bit = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    unsigned v;
    if (c >= '0' && c <= '9') {
      v = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      v = static_cast<unsigned>(c - 'A' + 10);
    } else {
      v = 99;
    }
    if (v >= static_cast<unsigned>(base)) {
      // The first bad character from the left decides, but every bad
      // character gives the same text.
      return std::to_string(base) +
             "\xBD\xF8\xD6\xC6\xC4\xE6\xD7\xAA\xBB\xBB\xB4\xED\xCE\xF3\xA3\xAC"
             "\xB2\xCE\xCA\xFD\xB2\xBB\xD5\xFD\xC8\xB7\xA1\xA3";  // 进制逆转换错误，参数不正确。
    }
    for (int b = 0; b < bits; ++b, ++bit) {
      if ((v >> b) & 1u) n[bit / 32] |= 1u << (bit % 32);
    }
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
  if (n.empty()) return "0";
  // Binary -> decimal in chunks of nine digits.
  std::vector<std::uint32_t> chunks;
  while (!n.empty()) chunks.push_back(DivideSmall(n, 1000000000u));
  std::string out = std::to_string(chunks.back());
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(chunks[i]);
    out.append(9 - part.size(), '0');
    out += part;
  }
  return out;
}

}  // namespace cb
