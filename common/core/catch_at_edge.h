// The edges of a program or library: what a host calls (the exports), the
// entry point and what a thread of ours runs must not let an exception out,
// since it would cross into code that cannot take it; what an edge swallows
// is traced in one line under the edge's own name
// (common/core/caught_trace.h). Window-free.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "common/core/caught_trace.h"

namespace cb {

// Runs `body` and returns its result; an exception of any kind ends it
// with `safe` instead, after the trace line "<edge>: caught <what>". `edge`
// names the export, entry or thread. Never throws.
template <class Body>
std::invoke_result_t<Body&> CatchAtEdge(std::string_view edge, std::invoke_result_t<Body&> safe, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    TraceCaught(edge);
    return safe;
  }
}

// The same for a body without a result: an exception ends it after its
// trace line.
template <class Body>
void CatchAtEdge(std::string_view edge, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    TraceCaught(edge);
  }
}

}  // namespace cb
