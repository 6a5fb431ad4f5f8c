// The text record that crosses the boundary between calcboard and its
// components (Careline, Rosterbay): user, password and other texts are passed
// as pointers to it, and the callee copies what it keeps.
//
// Layout: data pointer, length, capacity, each one machine word (three
// 32-bit words in the 32-bit deliverables, pointer-width in the 64-bit
// build). Only the low 31 bits of the length count. Both deliverables include
// this header, so they agree on the layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

struct BoundaryText {
  char* data = nullptr;
  std::uintptr_t length = 0;
  std::uintptr_t capacity = 0;
};

static_assert(sizeof(BoundaryText) == 3 * sizeof(void*), "three machine words");

inline constexpr std::uintptr_t kBoundaryLengthMask = 0x7FFFFFFF;

// The bytes a record holds; "" for a null record or a null data pointer.
inline std::string_view BoundaryTextView(const BoundaryText* text) {
  if (text == nullptr || text->data == nullptr) return {};
  return std::string_view(text->data, static_cast<std::size_t>(text->length & kBoundaryLengthMask));
}

// A record that lends `bytes` to a callee for the length of one call.
inline BoundaryText LendBoundaryText(std::string& bytes) {
  return BoundaryText{bytes.data(), bytes.size(), bytes.capacity()};
}

}  // namespace cb
