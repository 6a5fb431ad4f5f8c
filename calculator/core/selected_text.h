// The pad's selected text as copy, cut and the status text build it.
// Window-free.
#pragma once

#include <string>

#include "calculator/core/calculator_state.h"

namespace cb {

// On one line the characters from SelStartColumn to SelEndColumn - 1; over
// several lines the start line from SelStartColumn to its end, then CR LF and
// each following line, the end line only up to SelEndColumn - 1. Columns past
// a line's end read as empty, lines outside 1..1000 as the nearest line; a
// start after the end gives an empty text. Never reads outside the document.
std::wstring SelectedText(const PadDocument& document);

}  // namespace cb
