// The list view's stored column widths come from a settings file the user may
// edit, and its cells from the chat server: the width reader and the sort
// comparison fed hostile text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/careline/core/list_sort.h"

namespace {

int CompareUnits(std::wstring_view a, std::wstring_view b) { return a.compare(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int count = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 16;
  if (cb::ColumnWidthsFromText(bytes, count).size() != static_cast<std::size_t>(count)) __builtin_trap();

  // Two cells from the two halves, one byte a character.
  std::wstring a, b;
  for (std::size_t i = 0; i < size; ++i) (i < size / 2 ? a : b).push_back(static_cast<wchar_t>(data[i]));
  const int forward = cb::CompareSortCells(a, b, 1, CompareUnits);
  const int backward = cb::CompareSortCells(a, b, 2, CompareUnits);
  if (forward != -backward) __builtin_trap();  // the order only flips the sign
  if (cb::CompareSortCells(a, a, 1, CompareUnits) != 0) __builtin_trap();
  return 0;
}
