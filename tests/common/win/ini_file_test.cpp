/*
 * Checks reading, writing and deleting of INI values and sections, and the batch that changes a
 * file through a copy. Names and values go in as wide strings but are stored in the ANSI code
 * page, so several tests look at the raw bytes as well as at the value read back. Reading a whole
 * section is tested apart from reading one key, because it returns ANSI text and accepts files in
 * three encodings. For a batch the order is copy, write to the copy, commit; the original changes
 * only at the commit.
 */
#include "common/win/ini_file.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"
#include "tests/support/win/temp_folder.h"

namespace {

using cb::test::ReadRawFile;
using cb::test::WriteRawFile;

// Hands out paths inside a folder of its own; tests that need several files pass different names.
class IniFile : public ::testing::Test {
 protected:
  // Each test its own file: the platform caches profiles by name and time.
  std::wstring Ini(const wchar_t* name = L"zir.ini") const { return folder_.File(name); }
  cb::test::TempFolder folder_;
};

// A precondition of the other tests: the raw bytes and Chinese names they expect hold only under
// this code page. If many tests here fail, look at this one first.
TEST_F(IniFile, AnsiCodePageIs936) { ASSERT_EQ(GetACP(), 936u); }

TEST_F(IniFile, MissingFileSectionOrKeyGiveTheDefaultExactly) {
  EXPECT_EQ(cb::IniRead(Ini(L"none.ini"), L"设置", L"键音", L"键音01.WAV"), L"键音01.WAV");
  EXPECT_EQ(cb::IniRead(Ini(L"none.ini"), L"设置", L"键音", L""), L"");
  ASSERT_TRUE(WriteRawFile(Ini(), "[a]\r\nk=v\r\n"));
  EXPECT_EQ(cb::IniRead(Ini(), L"b", L"k", L"d"), L"d");
  EXPECT_EQ(cb::IniRead(Ini(), L"a", L"other", L"d"), L"d");
  EXPECT_EQ(cb::IniRead(Ini(), L"A", L"K", L"d"), L"v");  // ASCII case ignored
}

TEST_F(IniFile, PresentKeyWithoutValueGivesEmptyAndBlanksAreTrimmed) {
  // Blanks sit before the equals sign, after it and at the end of the line. Those around the key
  // and the value go, the one between x and y stays.
  ASSERT_TRUE(WriteRawFile(Ini(), "[s]\r\nempty=\r\nspaced =  x y  \r\n"));
  EXPECT_EQ(cb::IniRead(Ini(), L"s", L"empty", L"default"), L"");
  EXPECT_EQ(cb::IniRead(Ini(), L"s", L"spaced", L""), L"x y");
}

TEST_F(IniFile, WriteCreatesFileInCodePage936AndChineseNamesRoundTrip) {
  ASSERT_TRUE(cb::IniWrite(Ini(), L"设置", L"字体名", L"微软雅黑"));
  ASSERT_TRUE(cb::IniWrite(Ini(), L"设置", L"语音", L"-1"));
  ASSERT_TRUE(cb::IniWrite(Ini(), L"设置", L"键音", L"0"));
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"字体名", L""), L"微软雅黑");
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"语音", L""), L"-1");
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"键音", L""), L"0");
  const std::string bytes = ReadRawFile(Ini());
  EXPECT_NE(bytes.find("[\xC9\xE8\xD6\xC3]\r\n"), std::string::npos) << bytes;  // [设置] in 936
  EXPECT_NE(bytes.find(cb::Utf8ToAnsi("字体名=微软雅黑\r\n")), std::string::npos) << bytes;
  // The file must not start with a UTF-8 byte order mark, since its text is in the ANSI code page.
  EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(IniFile, EmptyValueDeletesTheKey) {
  ASSERT_TRUE(cb::IniWrite(Ini(), L"设置", L"复制", L"-1"));
  ASSERT_TRUE(cb::IniWrite(Ini(), L"设置", L"替换", L"0"));
  // An empty value is a request to delete, so IniWrite cannot store "k=" with nothing after it.
  cb::IniWrite(Ini(), L"设置", L"复制", L"");
  // The default tells the two outcomes apart: a key that was present but empty would read as "",
  // only a missing one gives "gone".
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"复制", L"gone"), L"gone");
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"替换", L""), L"0");
  EXPECT_EQ(ReadRawFile(Ini()).find(cb::Utf8ToAnsi("复制")), std::string::npos);
}

