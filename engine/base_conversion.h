// Base conversion behind the built-in functions HEX, OCT, BYT (decimal to
// base 16, 8, 2) and HEF, OCF, BYF (back to decimal). Both directions work on
// digit texts of any length; no integer width limits them.
//
// Texts are 8-bit (code page 936). Never throws; keeps no state.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// ToBase: a decimal integer text -> its digits in base 16, 8 or 2 (upper-case
// "A" to "F", no prefix). Group separators "," and "'" and blanks are
// ignored; a leading "-" is kept in front of the result ("-255" -> "-FF"); a
// fraction of zeros is dropped ("5.00" -> "5"). A non-zero fraction gives
// "Hex 参数错误", "Oct 参数错误" or "Byt 参数错误". Other characters count as
// the digit 0. A value below the base comes back as typed, "10" to "15"
// becoming "A" to "F" ("05" -> "05"). An empty text gives "".
std::string ToBase(std::string_view text, int base);

// FromBase: a digit text in base 16, 8 or 2 -> the decimal integer text. An
// empty text gives "0". The first character that is no digit of the base
// ("A" to "F" count as 10 to 15; lower case, points, signs and blanks are
// refused) gives the base in decimal followed by "进制逆转换错误，参数不正确。".
std::string FromBase(std::string_view text, int base);

}  // namespace cb
