// Numbers written as they are read aloud in Chinese ("一百零五点零七"), for the
// spoken results. Window-free.
#pragma once

#include <cstdint>
#include <string>

namespace cb {

// `value` in Chinese numerals as code page 936 text (two bytes a character):
// financial digits and units (壹贰叁, 仟佰拾) for flag 0, ordinary ones
// (一二三, 千百十) for any other flag. Place units follow every non-zero digit
// (10 is 一十), one 零 stands for each run of zeros inside the number, group
// units 万 亿 兆 京 垓 mark every four places, and the fraction is read digit by
// digit after 点.
//
// The value is read from its text with 16 significant digits. Values that
// text cannot hold without a sign or an exponent (negative, 1e16 and above,
// non-zero below 0.0001, infinities, NaN) give "". Never throws.
std::string ToChineseNumerals(double value, std::int32_t flag);

}  // namespace cb