TEST_F(IniFile, ValuesAreCutAtTheSizeLimit) {
  // A value of exactly the limit must come back whole, while one of 5000 characters comes back as
  // its first 4085.
  const std::wstring limit(cb::kIniValueMaxLength, L'7');
  ASSERT_TRUE(cb::IniWrite(Ini(), L"s", L"limit", limit));
  EXPECT_EQ(cb::IniRead(Ini(), L"s", L"limit", L""), limit);
  ASSERT_TRUE(cb::IniWrite(Ini(), L"s", L"long", std::wstring(5000, L'8')));
  EXPECT_EQ(cb::IniRead(Ini(), L"s", L"long", L""), std::wstring(4085, L'8'));
}

TEST_F(IniFile, DeleteSectionRemovesAllItsKeys) {
  ASSERT_TRUE(cb::IniWrite(Ini(), L"Form1", L"Left", L"10"));
  ASSERT_TRUE(cb::IniWrite(Ini(), L"Form1", L"Top", L"20"));
  // A second section, to show that deleting the first does not touch its neighbour.
  ASSERT_TRUE(cb::IniWrite(Ini(), L"设置", L"行号", L"-1"));
  EXPECT_TRUE(cb::IniDeleteSection(Ini(), L"Form1"));
  EXPECT_EQ(cb::IniRead(Ini(), L"Form1", L"Left", L"x"), L"x");
  EXPECT_EQ(cb::IniReadSection(Ini(), L"Form1"), "");
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"行号", L""), L"-1");
}

TEST_F(IniFile, ReadSectionOfFilesInAllThreeEncodings) {
  // Holds what a section read has to clean up: a blank line, a comment line, and a key in brackets
  // with blanks around it. The line " [x]=2 " is no section header; it comes out as "x=2". The
  // next real header ends the section.
  const char utf8[] = "[ThemesWin]\r\n蓝色=1,2\r\n\r\n;注释\r\n [x]=2 \r\n[其它]\r\nb=3\r\n";
  const std::string ansi = cb::Utf8ToAnsi(utf8);
  ASSERT_TRUE(WriteRawFile(Ini(L"ansi.ini"), ansi));
  ASSERT_TRUE(WriteRawFile(Ini(L"utf8.ini"), std::string("\xEF\xBB\xBF") + utf8));
  // UTF-16 in little-endian order, announced by its byte order mark FF FE.
  ASSERT_TRUE(WriteRawFile(Ini(L"utf16.ini"), std::string("\xFF\xFE") + cb::AnsiToWideBytes(ansi)));
  for (const wchar_t* name : {L"ansi.ini", L"utf8.ini", L"utf16.ini"}) {
    SCOPED_TRACE(cb::WideToUtf8(name));
    // The section is asked for in lower case though the file has capitals. The result is ANSI text
    // whatever the file's encoding, with line breaks between entries but none after the last.
    EXPECT_EQ(cb::IniReadSection(Ini(name), L"themeswin"), cb::Utf8ToAnsi("蓝色=1,2\r\nx=2"));
    EXPECT_EQ(cb::IniReadSection(Ini(name), L"其它"), "b=3");
  }
}

