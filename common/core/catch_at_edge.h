// The edge of the library: what a host calls (the exports) and what a
// thread of ours runs must not let an exception out, since it would cross
// into code that cannot take it; what it swallows is traced in one line
// (common/core/caught_trace.h). Window-free.
#pragma once

#include <type_traits>
#include <utility>

#include "common/core/caught_trace.h"

namespace cb {

// Runs `body` and returns its result; an exception of any kind ends it
// with `safe` instead, after its trace line. Never throws.
template <class Body>
std::invoke_result_t<Body&> CatchAtEdge(std::invoke_result_t<Body&> safe, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    TraceCaught("edge");
    return safe;
  }
}

// The same for a body without a result: an exception ends it after its
// trace line.
template <class Body>
void CatchAtEdge(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    TraceCaught("edge");
  }
}

}  // namespace cb
