#include "calculator/core/spoken_result.h"

#include <gtest/gtest.h>

#include "common/core/code_page.h"

namespace cb {
namespace {

// File names in UTF-8 without ".wav", joined by blanks, so a table row reads
// as what is heard.
std::string Heard(const std::vector<std::string>& files) {
  std::string heard;
  for (const std::string& file : files) {
    std::string name = AnsiToUtf8(file);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
    heard += (heard.empty() ? "" : " ") + name;
  }
  return heard;
}

TEST(SpokenResultFiles, ReadsNumbersAsChineseNumerals) {
  struct Case {
    const char* result;
    const char* heard;
  } cases[] = {
      {"-12.5", "等于 负 一 十 二 点 五"},
      {"3.14159265", "等于 三 点 一 四 一 五"},
      {"100", "等于 一 百"},
      {"0", "等于 零"},
      {"-0.05", "等于 负 零 点 零 五"},
      {"10", "等于 一 十"},
      {"1010", "等于 一 千 零 一 十"},
      {"120000000", "等于 一 亿 二 千 万"},
      {"100010000", "等于 一 亿 零 一 万"},
      {"999999999999", "等于 九 千 九 百 九 十 九 亿 九 千 九 百 九 十 九 万 九 千 九 百 九 十 九"},
      {"1234567890123", "等于"},
      {"-1234567890123.5", "等于 负"},
      {"1,234.5", "等于 一 千 二 百 三 十 四 点 五"},
      {"1'2345", "等于 一 万 二 千 三 百 四 十 五"},
      {"-.5", "等于 负 零 点 五"},
      {"7.", "等于 七"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(Heard(SpokenResultFiles(c.result, true)), c.heard);
  }
}

// A result that is no number would be read from its leading digits ("1e-020"
// as 一, a date as its year): only 等于 is heard.
TEST(SpokenResultFiles, OtherResultsAreOnlyAnnounced) {
  const char* const results[] = {"1e+020", "101", "\xCE\xDE\xBD\xE2" /* 无解 */, "2026-12-12", "-ABC"};
  for (const char* result : results) {
    SCOPED_TRACE(result);
    EXPECT_EQ(Heard(SpokenResultFiles(result, false)), "等于");
  }
  EXPECT_TRUE(SpokenResultFiles("", true).empty());
  EXPECT_TRUE(SpokenResultFiles("", false).empty());
}

struct RecordingOutput : SoundOutput {
  void PlayFile(const std::string& name) override { played.push_back("async " + AnsiToUtf8(name)); }
  bool PlayFileToEnd(const std::string& name) override {
    played.push_back(AnsiToUtf8(name));
    return false;  // no sound device: every file fails
  }
  std::vector<std::string> played;
};

TEST(SpeakResultFiles, PlaysEveryFileToItsEndEvenWhenOneFails) {
  RecordingOutput output;
  SpeakResultFiles("-2.5", true, output);
  EXPECT_EQ(output.played, (std::vector<std::string>{"等于.wav", "负.wav", "二.wav", "点.wav", "五.wav"}));
}

}  // namespace
}  // namespace cb
