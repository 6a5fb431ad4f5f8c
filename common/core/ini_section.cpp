/*
 * Turns an ini file's bytes into code page 936 text and picks the key lines of one section out of
 * it. ExtractIniSection expects text that IniFileTextToAnsi has already converted. It splits that
 * text into lines, moves forward to the wanted header and collects lines until the next header.
 */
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

}  // namespace

std::string IniFileTextToAnsi(std::string_view fileBytes) {
  // The mark is cut off before converting; left in, it would stand in front of a header on the
  // first line and keep it from matching.
  if (fileBytes.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToAnsi(fileBytes.substr(3));
  if (fileBytes.substr(0, 2) == "\xFF\xFE") {
    const std::wstring wide = Utf16LeBytesToWide(fileBytes.substr(2));
    if (wide.empty()) return "";
    return WideBufferToAnsi(wide.data(), wide.size());
  }
  return std::string(fileBytes);
}

// Files saved by other editors end their lines in LF or CR alone.
static std::vector<std::string> SplitIniLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one line end. A text that closes with a line end yields one more, empty
    // line, which ExtractIniSection skips.
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

std::string ExtractIniSection(std::string_view fileText, std::string_view section) {
  const std::vector<std::string> lines = SplitIniLines(fileText);
  std::string header = UpperAscii(section);
  header.insert(header.begin(), '[');
  header.push_back(']');
  bool inSection = false;
  std::string result;
  for (const std::string& line : lines) {
    if (TrimSpaces(line).empty()) continue;
    if (!inSection) {
      inSection = UpperAscii(TrimSpaces(line)) == header;
      continue;
    }
    // Blank lines were skipped above, so front() and back() have a character to read.
    if (line.front() == '[' && line.back() == ']') break;
    if (line.find('=') == std::string::npos) continue;
    if (!result.empty()) result += "\r\n";
    result += StrRemoveChars(TrimSpaces(line), "[]");
  }
  return result;
}

}  // namespace cb
