// Settings files are the user's to edit: the whole-section reader fed hostile
// bytes, with the byte-order marks of the three encodings put in front.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/core/ini_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte's length picks the section name from what follows.
  const std::size_t nameLength = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 8;
  bytes.remove_prefix(bytes.empty() ? 0 : 1);
  const std::string_view section = bytes.substr(0, nameLength);
  for (std::string_view mark : {std::string_view(), std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE")}) {
    const std::string file = std::string(mark) + std::string(bytes);
    const std::string text = cb::IniFileTextToAnsi(file);
    const std::string lines = cb::ExtractIniSection(text, section);
    if (lines.size() > text.size()) __builtin_trap();  // lines only ever lose bytes
  }
  return 0;
}
