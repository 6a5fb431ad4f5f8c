/*
 * Loads the calculator's settings from an in-memory INI and checks the state, the function names
 * and what was written back. A case fills the INI of a Loader, calls Load, which runs two reads on
 * one state, and then looks at that state, the outcome or the recorded writes. The cases cover a
 * first run, a later start, values edited by hand or out of range, and a formula count that is odd
 * or missing. The key sound's folder check and the scroll bar's restoring are called directly,
 * without a Loader.
 */
#include "calculator/core/settings_load.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/core/document_file.h"
#include "common/core/code_page.h"
#include "fake_ini.h"
#include "hand_edited_settings.h"

namespace {

using cb::test::FakeIni;

// Stands for one start of the program with its own INI, state and lists. A second Loader knows
// nothing of the first unless the INI is copied over, which is how a restart is played.
struct Loader {
  FakeIni ini;
  std::unique_ptr<cb::CalculatorState> state = std::make_unique<cb::CalculatorState>();
  // After a load, entry 0 is empty and the user formulas' names begin at entry 27, in upper case.
  std::vector<std::string> names;
  std::wstring separators;

  // Both reads fill the same state, the main form's first; the outcome returned comes from the
  // second. Empty document bytes stand for a start without a saved document.
  cb::SettingsLoadOutcome Load(std::string_view documentBytes = {}, int ppi = 96) {
    cb::ReadMainFormSettings(*state, ini.Reader());
    return cb::LoadSettingsValues(*state, names, separators, ini.Reader(), ini.Writer(), ppi, documentBytes);
  }
};

// Switches hold -1 for on and 0 for off. Texts in the state are in code page 936, so the expected
// Chinese names are converted before they are compared.
TEST(LoadSettingsValues, NoFilesAtAllGivesDefaultsAndAFirstRun) {
  Loader l;
  cb::SettingsLoadOutcome outcome = l.Load();
  EXPECT_TRUE(outcome.FirstRun);
  EXPECT_TRUE(outcome.ShowHelpText);
  const cb::CalculatorState& s = *l.state;
  EXPECT_EQ(s.CopyResult, 0);
  EXPECT_EQ(s.SaveOnClose, -1);
  EXPECT_EQ(s.DecimalPlaces, 24);
  EXPECT_EQ(s.ReplaceOperators, -1);
  EXPECT_EQ(s.ResultToClipboard, -1);
  EXPECT_EQ(s.SpeakResults, -1);
  EXPECT_EQ(s.KeySound, cb::WideToAnsiString(L"键音01.WAV"));
  EXPECT_EQ(s.EdgeAutoHide, -1) << "the default \"1\" is on, as the check box stores it";
  EXPECT_EQ(s.PadMargin, 3);
  EXPECT_EQ(s.FontName, cb::WideToAnsiString(L"宋体"));
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_EQ(s.ShowLineNumbers, -1);
  EXPECT_EQ(s.Document.FirstLine, 1);
  EXPECT_EQ(s.Document.ScrollX, 0);
  EXPECT_EQ(s.Document.CaretColumn, 1);
  EXPECT_EQ(s.Document.CaretLine, 1);
  EXPECT_EQ(s.UserFormulaTable, cb::DefaultUserFormulaTable());
  // 27 entries come before the user formulas and the ten default formulas follow, which makes 37;
  // entry 36 is thus the last default's name. The assertion stops the test before a shorter list
  // is indexed.
  ASSERT_EQ(l.names.size(), 37u);
  EXPECT_EQ(l.names[0], "");
  EXPECT_EQ(l.names[36], "SYX");
  EXPECT_EQ(l.separators.size(), 30u);
}

// The count is the last of the eleven writes, behind the formulas it counts. Should the writing
// stop halfway, the INI would hold numbered keys without a count, a state that the next load
// settles by counting the keys.
TEST(LoadSettingsValues, FirstRunWritesTheDefaultsThenTheCount) {
  Loader l;
  l.Load();
  ASSERT_EQ(l.ini.Writes.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(l.ini.Writes[static_cast<std::size_t>(i)].Section, L"公式");
    EXPECT_EQ(l.ini.Writes[static_cast<std::size_t>(i)].Key, std::to_wstring(i));
  }
  EXPECT_EQ(l.ini.Writes[10], (FakeIni::Write{L"公式", L"数量", L"10"}));
  EXPECT_EQ(l.ini.Get(L"公式", L"0"), cb::AnsiToWide(cb::kDefaultUserFormulas[0]));
}

TEST(LoadSettingsValues, SecondStartIsNoFirstRunAndKeepsEditedFormulas) {
  Loader first;
  first.Load();
  Loader second;
  second.ini = first.ini;
  // The copied INI brings along the first run's eleven recorded writes; without clearing them the
  // check for no writes would fail. Set, used next, does not record a write.
  second.ini.Writes.clear();
  second.ini.Set(L"公式", L"0", L"Abc|a+1|加一");
  cb::SettingsLoadOutcome outcome = second.Load();
  EXPECT_FALSE(outcome.FirstRun);
  EXPECT_FALSE(outcome.ShowHelpText);
  EXPECT_TRUE(second.ini.Writes.empty());
  EXPECT_EQ(second.state->UserFormulaTable[0], cb::WideToAnsiString(L"Abc|a+1|加一"));
  EXPECT_EQ(second.names[27], "ABC");
}

// The two flags part here: with no formulas stored this is still a first run, but the document's
// bytes are enough to keep the help text away.
TEST(LoadSettingsValues, FirstRunWithADocumentShowsNoHelp) {
  Loader l;
  cb::PadDocument doc;
  doc.Line(1) = L"1＋2=3";
  std::string image = cb::EncodeDocumentImage(doc);
  cb::SettingsLoadOutcome outcome = l.Load(image);
  EXPECT_TRUE(outcome.FirstRun);
  EXPECT_FALSE(outcome.ShowHelpText);
  EXPECT_EQ(l.state->Document.Line(1), L"1＋2=3");
}

TEST(LoadSettingsValues, EightBitDocumentIsReadAtStartUp) {
  Loader l;
  // A stored count of 0 is a valid answer, not a missing one, so this load is no first run.
  l.ini.Set(L"公式", L"数量", L"0");
  l.Load("1+1=2\r\n\xC8\xFD");
  EXPECT_EQ(l.state->Document.Line(1), L"1+1=2");
  EXPECT_EQ(l.state->Document.Line(2), L"三");
}

// The values and the matching expectations come from one shared header, so a key added to the one
// has to be added to the other. A complete INI must be loaded without being written to.
TEST(LoadSettingsValues, EveryKeyChangedByHandIsReadBack) {
  Loader l;
  for (const auto& [key, value] : cb::test::HandEditedSettings()) l.ini.Set(L"设置", key, value);
  // Without the count the load would store one itself, and the check for no writes at the end
  // would fail.
  l.ini.Set(L"公式", L"数量", L"1");
  l.ini.Set(L"公式", L"0", L"Ssa|a*b/2|x");
  l.Load();
  cb::test::ExpectHandEditedSettings(*l.state);
  EXPECT_TRUE(l.ini.Writes.empty());
}

// Numbers out of range go to the nearer end, such as 5000 to 1000 for the first line, with two
// exceptions. A font size of 0 or less becomes the default 12, while 3 is raised to 6. A keyboard
// position outside 0 to 3 becomes 0, so 7 gives 0 and not 3. Switches are made whole numbers first
// and then become -1 unless they are 0: "0.4" ends as 0, "-7" as -1. Text that is no number reads
// as 0 before the limits apply.
TEST(LoadSettingsValues, HostileValuesAreBounded) {
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    // A row sets either this pointer or docField and leaves the other null, depending on whether
    // the value lives in the state or in its document.
    std::int32_t cb::CalculatorState::*field;
    std::int32_t cb::PadDocument::*docField;
    std::int32_t expected;
  };
  using S = cb::CalculatorState;
  using D = cb::PadDocument;
  const std::vector<Case> cases = {
      {L"滚动条Y", L"-5", nullptr, &D::FirstLine, 1},
      {L"滚动条Y", L"5000", nullptr, &D::FirstLine, 1000},
      {L"光标y", L"99999999999", nullptr, &D::CaretLine, 1000},
      {L"光标y", L"abc", nullptr, &D::CaretLine, 1},
      {L"光标x", L"0", nullptr, &D::CaretColumn, 1},
      {L"光标x", L"2147483647", nullptr, &D::CaretColumn, cb::kMaxStoredCaretColumn},
      {L"滚动条X", L"&H7FFFFFFF", nullptr, &D::ScrollX, cb::kMaxStoredScrollX},
      {L"滚动条X", L"-1e300", nullptr, &D::ScrollX, 0},
      // As the font commands (down to 6) and the options window (up to 99) give it.
      {L"字体尺寸", L"0", &S::FontSize, nullptr, 12},
      {L"字体尺寸", L"-40", &S::FontSize, nullptr, 12},
      {L"字体尺寸", L"3", &S::FontSize, nullptr, 6},
      {L"字体尺寸", L"6", &S::FontSize, nullptr, 6},
      {L"字体尺寸", L"1e9", &S::FontSize, nullptr, 99},
      {L"字体尺寸", L"99", &S::FontSize, nullptr, 99},
      {L"字体尺寸", L"100", &S::FontSize, nullptr, 99},
      // The options window's number boxes.
      {L"小数点", L"-3", &S::DecimalPlaces, nullptr, 0},
      {L"小数点", L"200", &S::DecimalPlaces, nullptr, 200},
      {L"小数点", L"999", &S::DecimalPlaces, nullptr, 200},
      {L"边缘", L"-2147483648", &S::PadMargin, nullptr, 0},
      {L"边缘", L"-1", &S::PadMargin, nullptr, 0},
      {L"边缘", L"-99", &S::PadMargin, nullptr, 0},
      {L"边缘", L"99", &S::PadMargin, nullptr, 99},
      {L"边缘", L"1000", &S::PadMargin, nullptr, 99},
      {L"边缘", L"NaN", &S::PadMargin, nullptr, 0},
      {L"透明度", L"250", &S::WindowTransparency, nullptr, 100},
      {L"透明度", L"-5", &S::WindowTransparency, nullptr, 0},
      {L"透明度", L"100", &S::WindowTransparency, nullptr, 100},
      // The options list's four places.
      {L"键盘位置", L"3", &S::KeyboardPosition, nullptr, 3},
      {L"键盘位置", L"7", &S::KeyboardPosition, nullptr, 0},
      {L"键盘位置", L"77", &S::KeyboardPosition, nullptr, 0},
      {L"键盘位置", L"-1", &S::KeyboardPosition, nullptr, 0},
      // A check box stores -1 or 0; "语音=1" would speak and click the key sound besides.
      {L"语音", L"1", &S::SpeakResults, nullptr, -1},
      {L"每千", L"2", &S::GroupThousands, nullptr, -1},
      {L"每万", L"&HFF", &S::GroupTenThousands, nullptr, -1},
      {L"替换", L"0.4", &S::ReplaceOperators, nullptr, 0},
      {L"复制", L"-7", &S::CopyResult, nullptr, -1},
      {L"关闭时保存", L"x", &S::SaveOnClose, nullptr, 0},
      {L"笔记本模式", L"1", &S::NotebookMode, nullptr, -1},
      {L"到剪贴板", L"5", &S::ResultToClipboard, nullptr, -1},
      {L"用空格替换", L"1", &S::GroupWithBlanks, nullptr, -1},
      {L"自动透明", L"1", &S::EdgeAutoHide, nullptr, -1},
      {L"行号", L"9", &S::ShowLineNumbers, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(std::wstring(c.key) + L"=" + c.value));
    // A fresh Loader per row keeps one row's value from reaching the next. With no formula count
    // stored each load is also a first run, so the rows show too that a stored setting wins over
    // its default there.
    Loader l;
    l.ini.Set(L"设置", c.key, c.value);
    l.Load();
    std::int32_t actual = c.field ? (*l.state).*c.field : l.state->Document.*c.docField;
    EXPECT_EQ(actual, c.expected);
  }
}

