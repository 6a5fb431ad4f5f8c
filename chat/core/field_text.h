// Fields of the chat's text bodies (message blocks, recall blocks, the login
// payload and the user notices): splitting at a separator byte, and numbers
// read from the leading decimal number of a field (a field without one reads
// as 0). Never throws.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace cb {

// The texts between the separators, the (possibly empty) text before the first
// and after the last included: "a\x01\x01b" gives "a", "", "b"; "" gives one
// empty field. The views point into `text`.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// Optional blanks, an optional sign and the digits that follow, saturated to
// the 32-bit range ("12ab" -> 12, "-7" -> -7, "x" -> 0, "99999999999" -> 2147483647).
std::int32_t FieldInt(std::string_view field);

// The same for an unsigned 32-bit value; a minus sign wraps as a C reader
// does ("-1" -> 4294967295), and values beyond the range saturate.
std::uint32_t FieldUint(std::string_view field);

// The leading decimal floating-point number ("46366.5" or "4.6e4"); 0 for a
// field without one and for anything that is not finite.
double FieldDouble(std::string_view field);

}  // namespace cb
