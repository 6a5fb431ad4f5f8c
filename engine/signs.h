// Where a "-" is a sign rather than an operator, and how two signs that meet
// fold into one. A sign binds to the factor right after it (a number, a
// bracket's value, a call, a constant, a factor with "%"): "-2^2" is 4,
// "2*-3" is -6, "--2" is 2. Texts are code page 936; indexes count bytes from 0.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cb {

// Whether the byte at `index` is a "-" that stands where no left operand can
// end: first in the text, or right after an operator ("+", "-", "*", "/",
// "^"), a "(", a "," (a value of a list) or a name other than the constants
// "E" and "PI" (a function's argument: "SGN-2").
bool IsSignAt(std::string_view text, std::size_t index);

// Whether a "-" right after `before` would be a sign (IsSignAt).
bool SignMayFollow(std::string_view before);

// Whether a value that is spliced in right after `before` would put its sign
// next to a sign that ends `before` ("-" + "-2" in "10*-" + "-2"): the two
// cancel, and the caller drops both.
bool SignsMeet(std::string_view before, std::string_view value);

// Drops every pair of signs that stand together ("--2" is 2, "2*--3" is
// 2*3, "2---3" is 2-3): what a typed line or an expanded formula may hold.
void FoldSigns(std::string& text);

}  // namespace cb