// An empty key sound means silence, unlike a missing key, which gives 键音01.WAV. Names with a path,
// another extension or another stem fall back to that default. A font name of 31 characters is
// kept and one of 32 is not: the face name in Windows' LOGFONT has 32 places, the final null
// included.
TEST(LoadSettingsValues, TextsAreHeldToWhatTheListsOffer) {
  struct Case {
    const wchar_t* key;
    std::wstring value;
    std::string cb::CalculatorState::*field;
    // Null means that the stored value itself is expected back.
    const wchar_t* expected;
  };
  using S = cb::CalculatorState;
  const std::vector<Case> cases = {
      {L"键音", L"键音07.wav", &S::KeySound, L"键音07.wav"},
      {L"键音", L"键音.WAV", &S::KeySound, L"键音.WAV"},
      {L"键音", L"没声", &S::KeySound, L"没声"},
      {L"键音", L"", &S::KeySound, L"没声"},
      {L"键音", L"..\\..\\键音01.WAV", &S::KeySound, L"键音01.WAV"},
      {L"键音", L"键音\\..\\x.wav", &S::KeySound, L"键音01.WAV"},
      {L"键音", L"C:\\Windows\\Media\\ding.wav", &S::KeySound, L"键音01.WAV"},
      {L"键音", L"键音01.mp3", &S::KeySound, L"键音01.WAV"},
      {L"键音", L"等于.wav", &S::KeySound, L"键音01.WAV"},
      {L"字体名", L"黑体", &S::FontName, L"黑体"},
      {L"字体名", L"", &S::FontName, L"宋体"},
      {L"字体名", L"@宋体", &S::FontName, L"宋体"},
      {L"字体名", std::wstring(31, L'A'), &S::FontName, nullptr},
      {L"字体名", std::wstring(32, L'A'), &S::FontName, L"宋体"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(std::wstring(c.key) + L"=" + c.value));
    Loader l;
    l.ini.Set(L"设置", c.key, c.value);
    l.Load();
    EXPECT_EQ(cb::AnsiToWide((*l.state).*c.field), c.expected ? std::wstring(c.expected) : c.value);
  }
}

