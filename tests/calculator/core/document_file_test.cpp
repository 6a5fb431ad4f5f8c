#include "calculator/core/document_file.h"

#include "common/core/code_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using cb::PadDocument;

// UTF-16LE bytes of an ASCII or BMP text.
std::string Units(std::wstring_view text) {
  std::string out;
  for (wchar_t c : text) {
    // Low byte first, then high byte: U+4E09 becomes 09 4E. Two bytes go out for each character,
    // so one above U+FFFF would be cut short.
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((static_cast<unsigned>(c) >> 8) & 0xFF));
  }
  return out;
}

const std::string kBom = "\xFF\xFE";
const std::string kCrLf = Units(L"\r\n");

// Cases should each start from a fresh pad, because an empty line in an image leaves the old text
// of that line in place.
std::unique_ptr<PadDocument> EmptyDocument() { return std::make_unique<PadDocument>(); }

TEST(EncodeDocumentImage, EmptyPadIsBomAndThousandLineBreaks) {
  auto doc = EmptyDocument();
  std::string image = cb::EncodeDocumentImage(*doc);
  // Two bytes of mark plus 1000 line breaks of four bytes each: 2 + 4000 = 4002.
  ASSERT_EQ(image.size(), 4002u);
  std::string expected = kBom;
  for (int i = 0; i < 1000; ++i) expected += kCrLf;
  EXPECT_EQ(image, expected);
}

TEST(EncodeDocumentImage, LinesAreUtf16LeInOrder) {
  auto doc = EmptyDocument();
  doc->Line(1) = L"1＋2=3";
  doc->Line(3) = L"三加四";
  doc->Line(1000) = L"end";
  std::string image = cb::EncodeDocumentImage(*doc);
  // The three texts have 5, 3 and 3 characters of two bytes each, so they add 22 bytes to the 4002
  // of an empty pad.
  EXPECT_EQ(image.size(), 2 + 1000 * 4 + 2 * (5 + 3 + 3));
  std::string head = kBom + Units(L"1＋2=3\r\n\r\n三加四\r\n");
  EXPECT_EQ(image.substr(0, head.size()), head);
  std::string tail = Units(L"end\r\n");
  EXPECT_EQ(image.substr(image.size() - tail.size()), tail);
}

TEST(ReadDocumentImage, RoundTripsEveryLineExactly) {
  auto doc = EmptyDocument();
  for (int i = 1; i <= 1000; i += 37) doc->Line(i) = L"行" + std::to_wstring(i) + L"=1＋1";
  doc->Line(1000) = L"last line 末行";
  // U+FFFD is ordinary text here and must not be taken for a decoding error, and the trailing
  // blank must not be trimmed.
  doc->Line(2) = std::wstring(L"\u00e9\uFFFD\u4E00 ");
  std::string image = cb::EncodeDocumentImage(*doc);
  auto back = EmptyDocument();
  EXPECT_EQ(cb::ReadDocumentImage(image, *back).Encoding, cb::DocumentEncoding::Utf16);
  EXPECT_EQ(back->Lines, doc->Lines);
  EXPECT_EQ(cb::EncodeDocumentImage(*back), image);
}

TEST(ReadDocumentImage, CharacterOutsideTheBmpSurvivesAsOneCharacter) {
  auto doc = EmptyDocument();
  // U+20BB7 as two units in UTF-16 builds, one in UTF-32 builds.
  doc->Line(1) = cb::Utf8ToWide("\xF0\xA0\xAE\xB7x");
  std::string image = cb::EncodeDocumentImage(*doc);
  // The offset skips the mark. U+20BB7 becomes the surrogates D842 and DFB7, stored as 42 D8 B7
  // DF, followed by x as 78 00. The length is passed explicitly because the text contains a zero
  // byte, at which a plain literal would end.
  EXPECT_EQ(image.substr(2, 6), std::string("\x42\xD8\xB7\xDF"
                                            "x\0",
                                            6));
  auto back = EmptyDocument();
  cb::ReadDocumentImage(image, *back);
  EXPECT_EQ(back->Line(1), doc->Line(1));
}

struct Utf16Case {
  const char* name;
  std::string bytes;
  // Line numbers count from 1, as Line() does.
  std::vector<std::pair<int, std::wstring>> lines;  // every other line empty
};

