// The 24-point solver behind the built-in function RSD: every way, within a
// fixed catalogue of 45 expression shapes and the 24 orderings of the four
// numbers, to make 24 with + - × ÷ and brackets.
//
// Texts are 8-bit (code page 936). Never throws; keeps no state.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cb {

// FuncRsd: the argument list "x1,x2,x3,x4" (each 0..20, fractions allowed;
// whatever follows a fourth comma is ignored) -> "无解", or "共有N种解法，如下："
// followed by CR LF and one solution line per solution (no CR LF after the
// last), or one of the error texts "Rsd 参数错误" (a field missing),
// "Rsd 第1个参数错误" .. "Rsd 第4个参数错误" (a value out of range).
std::string FuncRsd(std::string_view arguments);

// PermuteFour: ordering k (1..24) of the numbers x as the places a, b, c, d.
std::array<float, 4> PermuteFour(int k, const std::array<float, 4>& x);

}  // namespace cb
