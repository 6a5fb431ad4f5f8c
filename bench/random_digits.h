// The benchmarks' operands: random digit texts, the same for a given seed.
#pragma once

#include <random>
#include <string>

namespace cb::bench {

// `digits` random digits, the first not zero.
inline std::string RandomDigits(std::size_t digits, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text(digits, '0');
  for (char& c : text) c = static_cast<char>('0' + digit(rng));
  if (text[0] == '0') text[0] = '7';
  return text;
}

}  // namespace cb::bench
