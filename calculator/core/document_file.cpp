#include "calculator/core/document_file.h"

#include <cstddef>
#include <cstdint>

#include "common/core/code_page.h"
#include "common/core/text_ops.h"

namespace cb {

namespace {

constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

void PutUnit(std::string& out, std::uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// UTF-16 code units of one line: wide texts are UTF-16 on Windows already;
// natively (UTF-32) characters past the BMP become surrogate pairs.
void PutLineUnits(std::string& out, const std::wstring& line) {
  for (wchar_t c : line) {
    auto code = static_cast<std::uint32_t>(c);
    if (!kWideIsUtf16 && code > 0xFFFF && code <= 0x10FFFF) {
      code -= 0x10000;
      PutUnit(out, 0xD800 + (code >> 10));
      PutUnit(out, 0xDC00 + (code & 0x3FF));
    } else {
      PutUnit(out, code);
    }
  }
}

std::size_t LineUnitCount(const std::wstring& line) {
  if constexpr (kWideIsUtf16) {
    return line.size();
  } else {
    std::size_t n = 0;
    for (wchar_t c : line) n += (static_cast<std::uint32_t>(c) >> 16) != 0 ? 2 : 1;
    return n;
  }
}

std::uint16_t UnitAt(std::string_view bytes, std::size_t unitIndex) {
  auto lo = static_cast<unsigned char>(bytes[unitIndex * 2]);
  auto hi = static_cast<unsigned char>(bytes[unitIndex * 2 + 1]);
  return static_cast<std::uint16_t>(lo | hi << 8);
}

// UTF-16LE code units [first, last) of `bytes` as a wide text.
std::wstring WideFromUnits(std::string_view bytes, std::size_t first, std::size_t last) {
  std::wstring text;
  text.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    std::uint32_t unit = UnitAt(bytes, i);
    if (!kWideIsUtf16 && unit >= 0xD800 && unit <= 0xDBFF && i + 1 < last) {
      std::uint32_t low = UnitAt(bytes, i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

bool BeginsWithByteOrderMark(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xFE;
}

void ReadUtf16Lines(std::string_view bytes, PadDocument& document) {
  // A trailing odd byte is no code unit: the unit count rounds down.
  const std::size_t unitCount = bytes.size() / 2;
  int line = 0;
  std::size_t cut = 1;  // the unit after the byte-order mark
  auto setLine = [&](std::size_t end) {
    ++line;
    if (end > cut) document.Line(line) = WideFromUnits(bytes, cut, end);
  };
  for (std::size_t i = 1; i + 1 < unitCount && line < kPadLineCount; ++i) {
    if (UnitAt(bytes, i) == 0x000D && UnitAt(bytes, i + 1) == 0x000A) {
      setLine(i);
      cut = i + 2;
      ++i;
    }
  }
  // Text after the last CR LF is the last line (a file saved without a final
  // line break must not lose it).
  if (line < kPadLineCount && cut < unitCount) setLine(unitCount);
}

void ReadAnsiLines(std::string_view bytes, PadDocument& document) {
  std::vector<std::string> pieces;
  SplitText(bytes, "\r\n", pieces);
  const std::size_t count = pieces.size() < kPadLineCount ? pieces.size() : kPadLineCount;
  for (std::size_t j = 0; j < count; ++j)
    document.Line(static_cast<int>(j) + 1) = AnsiToWide(pieces[j]);
}

}  // namespace

std::string EncodeDocumentImage(const PadDocument& document) {
  std::size_t size = 2;
  for (const std::wstring& line : document.Lines) size += 2 * LineUnitCount(line) + 4;
  std::string image;
  image.reserve(size);
  image.push_back(static_cast<char>(0xFF));
  image.push_back(static_cast<char>(0xFE));
  for (const std::wstring& line : document.Lines) {
    PutLineUnits(image, line);
    PutUnit(image, 0x000D);
    PutUnit(image, 0x000A);
  }
  return image;
}

DocumentEncoding ReadDocumentImage(std::string_view bytes, PadDocument& document) {
  if (bytes.empty()) return DocumentEncoding::Empty;
  // A byte-order mark means UTF-16 at any length: a file of only FF FE is an
  // empty document, not two 8-bit characters.
  if (BeginsWithByteOrderMark(bytes)) {
    ReadUtf16Lines(bytes, document);
    return DocumentEncoding::Utf16;
  }
  ReadAnsiLines(bytes, document);
  return DocumentEncoding::Ansi;
}

bool ReadStartupDocument(std::string_view bytes, PadDocument& document) {
  // An 8-bit file is read too: skipping it would let the close save replace
  // the user's text with an empty pad.
  ReadDocumentImage(bytes, document);
  return bytes.size() > 3;
}

void OpenDocumentImage(std::string_view bytes, PadDocument& document) {
  for (std::wstring& line : document.Lines) line.clear();
  ReadDocumentImage(bytes, document);
  document.CaretColumn = 1;
  document.CaretLine = 1;
  document.ScrollX = 0;
  document.FirstLine = 1;
  document.ClearSelection();
}

bool SaveDocumentOnClose(const CalculatorState& state, const DocumentSaver& save,
                         const SettingsWriter& write) {
  if (state.SaveOnClose == 0) return true;
  const bool saved = save(EncodeDocumentImage(state.Document));
  const PadDocument& d = state.Document;
  namespace k = setting_keys;
  write(k::kSection, k::kFirstLine, std::to_wstring(d.FirstLine));
  write(k::kSection, k::kScrollX, std::to_wstring(d.ScrollX));
  write(k::kSection, k::kCaretColumn, std::to_wstring(d.CaretColumn));
  write(k::kSection, k::kCaretLine, std::to_wstring(d.CaretLine));
  return saved;
}

}  // namespace cb
