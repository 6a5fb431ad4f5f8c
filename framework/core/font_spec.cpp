#include "framework/core/font_spec.h"

#include <cmath>
#include <cstdlib>

#include "framework/core/dpi_math.h"

namespace cb {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int DigitIn(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d >= 0 && d < base ? d : -1;
}

}  // namespace

long long ReadIntegerPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.remove_prefix(i);
  if (text.size() >= 2 && text[0] == '&') {
    int base = 0;
    switch (text[1]) {
      case 'h': case 'H': base = 16; break;
      case 'o': case 'O': base = 8; break;
      case 'b': case 'B': base = 2; break;
      default: break;
    }
    if (base) {
      unsigned long long value = 0;
      for (std::size_t k = 2; k < text.size(); ++k) {
        int d = DigitIn(text[k], base);
        if (d < 0) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      }
      return static_cast<long long>(value);
    }
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 0;
  // The longest decimal beginning: sign, digits, point, fraction, exponent (e or d).
  std::string number;
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) number += text[k++];
  bool digits = false;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') { number += text[k++]; digits = true; }
  if (k < text.size() && text[k] == '.') {
    number += text[k++];
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') { number += text[k++]; digits = true; }
  }
  if (!digits) return 0;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E' || text[k] == 'd' || text[k] == 'D')) {
    std::size_t e = k + 1;
    std::string exponent = "e";
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponent += text[e++];
    bool expDigits = false;
    while (e < text.size() && text[e] >= '0' && text[e] <= '9') { exponent += text[e++]; expDigits = true; }
    if (expDigits) number += exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  return RoundHalfEven(value);
}

FontSpecFields ParseFontSpec(std::string_view spec) {
  std::string_view fields[6];
  std::string_view rest = spec;
  for (int i = 0; i < 6; ++i) {
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      fields[i] = rest;
      break;
    }
    fields[i] = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
  }
  FontSpecFields font;
  std::string_view face = Trim(fields[0]);
  font.face = face.empty() ? std::string("SimSun") : std::string(face);
  long long size = ReadIntegerPrefix(Trim(fields[1]));
  font.pointSize = size == 0 ? 9 : static_cast<int>(size);
  font.bold = ReadIntegerPrefix(Trim(fields[2])) != 0;
  font.italic = (ReadIntegerPrefix(Trim(fields[3])) & 0xFF) != 0;
  font.underline = (ReadIntegerPrefix(Trim(fields[4])) & 0xFF) != 0;
  font.strikeout = (ReadIntegerPrefix(Trim(fields[5])) & 0xFF) != 0;
  return font;
}

int MulDivRounded(int a, int b, int c) {
  if (c == 0) return -1;
  long long product = static_cast<long long>(a) * b;
  long long half = std::llabs(static_cast<long long>(c)) / 2;
  bool negative = (product < 0) != (c < 0);
  long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int FontHeightForSize(int pointSize, int resolution, int logPixelsY, int* convertedSize) {
  int size = pointSize;
  if (resolution > 0 && logPixelsY > 0) size = static_cast<int>(static_cast<long long>(size) * resolution / logPixelsY);
  if (convertedSize) *convertedSize = size;
  return -MulDivRounded(size, logPixelsY, 72);
}

}  // namespace cb
