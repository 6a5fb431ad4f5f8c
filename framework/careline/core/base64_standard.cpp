/*
 * Encodes three bytes at a time into four digits, over a text pre-filled with "=", so the
 * positions left unwritten in the last group are already its padding.
 */
#include "framework/careline/core/base64_standard.h"

namespace cb {

std::string Base64EncodeStandard(std::string_view bytes) {
  // Digit values count from the alphabet string's second character; its first is skipped here.
  static constexpr std::string_view kDigits = kStandardBase64Alphabet.substr(1);
  std::string text((bytes.size() + 2) / 3 * 4, '=');
  std::size_t out = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    text[out] = kDigits[b0 >> 2];
    text[out + 1] = kDigits[(b0 & 0x03) << 4 | b1 >> 4];
    if (left > 1) text[out + 2] = kDigits[(b1 & 0x0F) << 2 | b2 >> 6];
    if (left > 2) text[out + 3] = kDigits[b2 & 0x3F];
    out += 4;
  }
  return text;
}

}  // namespace cb
