/*
 * Decodes groups of four characters through a reverse table built for each call, so one loop
 * serves any alphabet. The keyed variant only derives a permuted alphabet and then runs the same
 * loop.
 */
#include "common/core/base64.h"

#include <array>

namespace cb {

namespace {

constexpr std::string_view kStandardDigits = kStandardBase64Alphabet.substr(1);

// Value of each byte for one alphabet: position - 2, or -2 when absent.
std::array<int, 256> DigitValues(std::string_view alphabet) {
  std::array<int, 256> values;
  values.fill(-2);
  // Runs backwards so that the first occurrence of a repeated character is written last and wins.
  for (std::size_t i = alphabet.size(); i-- > 0;) {
    values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i) - 1;
  }
  return values;
}

}  // namespace

void AppendBase64Group(int a, int b, int c, int d, std::string& out) {
  if (b >= 0) out.push_back(static_cast<char>((a * 4 + b / 16) & 0xFF));
  // The mask drops bits the previous byte already took: b 20 and c 8 give 322, cut to 66.
  if (c >= 0) out.push_back(static_cast<char>((b * 16 + c / 4) & 0xFF));
  if (d >= 0) out.push_back(static_cast<char>((d + c * 64) & 0xFF));
}

std::string Base64Decode(std::string_view text, std::string_view alphabet) {
  const std::array<int, 256> values = DigitValues(alphabet);
  const auto value_at = [&](std::size_t i) {
    // A short last group is filled up with -2, so "QUI" gives "AB".
    return i < text.size() ? values[static_cast<unsigned char>(text[i])] : -2;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); i += 4) {
    AppendBase64Group(value_at(i), value_at(i + 1), value_at(i + 2), value_at(i + 3), out);
  }
  return out;
}

std::string Base64KeyedAlphabet(std::string_view key) {
  std::string alphabet = "=";
  if (key.empty()) return alphabet.append(kStandardDigits);
  std::string remaining(kStandardDigits);
  std::size_t k = 0;
  for (int n = 64; n >= 1; --n) {
    const int value = static_cast<signed char>(key[k]);
    k = (k + 1) % key.size();
    // The remainder keeps the sign of the key byte: 0xFF is -1, which for n = 64 becomes index 63.
    const int index = ((value % n) + n) % n;
    alphabet.push_back(remaining[static_cast<std::size_t>(index)]);
    remaining.erase(static_cast<std::size_t>(index), 1);
  }
  return alphabet;
}

std::string Base64DecodeKeyed(std::string_view text, std::string_view key) {
  return Base64Decode(text, Base64KeyedAlphabet(key));
}

}  // namespace cb
