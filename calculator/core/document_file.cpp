#include "calculator/core/document_file.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "common/core/code_page.h"

namespace cb {

namespace {

bool BeginsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Without a mark: UTF-16LE when the size is even and at least three in four
// of the first code units have a zero high byte and a non-zero low byte (an
// 8-bit text holds no zero bytes at all).
bool LooksLikeUtf16Le(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
  const std::size_t units = std::min<std::size_t>(bytes.size() / 2, 4096);
  std::size_t narrow = 0;
  for (std::size_t i = 0; i < units; ++i)
    if (bytes[2 * i + 1] == '\0' && bytes[2 * i] != '\0') ++narrow;
  return narrow * 4 >= units * 3;
}

std::string SwapByteOrder(std::string_view bytes) {
  std::string swapped(bytes.substr(0, bytes.size() / 2 * 2));
  for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return swapped;
}

// The whole text as wide characters, and whether it converts back to the
// same bytes.
struct DecodedText {
  std::wstring Text;
  bool Lossy = false;
};

DecodedText Decode(std::string_view bytes, DocumentEncoding encoding) {
  DecodedText out;
  switch (encoding) {
    case DocumentEncoding::Utf16: out.Text = Utf16LeBytesToWide(bytes); break;
    case DocumentEncoding::Utf16BigEndian: out.Text = Utf16LeBytesToWide(SwapByteOrder(bytes)); break;
    case DocumentEncoding::Utf8:
      out.Text = Utf8ToWide(bytes);
      out.Lossy = WideToUtf8(out.Text) != bytes;
      break;
    case DocumentEncoding::Ansi:
      out.Text = AnsiToWide(bytes);
      // Strict: bytes that are no 936 text come back as "?" or not at all.
      out.Lossy = WideToAnsiString(out.Text) != bytes;
      break;
    case DocumentEncoding::Empty: break;
  }
  return out;
}

// Splits the first 1000 lines off `text` into the document and keeps the rest.
void SetLines(std::wstring_view text, bool emptyKeepsLine, PadDocument& document, DocumentRead& read) {
  std::size_t at = 0;
  int line = 0;
  auto setLine = [&](std::wstring_view piece) {
    ++line;
    if (piece.empty() && emptyKeepsLine) return;
    if (piece.size() > kMaxPadLineLength) {
      piece = piece.substr(0, kMaxPadLineLength);
      read.LinesCut = true;
    }
    document.Line(line).assign(piece);
  };
  while (line < kPadLineCount) {
    const std::size_t end = text.find(L"\r\n", at);
    if (end == std::wstring_view::npos) break;
    setLine(text.substr(at, end - at));
    at = end + 2;
  }
  if (line < kPadLineCount) {
    // Text after the last CR LF is the last line (a file saved without a
    // final line break must not lose it); an 8-bit file's empty last piece
    // sets its line too.
    if (at < text.size() || !emptyKeepsLine) setLine(text.substr(at));
    document.Rest = nullptr;
  } else {
    document.Rest = at < text.size() ? std::make_shared<const std::wstring>(text.substr(at)) : nullptr;
  }
}

DocumentEncoding EncodingOf(std::string_view bytes, std::size_t& markSize) {
  markSize = 0;
  if (bytes.empty()) return DocumentEncoding::Empty;
  // A byte-order mark means its encoding at any length: a file of only FF FE
  // is an empty document, not two 8-bit characters.
  if (BeginsWith(bytes, "\xFF\xFE")) return markSize = 2, DocumentEncoding::Utf16;
  if (BeginsWith(bytes, "\xFE\xFF")) return markSize = 2, DocumentEncoding::Utf16BigEndian;
  if (BeginsWith(bytes, "\xEF\xBB\xBF")) return markSize = 3, DocumentEncoding::Utf8;
  if (LooksLikeUtf16Le(bytes)) return DocumentEncoding::Utf16;
  return DocumentEncoding::Ansi;
}

}  // namespace

std::string EncodeDocumentImage(const PadDocument& document) {
  std::size_t size = 2;
  for (const std::wstring& line : document.Lines) size += 2 * line.size() + 4;
  if (document.Rest) size += 2 * document.Rest->size();
  std::string image;
  image.reserve(size);  // a guess: natively a character beyond the BMP takes two units
  image.assign("\xFF\xFE");
  for (const std::wstring& line : document.Lines) {
    image += WideToUtf16LeBytes(line);
    image.append("\r\0\n\0", 4);
  }
  if (document.Rest) image += WideToUtf16LeBytes(*document.Rest);
  return image;
}

DocumentRead ReadDocumentImage(std::string_view bytes, PadDocument& document) {
  DocumentRead read;
  read.HadContent = bytes.size() > 3;
  std::size_t markSize = 0;
  read.Encoding = EncodingOf(bytes, markSize);
  if (read.Encoding == DocumentEncoding::Empty) return read;
  DecodedText decoded = Decode(bytes.substr(markSize), read.Encoding);
  read.Lossy = decoded.Lossy;
  SetLines(decoded.Text, read.Encoding != DocumentEncoding::Ansi, document, read);
  return read;
}

DocumentRead ReadStartupDocument(std::string_view bytes, PadDocument& document) {
  // An 8-bit file is read too: skipping it would let the close save replace
  // the user's text with an empty pad.
  return ReadDocumentImage(bytes, document);
}

DocumentRead OpenDocumentImage(std::string_view bytes, PadDocument& document) {
  for (std::wstring& line : document.Lines) line.clear();
  document.Rest = nullptr;
  const DocumentRead read = ReadDocumentImage(bytes, document);
  document.CaretColumn = 1;
  document.CaretLine = 1;
  document.ScrollX = 0;
  document.FirstLine = 1;
  document.ClearSelection();
  return read;
}

}  // namespace cb
