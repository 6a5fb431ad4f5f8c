// The edge of the library: what a host calls (the exports) and what a
// thread of ours runs must not let an exception out, since it would cross
// into code that cannot take it. Window-free.
#pragma once

#include <type_traits>
#include <utility>

namespace cb {

// Runs `body` and returns its result; an exception of any kind ends it
// with `safe` instead. Never throws.
template <class Body>
std::invoke_result_t<Body&> CatchAtEdge(std::invoke_result_t<Body&> safe, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return safe;
  }
}

// The same for a body without a result: an exception ends it quietly.
template <class Body>
void CatchAtEdge(Body&& body) noexcept {
  try {
    body();
  } catch (...) {}
}

}  // namespace cb
