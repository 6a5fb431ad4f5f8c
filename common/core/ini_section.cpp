#include "common/core/ini_section.h"

#include <vector>

#include "common/core/code_page.h"
#include "common/core/text_ops.h"

namespace cb {

namespace {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// UTF-16LE bytes as wide units. Where wchar_t is 32 bits a surrogate pair
// becomes one character, so the code-page layer sees what Windows would.
std::wstring WideFromUtf16Le(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if constexpr (sizeof(wchar_t) >= 4) {
      if (unit >= 0xDC00 && unit <= 0xDFFF && !wide.empty()) {
        const unsigned lead = static_cast<unsigned>(wide.back());
        if (lead >= 0xD800 && lead <= 0xDBFF) {
          wide.back() = static_cast<wchar_t>(0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
          continue;
        }
      }
    }
    wide.push_back(static_cast<wchar_t>(unit));
  }
  return wide;
}

}  // namespace

std::string IniFileTextToAnsi(std::string_view fileBytes) {
  if (fileBytes.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToAnsi(fileBytes.substr(3));
  if (fileBytes.substr(0, 2) == "\xFF\xFE") {
    const std::wstring wide = WideFromUtf16Le(fileBytes.substr(2));
    if (wide.empty()) return "";
    return WideBufferToAnsi(wide.data(), wide.size());
  }
  return std::string(fileBytes);
}

std::string ExtractIniSection(std::string_view fileText, std::string_view section) {
  std::vector<std::string> lines;
  if (SplitText(fileText, "\r\n", lines) < 0) return "";
  const std::string header = "[" + UpperAscii(section) + "]";
  bool inSection = false;
  std::string result;
  for (const std::string& line : lines) {
    if (TrimSpaces(line).empty()) continue;
    if (!inSection) {
      inSection = UpperAscii(line) == header;
      continue;
    }
    if (line.front() == '[' && line.back() == ']') break;
    if (line.find('=') == std::string::npos) continue;
    if (!result.empty()) result += "\r\n";
    result += StrRemoveChars(TrimSpaces(line), "[]");
  }
  return result;
}

}  // namespace cb
