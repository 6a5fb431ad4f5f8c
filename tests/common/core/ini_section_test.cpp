/*
 * Checks how one section's key lines are pulled out of a settings file. The file bytes are first
 * brought to code page 936 according to their leading byte order mark, and the section is then cut
 * from that text. Both steps run through one helper, so a section name must be converted to the
 * same code page before it can match. Results come back joined by CRLF with no line end after the
 * last line.
 */
#include "common/core/ini_section.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"

namespace {

// A settings file as the user may save it, written in UTF-8 here.
const char kFormulaFile[] =
    "[公式]\r\n"
    "a=1\r\n"
    "\r\n"
    ";note\r\n"
    "  [x]=2  \r\n"
    "stray\r\n"
    "[其它]\r\n"
    "b=3\r\n";

std::string Ansi(const char* utf8) { return cb::Utf8ToAnsi(utf8); }

std::string ReadSection(const std::string& fileBytes, const char* sectionUtf8) {
  return cb::ExtractIniSection(cb::IniFileTextToAnsi(fileBytes), Ansi(sectionUtf8));
}

// The line "  [x]=2  " is a key line, not a header: it is trimmed, loses its brackets and comes
// back as "x=2". "stray" and ";note" hold no "=" and are left out.
TEST(ExtractIniSection, KeepsKeyLinesUpToTheNextHeader) {
  EXPECT_EQ(ReadSection(Ansi(kFormulaFile), "公式"), "a=1\r\nx=2");
  EXPECT_EQ(ReadSection(Ansi(kFormulaFile), "其它"), "b=3");
}

TEST(ExtractIniSection, SameTextInAllThreeEncodings) {
  const std::string ansi = Ansi(kFormulaFile);
  const std::string utf8 = std::string("\xEF\xBB\xBF") + kFormulaFile;
  const std::string utf16 = std::string("\xFF\xFE") + cb::AnsiToWideBytes(ansi);
  // Looping over pointers lets the trace name the encoding by comparing addresses.
  for (const std::string* file : {&ansi, &utf8, &utf16}) {
    SCOPED_TRACE(file == &ansi ? "936" : file == &utf8 ? "UTF-8" : "UTF-16LE");
    EXPECT_EQ(ReadSection(*file, "公式"), "a=1\r\nx=2");
    EXPECT_EQ(cb::AnsiToUtf8(ReadSection(*file, "其它")), "b=3");
  }
}

// A file in UTF-8 still yields code page 936 bytes, so callers get one encoding whatever the file
// was saved in.
TEST(ExtractIniSection, ChineseValuesComeBackInCodePage936) {
  const std::string utf8 = std::string("\xEF\xBB\xBF") + "[ThemesWin]\r\n默认=蓝色,1\r\n";
  EXPECT_EQ(ReadSection(utf8, "ThemesWin"), Ansi("默认=蓝色,1"));
}

TEST(ExtractIniSection, Table) {
  struct Case {
    const char* what;
    const char* file;
    const char* section;
    const char* expected;
  } const cases[] = {
      {"section name in other case", "[ThemesWin]\r\nk=v\r\n", "themeswin", "k=v"},
      {"blanks around the header are trimmed", " [s]  \r\nk=v\r\n", "s", "k=v"},
      {"missing section", "[a]\r\nk=v\r\n", "b", ""},
      {"section without key lines", "[s]\r\n;only a comment\r\n[t]\r\nk=v\r\n", "s", ""},
      {"LF line ends", "[s]\nk=v\nm=n\n[t]\nx=y\n", "s", "k=v\r\nm=n"},
      {"CR line ends", "[s]\rk=v\rm=n\r[t]\rx=y\r", "s", "k=v\r\nm=n"},
      {"mixed line ends", "[a]\r\n[s]\nk=v\rm=n\r\n", "s", "k=v\r\nm=n"},
      {"a line of blanks is skipped", "[s]\r\n   \r\nk=v", "s", "k=v"},
      {"empty value kept", "[s]\r\nk=\r\n", "s", "k="},
      {"brackets inside a key line removed", "[s]\r\nk=[1]\r\n", "s", "k=1"},
      {"a bracketed line with = ends the section", "[s]\r\nk=v\r\n[a=b]\r\nm=n\r\n", "s", "k=v"},
      {"empty file", "", "s", ""},
      {"header only", "[s]", "s", ""},
      {"first header wins", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "a=1"},
  };
  // These files are plain ASCII without a mark, so they can be passed in unconverted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadSection(c.file, c.section), c.expected);
  }
}

TEST(IniFileTextToAnsi, MalformedInputNeverFails) {
  EXPECT_EQ(cb::IniFileTextToAnsi("\xFF\xFE"), "");
  // The literal is split because "A" is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(cb::IniFileTextToAnsi("\xFF\xFE"
                                  "A"),
            "");  // an odd last byte is dropped
  // The length 5 is given because the text holds a NUL: two mark bytes, one whole unit for "A",
  // and a lone "B" that is dropped.
  EXPECT_EQ(cb::IniFileTextToAnsi(std::string("\xFF\xFE"
                                              "A\0B",
                                              5)),
            "A");
  EXPECT_EQ(cb::IniFileTextToAnsi("\xEF\xBB\xBF"), "");
  // The byte C3 starts a UTF-8 sequence that the CR does not continue; only a non-empty result is
  // required, not a particular replacement.
  EXPECT_FALSE(cb::IniFileTextToAnsi("\xEF\xBB\xBF[s]\xC3\r\nk=v").empty());
  EXPECT_EQ(cb::IniFileTextToAnsi("[s]\r\n"), "[s]\r\n");  // no mark: already code page 936
}

}  // namespace
