// The bounds that keep one evaluation finite in time, memory and stack. Each
// ends the evaluation with an error text (engine_errors.h), never a crash.
#pragma once

#include <cstddef>

namespace cb {

// Bracket nesting: each level is one nested evaluation on the stack. 200
// levels stay far inside the 1 MB stack of a Windows thread.
inline constexpr int kMaxBracketDepth = 200;

// The working text of any evaluation level, input included. The operator
// and constant passes rebuild the text in one forward sweep, but the
// function sweep and the user-formula expansion still splice inside the
// whole text per call, and a chain of products or quotients makes ever
// longer operands, so time can still grow with the square of the length;
// 64 KiB keeps the worst line near a second while a product of two
// 30000-digit numbers still fits.
inline constexpr std::size_t kMaxExpressionBytes = 65536;

// Repetitions of the normalise-and-expand loop of user formulas: a formula
// that calls itself, directly or through others, would repeat without end.
inline constexpr int kMaxFormulaSweeps = 100;

}  // namespace cb
