// The unit table: the on-screen keyboard's reference page of units of
// measurement (legal units, Chinese market units, and a comparison with
// imperial units), 109 fixed lines shown in List1 in this order, every time
// the keyboard window is created. Full-width blanks (U+3000) and runs of
// ordinary blanks are part of the lines. Every line is representable in
// code page 936. Window-free.
#pragma once

#include <span>
#include <string_view>

namespace cb {

inline constexpr int kUnitTableLineCount = 109;

// The 109 lines, from "一、法定计量单位表" to "　　　　　＝４．５４６市升".
std::span<const std::wstring_view> UnitTable();

}  // namespace cb
