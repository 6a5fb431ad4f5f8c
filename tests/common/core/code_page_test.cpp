#include "common/core/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wide texts with the same code points on both platforms: a character beyond
// the BMP is written as its surrogate pair, which Windows holds as two units
// and the native build joins into one character.
std::wstring BeyondTheBmp() {
  if constexpr (sizeof(wchar_t) >= 4) return std::wstring(1, static_cast<wchar_t>(0x1F600));
  return L"\xD83D\xDE00";
}

TEST(Utf16LeBytes, Table) {
  struct Case {
    const char* what;
    std::wstring wide;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", L"", ""},
      {"ASCII", L"AB", std::string("A\0B\0", 4)},
      {"Chinese", L"\x8ba1\x7b97", "\xa1\x8b\x97\x7b"},
      {"NUL inside", std::wstring(L"a\0b", 3), std::string("a\0\0\0b\0", 6)},
      {"beyond the BMP", BeyondTheBmp(), std::string("\x3d\xd8\x00\xde", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cb::WideToUtf16LeBytes(c.wide), c.bytes);
    EXPECT_EQ(cb::Utf16LeBytesToWide(c.bytes), c.wide);
  }
}

TEST(Utf16LeBytesToWide, OddByteAndLoneSurrogatesAreKeptSafe) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring wide;
  };
  const Case cases[] = {
      {"trailing odd byte dropped", std::string("A\0B", 3), L"A"},
      {"one byte only", "A", L""},
      {"lead surrogate at the end", std::string("A\0\x3d\xd8", 4), std::wstring{L'A', static_cast<wchar_t>(0xD83D)}},
      {"trail surrogate alone", std::string("\x00\xde", 2), std::wstring(1, static_cast<wchar_t>(0xDE00))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cb::Utf16LeBytesToWide(c.bytes), c.wide);
  }
}

TEST(AnsiToWideBytes, IsUtf16LeOfTheWideText) {
  const std::string ansi = "1\xbc\xc6\xcb\xe3";  // 1计算 in code page 936
  EXPECT_EQ(cb::AnsiToWideBytes(ansi), cb::WideToUtf16LeBytes(cb::AnsiToWide(ansi)));
  EXPECT_EQ(cb::AnsiToWideBytes(ansi), std::string("1\0\xa1\x8b\x97\x7b", 6));
}

}  // namespace