// The key sound must be one of the sound folder's files, or 没声: the
// options window's list can show nothing else.
TEST(KeepKeySoundInFolder, ANameTheFolderLacksBecomesTheDefault) {
  const std::vector<std::wstring> folder = {L"键音01.wav", L"键音02.WAV", L"键音10.wav"};
  struct Case {
    const wchar_t* stored;
    std::vector<std::wstring> folder;
    const wchar_t* expected;
  };
  // Whole names are compared without regard to letter case, and a match keeps the stored spelling,
  // not the folder's. 没声 names no file, so it stays even when the folder is empty; another name
  // then becomes the default, although the folder lacks that file as well.
  const Case cases[] = {
      {L"键音99.WAV", folder, L"键音01.WAV"},
      {L"键音02.WAV", folder, L"键音02.WAV"},
      {L"键音02.wav", folder, L"键音02.wav"},  // the folder's letter case differs
      {L"键音1.wav", folder, L"键音01.WAV"},   // not a prefix match
      {L"键音01.wav", folder, L"键音01.wav"},
      {L"没声", folder, L"没声"},
      {L"没声", {}, L"没声"},
      {L"键音02.WAV", {}, L"键音01.WAV"},  // no sound folder at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.stored));
    auto state = std::make_unique<cb::CalculatorState>();
    state->KeySound = cb::WideToAnsiString(c.stored);
    cb::KeepKeySoundInFolder(*state, c.folder);
    EXPECT_EQ(cb::AnsiToWide(state->KeySound), c.expected);
  }
}

