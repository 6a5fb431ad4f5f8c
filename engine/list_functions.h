// The list functions of the engine: PJS (exact mean), MXS (greatest common
// divisor) and MIS (least common multiple) of a comma-separated list of at
// least two values, as the function pass reads it ("12,18,8").
//
// Texts are 8-bit (code page 936). Never throws; keeps no state.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// The exact mean with the decimal arithmetic: empty values count as 0; a
// quotient that does not end carries the division's 203-place form.
// One value: "Pjs 参数错误".
std::string FuncPjs(std::string_view arguments);

// The greatest common divisor. Each value is read as a number and rounded to
// an integer, halves to even. One value, or a value that rounds to 0 or below
// or beyond 2147483647: "Mxs 参数错误".
std::string FuncMxs(std::string_view arguments);

// The least common multiple (4,6,8 give 24), exact up to 2^63 - 1; values as
// for FuncMxs. A multiple beyond that, one value, or a value that rounds to 0
// or below or beyond 2147483647: "Mis 参数错误".
std::string FuncMis(std::string_view arguments);

}  // namespace cb