TEST(ReadDocumentImage, Utf16Table) {
  // The rules covered: only CR and LF together break a line, a lone CR is text, a last line needs
  // no break, and a single byte left over at the end is dropped because it can't form a UTF-16
  // unit.
  const std::vector<Utf16Case> cases = {
      {"bom only", kBom, {}},
      {"one line with break", kBom + Units(L"1+1\r\n"), {{1, L"1+1"}}},
      {"last line without break is kept", kBom + Units(L"a\r\nb"), {{1, L"a"}, {2, L"b"}}},
      {"empty lines skip numbers", kBom + Units(L"\r\n\r\nc\r\n"), {{3, L"c"}}},
      {"odd trailing byte ignored", kBom + Units(L"ab") + "\x41", {{1, L"ab"}}},
      {"odd byte after break ignored", kBom + Units(L"ab\r\n") + "\x0D", {{1, L"ab"}}},
      {"lone CR stays text", kBom + Units(L"a\rb\r\n"), {{1, L"a\rb"}}},
      {"CR at the very end", kBom + Units(L"x\r"), {{1, L"x\r"}}},
      {"bom and one odd byte", kBom + "\x31", {}},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = EmptyDocument();
    EXPECT_EQ(cb::ReadDocumentImage(c.bytes, *doc).Encoding, cb::DocumentEncoding::Utf16);
    // All 1000 lines are compared, so text that lands on a wrong line shows up as well as text
    // that is lost.
    std::vector<std::wstring> expected(1000);
    for (const auto& [n, text] : c.lines) expected[static_cast<std::size_t>(n - 1)] = text;
    for (int i = 1; i <= 1000; ++i) EXPECT_EQ(doc->Line(i), expected[static_cast<std::size_t>(i - 1)]) << "line " << i;
  }
}

TEST(ReadDocumentImage, Utf16FileKeepsAtMostThousandLines) {
  std::string image = kBom;
  for (int i = 1; i <= 1200; ++i) image += Units(std::to_wstring(i) + L"\r\n");
  image += Units(L"tail");
  auto doc = EmptyDocument();
  cb::ReadDocumentImage(image, *doc);
  // ASSERT stops at the first wrong line instead of reporting up to a thousand.
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(doc->Line(i), std::to_wstring(i));
}

TEST(ReadDocumentImage, EveryTruncationStaysInsideTheBuffer) {
  // Cut a real image at every length: the reader must only ever see the
  // bytes it was given (ASan watches the heap copy).
  auto doc = EmptyDocument();
  doc->Line(1) = L"12";
  doc->Line(2) = L"三";
  // Twenty bytes hold the mark, both filled lines with their breaks (10 and 6 bytes) and one empty
  // line, so the cuts fall inside characters, inside breaks and between lines.
  std::string image = cb::EncodeDocumentImage(*doc).substr(0, 20);
  for (std::size_t n = 0; n <= image.size(); ++n) {
    SCOPED_TRACE(n);
    auto copy = std::make_unique<char[]>(n + 1);
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n), copy.get());
    auto back = EmptyDocument();
    cb::ReadDocumentImage(std::string_view(copy.get(), n), *back);
    EXPECT_LE(back->Line(1).size(), 3u);
  }
}

TEST(ReadDocumentImage, EmptyStretchKeepsWhatTheLineHeld) {
  auto doc = EmptyDocument();
  doc->Line(1) = L"old";
  doc->Line(2) = L"old2";
  cb::ReadDocumentImage(kBom + Units(L"\r\nnew\r\n"), *doc);
  EXPECT_EQ(doc->Line(1), L"old");
  EXPECT_EQ(doc->Line(2), L"new");
}

