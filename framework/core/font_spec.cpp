/*
 * Parses a comma-separated font text into fields and computes a LOGFONT height from a point size.
 * The two steps share no state; the height calculation rounds through MulDivRounded.
 */
#include "framework/core/font_spec.h"

#include <cstdlib>

#include "common/core/number_text.h"

namespace cb {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

FontSpecFields ParseFontSpec(std::string_view spec) {
  std::string_view fields[6];
  std::string_view rest = spec;
  for (int i = 0; i < 6; ++i) {
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      fields[i] = rest;
      // Fields not reached stay empty views and so get the same defaults as blank ones.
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
  // The product of two ints can exceed int, so it is formed in 64 bits.
  long long product = static_cast<long long>(a) * b;
  long long half = std::llabs(static_cast<long long>(c)) / 2;
  bool negative = (product < 0) != (c < 0);
  // Rounding works on magnitudes, with the sign put back afterwards: 5 / 2 gives 3 and -5 / 2
  // gives -3.
  long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int FontHeightForSize(int pointSize, int resolution, int logPixelsY, int* convertedSize) {
  int size = pointSize;
  if (resolution > 0 && logPixelsY > 0) size = static_cast<int>(static_cast<long long>(size) * resolution / logPixelsY);
  if (convertedSize) *convertedSize = size;
  // A negative LOGFONT height asks for character height, not cell height: 9 points at 96 pixels
  // per inch give 864 / 72 = 12, so -12.
  return -MulDivRounded(size, logPixelsY, 72);
}

}  // namespace cb
