/*
 * Cuts text into fields and reads numbers leniently from their start. Both integer readers share
 * one scan for sign and magnitude, then fit the result to their own range. No failure is reported:
 * a field without a number reads the same as a real 0.
 */
#include "chat/core/field_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace cb {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view SkipBlanks(std::string_view field) {
  while (!field.empty() && IsBlank(field.front())) field.remove_prefix(1);
  return field;
}

// Sign and magnitude of the leading integer, the magnitude capped just past
// the 32-bit range so that the callers can saturate.
struct LeadingInteger {
  bool negative = false;
  std::uint64_t magnitude = 0;
};

// Digits must follow the sign directly, so "- 5" reads as 0.
LeadingInteger ReadLeadingInteger(std::string_view field) {
  LeadingInteger value;
  field = SkipBlanks(field);
  if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
    value.negative = field.front() == '-';
    field.remove_prefix(1);
  }
  // The cap lies above both 32-bit limits, so a capped value still saturates, and ten times the
  // cap fits in 64 bits however many digits follow.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    value.magnitude = std::min(kCap, value.magnitude * 10 + static_cast<unsigned>(c - '0'));
  }
  return value;
}

}  // namespace

std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    fields.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  // Whatever follows the last separator is a field too: "a," split at the comma gives "a" and "".
  fields.push_back(text);
  return fields;
}

std::int32_t FieldInt(std::string_view field) {
  const LeadingInteger value = ReadLeadingInteger(field);
  if (value.negative) {
    // 2147483648 has no positive 32-bit form, so the minimum is returned directly instead of
    // negating it.
    return value.magnitude >= 2147483648u ? std::numeric_limits<std::int32_t>::min()
                                          : -static_cast<std::int32_t>(value.magnitude);
  }
  return value.magnitude > 2147483647u ? std::numeric_limits<std::int32_t>::max()
                                       : static_cast<std::int32_t>(value.magnitude);
}

std::uint32_t FieldUint(std::string_view field) {
  const LeadingInteger value = ReadLeadingInteger(field);
  // Saturation comes before the sign: "-99999999999" gives 4294967295, not a wrapped value.
  if (value.magnitude > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  const auto magnitude = static_cast<std::uint32_t>(value.magnitude);
  return value.negative ? 0u - magnitude : magnitude;
}

double FieldDouble(std::string_view field) {
  field = SkipBlanks(field);
  // std::from_chars accepts a leading minus but no plus.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0;
  // Fixed or exponent notation only: "inf" and "nan" are no numbers here.
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::general);
  // A number too large for a double, such as "1e999", gives 0 and does not saturate. Text after
  // the number is ignored.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace cb