TEST(ReadDocumentImage, AnsiFileThroughCodePage936) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::wstring> first;  // lines 1.. as expected
  };
  // Without a mark these bytes are read as code page 936, where a Chinese character takes two
  // bytes: the six bytes C8 FD BC D3 CB C4 give three characters. As in UTF-16, a lone LF doesn't
  // end a line.
  const std::vector<Case> cases = {
      {"two lines", "1+1\r\n2*3", {L"1+1", L"2*3", L""}},
      {"chinese", "\xC8\xFD\xBC\xD3\xCB\xC4\r\n\xB4\xED\xCE\xF3", {L"三加四", L"错误"}},
      {"trailing break gives empty piece", "a\r\n", {L"a", L""}},
      {"short file of 3 bytes", "1+1", {L"1+1", L""}},
      {"lone LF is no break", "a\nb", {L"a\nb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = EmptyDocument();
    EXPECT_EQ(cb::ReadDocumentImage(c.bytes, *doc).Encoding, cb::DocumentEncoding::Ansi);
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(doc->Line(static_cast<int>(i) + 1), c.first[i]);
  }
}

TEST(ReadDocumentImage, AnsiFileKeepsAtMostThousandLines) {
  std::string text;
  for (int i = 1; i <= 1100; ++i) text += std::to_string(i) + "\r\n";
  auto doc = EmptyDocument();
  cb::ReadDocumentImage(text, *doc);
  EXPECT_EQ(doc->Line(1), L"1");
  EXPECT_EQ(doc->Line(1000), L"1000");
}

// Every encoding a text editor saves in: the same two lines come out, and
// only texts that do not convert back are marked lossy.
TEST(ReadDocumentImage, RecognisesTheEncodings) {
  std::string bigEndian = "\xFE\xFF" + Units(L"一行\r\n1+1");
  // Units writes little-endian, so each pair is swapped to get the big-endian text. The loop
  // starts at 2 because the mark in front is already in the right order.
  for (std::size_t i = 2; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
  struct Case {
    const char* name;
    std::string bytes;
    cb::DocumentEncoding encoding;
    std::wstring line1, line2;
    bool lossy;
  };
  // One case has no mark and is still recognised as UTF-16LE. The two lossy cases are a lead byte
  // 81 followed by 7F, which is no valid trail byte, and a three-byte UTF-8 character cut off
  // after two bytes.
  const std::vector<Case> cases = {
      {"UTF-16LE with mark", kBom + Units(L"一行\r\n1+1"), cb::DocumentEncoding::Utf16, L"一行", L"1+1", false},
      {"UTF-16BE with mark", bigEndian, cb::DocumentEncoding::Utf16BigEndian, L"一行", L"1+1", false},
      {"UTF-8 with mark", "\xEF\xBB\xBF\xE4\xB8\x80\xE8\xA1\x8C\r\n1+1", cb::DocumentEncoding::Utf8, L"一行", L"1+1",
       false},
      {"UTF-16LE without mark", Units(L"12.5*4\r\n1+1"), cb::DocumentEncoding::Utf16, L"12.5*4", L"1+1", false},
      {"code page 936", "\xD2\xBB\xD0\xD0\r\n1+1", cb::DocumentEncoding::Ansi, L"一行", L"1+1", false},
      {"no 936 text: a lead byte without a valid trail", "1+1\x81\x7F\r\n1+1", cb::DocumentEncoding::Ansi, L"", L"1+1",
       true},
      {"broken UTF-8", "\xEF\xBB\xBF\xE4\xB8\r\n1+1", cb::DocumentEncoding::Utf8, L"", L"1+1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = EmptyDocument();
    const cb::DocumentRead read = cb::ReadDocumentImage(c.bytes, *doc);
    EXPECT_EQ(read.Encoding, c.encoding);
    EXPECT_EQ(read.Lossy, c.lossy);
    if (c.lossy) continue;  // what a broken text reads as differs by platform
    EXPECT_EQ(doc->Line(1), c.line1);
    EXPECT_EQ(doc->Line(2), c.line2);
  }
}

// Lines after 1000 are kept as they were and written back after line 1000,
// so a long file survives a save byte for byte.
TEST(ReadDocumentImage, LinesAfterThousandAreWrittenBackUnchanged) {
  std::wstring text;
  for (int i = 1; i <= 2000; ++i) text += L"行" + std::to_wstring(i) + L"\r\n";
  text += L"no final break";
  const std::string image = kBom + Units(text);
  auto doc = EmptyDocument();
  cb::ReadDocumentImage(image, *doc);
  EXPECT_EQ(doc->Line(1000), L"行1000");
  // Rest is a pointer, so it has to be checked before the next line dereferences it.
  ASSERT_NE(doc->Rest, nullptr);
  EXPECT_EQ(doc->Rest->substr(0, 7), L"行1001\r\n");
  // The image ends without a break, so Rest has to be appended as it is, with no break added after
  // it.
  EXPECT_EQ(cb::EncodeDocumentImage(*doc), image);
  // An 8-bit file stops splitting after line 1000 as well and is saved back
  // as the same text in UTF-16.
  std::string ansi;
  std::wstring breaks;
  // Builds the 8-bit file and its wide counterpart side by side, 3000 empty lines each.
  for (int i = 1; i <= 3000; ++i) ansi += "\r\n", breaks += L"\r\n";
  auto blank = EmptyDocument();
  cb::ReadDocumentImage(ansi, *blank);
  ASSERT_NE(blank->Rest, nullptr);
  // The first 1000 breaks belong to the pad's own lines; the other 2000, of two characters each,
  // stay in Rest.
  EXPECT_EQ(blank->Rest->size(), 2u * 2000);
  EXPECT_EQ(cb::EncodeDocumentImage(*blank), kBom + Units(breaks));
}

TEST(ReadDocumentImage, OverlongLineIsCutAndReported) {
  auto doc = EmptyDocument();
  const cb::DocumentRead read = cb::ReadDocumentImage(std::string(cb::kMaxPadLineLength + 5, '7') + "\r\n1+1", *doc);
  EXPECT_TRUE(read.LinesCut);
  EXPECT_EQ(doc->Line(1).size(), cb::kMaxPadLineLength);
  EXPECT_EQ(doc->Line(2), L"1+1");
  // A line of exactly the maximum length is still whole, so the limit is inclusive.
  EXPECT_FALSE(cb::ReadDocumentImage(std::string(cb::kMaxPadLineLength, '7'), *doc).LinesCut);
}

TEST(ReadStartupDocument, ReadsBothEncodingsAndReportsContent) {
  struct Case {
    const char* name;
    std::string bytes;
    bool hadContent;
    std::wstring line1;
  };
  const std::vector<Case> cases = {
      {"missing file", "", false, L""},
      {"three bytes", "1+1", false, L"1+1"},
      {"utf16", kBom + Units(L"1＋2=3\r\n"), true, L"1＋2=3"},
      {"8-bit file is not skipped", "1+1=2\r\n", true, L"1+1=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = EmptyDocument();
    doc->CaretLine = 7;
    EXPECT_EQ(cb::ReadStartupDocument(c.bytes, *doc).HadContent, c.hadContent);
    EXPECT_EQ(doc->Line(1), c.line1);
    EXPECT_EQ(doc->CaretLine, 7);  // the view comes from the settings file
  }
}

TEST(OpenDocumentImage, ClearsLinesAndResetsTheView) {
  auto doc = EmptyDocument();
  doc->Line(1) = L"old 1";
  doc->Line(5) = L"old 5";
  doc->CaretLine = 5;
  doc->CaretColumn = 3;
  doc->ScrollX = 9;
  doc->FirstLine = 4;
  // All four selection fields are set, so the check at the end fails if even one of them survives.
  doc->SelStartLine = doc->SelStartColumn = doc->SelEndLine = doc->SelEndColumn = 1;
  cb::OpenDocumentImage("1+1\r\n2*3", *doc);
  EXPECT_EQ(doc->Line(1), L"1+1");
  EXPECT_EQ(doc->Line(2), L"2*3");
  EXPECT_EQ(doc->Line(5), L"");
  // The caret and the first visible line restart at 1, but the horizontal scroll restarts at 0.
  EXPECT_EQ(std::tie(doc->CaretLine, doc->CaretColumn, doc->ScrollX, doc->FirstLine), std::make_tuple(1, 1, 0, 1));
  EXPECT_FALSE(doc->HasAnySelectionField());
}

TEST(OpenDocumentImage, EmptyFileLeavesAnEmptyPad) {
  auto doc = EmptyDocument();
  doc->Line(3) = L"x";
  cb::OpenDocumentImage("", *doc);
  EXPECT_EQ(doc->Line(3), L"");
}

}  // namespace
