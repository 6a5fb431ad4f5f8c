// The environment every Windows test relies on: code page 936, Chinese fonts,
// zlib linked statically, and a display that can be photographed.
#include <windows.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "common/core/code_page.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/screenshot.h"

namespace {

TEST(WineEnvironment, AnsiCodePageIs936) {
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(GetOEMCP(), 936u);
}

TEST(WineEnvironment, ZlibRoundTrip) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "1+2=3 \xBC\xC6\xCB\xE3 ";  // "计算" in code page 936
  uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
  std::string packed(packedSize, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                     static_cast<uLong>(text.size())),
            Z_OK);
  EXPECT_LT(packedSize, text.size());
  std::string unpacked(text.size(), '\0');
  uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize,
                       reinterpret_cast<const Bytef*>(packed.data()), packedSize),
            Z_OK);
  EXPECT_EQ(unpacked, text);
  EXPECT_EQ(adler32(0, reinterpret_cast<const Bytef*>("abc"), 3), 0x024A0126u);
}

// What only the platform's code page 936 decides; the native iconv build maps
// these bytes differently, so they are pinned here.
TEST(WineEnvironment, CodePage936SingleBytes) {
  EXPECT_EQ(cb::AnsiToWide("\x80"), std::wstring(L"\x20AC"));  // the euro sign
  EXPECT_EQ(cb::WideToAnsiString(L"\x20AC"), std::string("\x80"));
  EXPECT_EQ(cb::WideToAnsiString(L"\x0E01"), std::string("?"));  // Thai: not in GBK, the default character
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Chinese faces the windows ask for must resolve to a font with CJK glyphs.
TEST(WineEnvironment, ChineseFacesHaveGlyphs) {
  HDC dc = GetDC(nullptr);
  for (const wchar_t* face : {L"Microsoft YaHei", L"SimSun", L"\x5B8B\x4F53"}) {
    SCOPED_TRACE(cb::WideToUtf8(face));
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    WORD glyphs[2] = {};
    ASSERT_EQ(GetGlyphIndicesW(dc, L"\x8BA1\x7B97", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 2u);
    EXPECT_NE(glyphs[0], 0xFFFF);
    EXPECT_NE(glyphs[1], 0xFFFF);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  bool found = false;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  wcscpy(query.lfFaceName, L"WenQuanYi Micro Hei");
  EnumFontFamiliesExW(dc, &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  EXPECT_TRUE(found);
  ReleaseDC(nullptr, dc);
}

TEST(WineEnvironment, ScreenshotOfDisplay) {
  std::string path = cb::test::BuildDir() + "/harness-screenshot.png";
  DeleteFileW((L"Z:" + cb::Utf8ToWide(path)).c_str());
  EXPECT_TRUE(cb::test::SaveScreenshot(path));
}

}  // namespace