// A count that is no number or is negative works like 0 and leaves the 27 entries before the
// formulas. An empty count is treated as missing, so the numbered keys are counted instead; both
// that and "250" stop at 200 formulas.
TEST(LoadSettingsValues, FormulaCountEdges) {
  struct Case {
    const wchar_t* count;
    std::size_t names;  // FunctionNameList size
    bool firstRun;
  };
  const std::vector<Case> cases = {
      {L"0", 27, false}, {L"-4", 27, false}, {L"x", 27, false}, {L"", 27 + 200, false}, {L"250", 27 + 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.count));
    Loader l;
    l.ini.Set(L"公式", L"数量", c.count);
    // More formulas are stored than the limit of 200 admits, so the size of the name list shows
    // the limit and not the supply.
    for (int i = 0; i < 250; ++i) l.ini.Set(L"公式", std::to_wstring(i), L"F" + std::to_wstring(i) + L"|a|h");
    EXPECT_EQ(l.Load().FirstRun, c.firstRun);
    EXPECT_EQ(l.names.size(), c.names);
  }
}

// The missing count is rebuilt from the keys that follow each other from 0: keys 0, 1 and 5 give
// 2, and key 5 stays in the INI untouched. A lone key 4 gives the count 0, but it is still enough
// to rule out a first run, so no defaults are written.
TEST(LoadSettingsValues, MissingCountNeverWritesADefaultOverAFormula) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // numbered keys present in "公式", each "F<n>|a|h"
    bool firstRun;
    const wchar_t* count;  // "数量" after the load
  };
  const std::vector<Case> cases = {
      {"none", {}, true, L"10"},
      {"three", {0, 1, 2}, false, L"3"},
      {"gap after two", {0, 1, 5}, false, L"2"},
      {"no key 0", {4}, false, L"0"},
      {"twelve", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false, L"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loader l;
    for (int k : c.keys) l.ini.Set(L"公式", std::to_wstring(k), L"F" + std::to_wstring(k) + L"|a|h");
    EXPECT_EQ(l.Load().FirstRun, c.firstRun);
    EXPECT_EQ(l.ini.Get(L"公式", L"数量"), c.count);
    for (int k : c.keys) EXPECT_EQ(l.ini.Get(L"公式", std::to_wstring(k)), L"F" + std::to_wstring(k) + L"|a|h");
    // Comparing the stored formulas is not enough: in the row "three", defaults written to the
    // keys 3 to 9 would leave 0 to 2 as they were. The recorded writes show those too.
    for (const FakeIni::Write& w : l.ini.Writes)
      if (w.Key != L"数量") {
        EXPECT_TRUE(c.keys.empty()) << cb::WideToUtf8(w.Key) << " was overwritten";
      }
  }
}

// The expected margins equal 3 * ppi / 96 with the fraction cut off: 120 gives 3.75 and so 3, 144
// gives 4.5 and so 4.
TEST(LoadSettingsValues, MarginDefaultFollowsTheScreenResolution) {
  for (auto [ppi, margin] : {std::pair{96, 3}, {120, 3}, {144, 4}, {192, 6}}) {
    SCOPED_TRACE(ppi);
    Loader l;
    l.Load({}, ppi);
    EXPECT_EQ(l.state->PadMargin, margin);
  }
}

// The first argument is the bar's maximum, the second the stored value. A stored 500 lifts the
// maximum from 10 to 500 so that the value lies within the range; a stored 5 already fits and
// leaves 10 alone.
TEST(RestoreScrollBar, RaisesTheMaximumToTheStoredValue) {
  EXPECT_EQ(cb::RestoreScrollBar(10, 500).Max, 500);
  EXPECT_EQ(cb::RestoreScrollBar(10, 5).Max, 10);
  EXPECT_EQ(cb::RestoreScrollBar(10, 5).Value, 5);
}

}  // namespace