// Missing, empty, read-only and malformed files give defaults, never a crash.
TEST_F(IniFile, BadFilesGiveDefaults) {
  EXPECT_EQ(cb::IniReadSection(Ini(L"none.ini"), L"s"), "");
  ASSERT_TRUE(WriteRawFile(Ini(L"empty.ini"), ""));
  EXPECT_EQ(cb::IniRead(Ini(L"empty.ini"), L"s", L"k", L"d"), L"d");
  EXPECT_EQ(cb::IniReadSection(Ini(L"empty.ini"), L"s"), "");
  // The explicit length keeps the leading zero byte and what follows it. The rest mixes an
  // unclosed header, a line with no key, and lone bytes that start a two-byte character without
  // finishing it.
  const std::string garbage("\x00\xFF\xFE[s\r\n=\r\n]\x81\r\n[s]\r\n\x81=\xFE\r\n\r\n\r", 26);
  ASSERT_TRUE(WriteRawFile(Ini(L"bad.ini"), garbage));
  EXPECT_EQ(cb::IniRead(Ini(L"bad.ini"), L"t", L"k", L"d"), L"d");
  cb::IniReadSection(Ini(L"bad.ini"), L"s");  // any text, but no crash

  // Read-only files read normally. (Whether a write fails is the platform's
  // to say: run as root, Wine writes read-only files anyway.)
  ASSERT_TRUE(WriteRawFile(Ini(L"ro.ini"), "[s]\r\nk=old\r\n"));
  ASSERT_TRUE(SetFileAttributesW(Ini(L"ro.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(cb::IniRead(Ini(L"ro.ini"), L"s", L"k", L""), L"old");
  EXPECT_EQ(cb::IniReadSection(Ini(L"ro.ini"), L"s"), "k=old");
}

// The keys saved at close go into a copy that replaces the file in one step:
// until the commit the file is untouched, after it everything else is kept.
TEST_F(IniFile, BatchGoesInThroughACopy) {
  const std::string before = cb::Utf8ToAnsi("[公式]\r\n0=Ssa|a*b/2|面积\r\n[Form1]\r\nLeft=1\r\n");
  ASSERT_TRUE(WriteRawFile(Ini(), before));
  const std::wstring copy = cb::IniBatchCopy(Ini());
  ASSERT_FALSE(copy.empty());
  EXPECT_NE(copy, Ini());
  // One write changes a key that exists, the next adds a section that does not, so the commit is
  // checked for both.
  EXPECT_TRUE(cb::IniWrite(copy, L"Form1", L"Left", L"120"));
  EXPECT_TRUE(cb::IniWrite(copy, L"设置", L"光标y", L"7"));
  EXPECT_EQ(ReadRawFile(Ini()), before);  // a process killed here leaves the old file whole
  EXPECT_TRUE(cb::IniBatchCommit(copy, Ini()));
  // A successful commit uses the copy up; its path must not be used afterwards.
  EXPECT_EQ(GetFileAttributesW(copy.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(cb::IniRead(Ini(), L"Form1", L"Left", L""), L"120");
  EXPECT_EQ(cb::IniRead(Ini(), L"设置", L"光标y", L""), L"7");
  // A value the batch never wrote must come through the copy unchanged.
  EXPECT_EQ(cb::IniRead(Ini(), L"公式", L"0", L""), L"Ssa|a*b/2|面积");
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(folder_.File(L"*.tmp").c_str(), &entry);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);  // no temporary file stays
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST_F(IniFile, BatchCreatesAMissingFileAndAnEmptyCopyReplacesNothing) {
  // There is nothing to copy yet, but the call still gives a path to write to, and the commit then
  // creates the file.
  const std::wstring copy = cb::IniBatchCopy(Ini(L"new.ini"));
  ASSERT_FALSE(copy.empty());
  EXPECT_TRUE(cb::IniWrite(copy, L"Form1", L"Top", L"5"));
  EXPECT_TRUE(cb::IniBatchCommit(copy, Ini(L"new.ini")));
  EXPECT_EQ(cb::IniRead(Ini(L"new.ini"), L"Form1", L"Top", L""), L"5");

  ASSERT_TRUE(WriteRawFile(Ini(), "[a]\r\nk=v\r\n"));
  const std::wstring unwritten = cb::IniBatchCopy(Ini());
  // Stands for a copy that ended up empty. Committing it would wipe out all settings, so the
  // commit must refuse and keep the original.
  ASSERT_TRUE(WriteRawFile(unwritten, ""));
  EXPECT_FALSE(cb::IniBatchCommit(unwritten, Ini()));
  EXPECT_EQ(ReadRawFile(Ini()), "[a]\r\nk=v\r\n");
}

}  // namespace
