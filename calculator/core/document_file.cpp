#include "calculator/core/document_file.h"

#include <cstddef>
#include <cstdint>

#include "common/core/code_page.h"
#include "common/core/text_ops.h"

namespace cb {

namespace {

std::uint16_t UnitAt(std::string_view bytes, std::size_t unitIndex) {
  auto lo = static_cast<unsigned char>(bytes[unitIndex * 2]);
  auto hi = static_cast<unsigned char>(bytes[unitIndex * 2 + 1]);
  return static_cast<std::uint16_t>(lo | hi << 8);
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
    if (end > cut) document.Line(line) = Utf16LeBytesToWide(bytes.substr(2 * cut, 2 * (end - cut)));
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
  for (const std::wstring& line : document.Lines) size += 2 * line.size() + 4;
  std::string image;
  image.reserve(size);  // a guess: natively a character beyond the BMP takes two units
  image.assign("\xFF\xFE");
  for (const std::wstring& line : document.Lines) {
    image += WideToUtf16LeBytes(line);
    image.append("\r\0\n\0", 4);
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
