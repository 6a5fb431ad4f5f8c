// The start-up load and the close save against real files under Wine: the
// settings file through the private-profile functions and the document file
// through the common library's whole-file reads and writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calculator/core/close_save.h"
#include "calculator/core/colour_schemes.h"
#include "calculator/core/document_file.h"
#include "calculator/core/settings_load.h"
#include "common/core/code_page.h"
#include "common/win/file_io.h"
#include "common/win/ini_file.h"
#include "tests/calculator/core/hand_edited_settings.h"

namespace {

namespace fs = std::filesystem;

// A program folder of its own per test, with the real file names in it.
class StartupFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders apart. Clearing first matters as well as clearing last,
    // because a run that was killed leaves its files behind and the first-run test needs an empty
    // folder.
    folder_ = fs::temp_directory_path() /
              (L"cb_startup_" + cb::Utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ini_ = (folder_ / L"zir.ini").wstring();
    document_ = (folder_ / cb::kDocumentFileName).wstring();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The views need not end in a null character, so each is copied into a string before the call.
  // The lambda keeps this fixture's pointer and goes to the file on each call, so it sees edits
  // made between two starts.
  cb::SettingsReader Reader() {
    return [this](std::wstring_view section, std::wstring_view key, std::wstring_view def) {
      return cb::IniRead(ini_, std::wstring(section), std::wstring(key), std::wstring(def));
    };
  }
  cb::SettingsWriter Writer() {
    return [this](std::wstring_view section, std::wstring_view key, std::wstring_view value) {
      cb::IniWrite(ini_, std::wstring(section), std::wstring(key), std::wstring(value));
    };
  }
  cb::SectionReader SectionReader() {
    return [this](std::wstring_view section) { return cb::IniReadSection(ini_, std::wstring(section)); };
  }

  // What the main window's creation and shown handlers do with the files.
  struct Run {
    std::unique_ptr<cb::CalculatorState> state = std::make_unique<cb::CalculatorState>();
    cb::SchemeColors colours;
    cb::SchemeLoad scheme{};
    cb::SettingsLoadOutcome outcome;
    std::vector<std::string> names;
    std::wstring separators;
  };
  // The order matters: the scheme load fills the colours from which the palette is derived, and
  // the document's bytes must be read before the settings values are loaded, since that call takes
  // them as its last argument.
  Run Start() {
    Run run;
    run.scheme = cb::LoadSchemeInUse(run.colours, Reader(), Writer(), SectionReader());
    run.state->SchemePalette = cb::DeriveSchemePalette(run.colours);
    cb::ReadMainFormSettings(*run.state, Reader());
    cb::ByteArray bytes;
    cb::LoadFileBytes(document_, bytes);
    // Only a view of the bytes, so the array must outlive the LoadSettingsValues call below.
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    run.outcome = cb::LoadSettingsValues(*run.state, run.names, run.separators, Reader(), Writer(), 96, view);
    return run;
  }
  // The close's saves with the real files; a failure would ask, which fails the test.
  bool Close(const cb::CalculatorState& state) {
    cb::CloseSaveSeams seams;
    seams.SaveFile = [](const std::wstring& path, const std::string& bytes) { return cb::SaveFileBytes(path, bytes); };
    seams.FileExists = [](const std::wstring& path) { return fs::exists(path); };
    // Stands for the settings save: it writes the document's view keys when asked to and always
    // reports success.
    seams.SaveSettings = [this, &state](bool viewKeys) {
      if (viewKeys) cb::WriteViewKeys(state.Document, Writer());
      return true;
    };
    seams.ChooseSavePath = [](const std::wstring&) { return std::wstring(); };
    // Any question marks the test as failed, then gets an answer that lets the close go on.
    seams.Ask = [](cb::CloseFailure, const std::wstring& text) {
      ADD_FAILURE() << cb::WideToUtf8(text);
      return cb::CloseAnswer::CloseAnyway;
    };
    seams.Tell = [](const std::wstring& text) { ADD_FAILURE() << cb::WideToUtf8(text); };
    // The folder is passed with its trailing backslash. The tests look for the saved document at
    // document_, so the path formed from this folder has to match it.
    return cb::SaveForClose(state, {folder_.wstring() + L"\\", ini_, true, L"20260101000000"}, seams);
  }
  // A failed ASSERT leaves only this helper; the calling test carries on with the failure
  // recorded.
  void WriteFileBytes(const std::wstring& path, std::string_view bytes) {
    ASSERT_EQ(cb::SaveFileBytes(path, bytes), cb::kSaveOk);
  }

  fs::path folder_;
  std::wstring ini_;
  std::wstring document_;
};

TEST_F(StartupFiles, FirstRunWritesDefaultsAndTheSecondRunIsNoFirstRun) {
  Run first = Start();
  EXPECT_EQ(first.scheme, cb::SchemeLoad::DefaultsWritten);
  EXPECT_TRUE(first.outcome.FirstRun);
  EXPECT_TRUE(first.outcome.ShowHelpText);
  EXPECT_EQ(first.colours.WindowColor, 0x38405Fu);  // scheme 2, 灰度
  EXPECT_EQ(cb::IniRead(ini_, L"公式", L"数量", L""), L"10");
  EXPECT_EQ(cb::IniRead(ini_, L"公式", L"0", L""), L"Ssa|a*b/2|计算三角形面积，Ssa(底,高)");
  EXPECT_EQ(cb::IniRead(ini_, L"ThemesWin", L"4", L""), cb::FallbackSchemeText());

  // The user edits formula 0 and scheme 1; the next start keeps both.
  cb::IniWrite(ini_, L"公式", L"0", L"Abc|a+1|加一");
  cb::IniWrite(ini_, L"ThemesWin", L"1", L"我的|1|2|3|4");
  // The number is stored but matches no scheme. The start must report FellBack, not
  // DefaultsWritten, and must leave both the edited scheme and the number 30 in the file.
  cb::IniWrite(ini_, L"ThemesWin", L"WThemID", L"30");  // names no scheme
  Run second = Start();
  EXPECT_EQ(second.scheme, cb::SchemeLoad::FellBack);
  EXPECT_FALSE(second.outcome.FirstRun);
  // The table holds formulas as bytes of the ANSI code page, so the expected text is converted
  // before comparing.
  EXPECT_EQ(second.state->UserFormulaTable[0], cb::WideToAnsiString(L"Abc|a+1|加一"));
  EXPECT_EQ(cb::IniRead(ini_, L"ThemesWin", L"1", L""), L"我的|1|2|3|4");
  EXPECT_EQ(cb::IniRead(ini_, L"ThemesWin", L"WThemID", L""), L"30");
}

TEST_F(StartupFiles, EveryKeyEditedByHandIsReadBack) {
  // A settings file as a user saves it from a code page 936 editor.
  std::wstring text = L"[设置]\r\n";
  for (const auto& [key, value] : cb::test::HandEditedSettings()) text += key + L"=" + value + L"\r\n";
  text += L"[公式]\r\n数量=1\r\n0=Ssa|a*b/2|三角形\r\n";
  WriteFileBytes(ini_, cb::WideToAnsiString(text));
  Run run = Start();
  EXPECT_FALSE(run.outcome.FirstRun);
  cb::test::ExpectHandEditedSettings(*run.state);
  EXPECT_EQ(run.state->UserFormulaTable[0], cb::WideToAnsiString(L"Ssa|a*b/2|三角形"));
}

TEST_F(StartupFiles, HostileSettingsFileLoadsWithinBounds) {
  // Built as bytes, not wide text, so that values such as FF FE 01 reach the file without any
  // conversion.
  std::string text = "[\xC9\xE8\xD6\xC3]\r\n";  // [设置]
  const std::vector<std::wstring> keys = {L"滚动条Y", L"滚动条X", L"光标x", L"光标y", L"字体尺寸", L"小数点", L"边缘"};
  const std::vector<std::string> values = {
      "99999999999999999999", "-1e999", "&HFFFFFFFF", "\xFF\xFE\x01", "0", "-7", "1e40"};
  for (std::size_t i = 0; i < keys.size(); ++i) text += cb::WideToAnsiString(keys[i]) + "=" + values[i] + "\r\n";
  text += "[\xB9\xAB\xCA\xBD]\r\n\xCA\xFD\xC1\xBF=99999\r\n";  // [公式] 数量=99999
  text += "[ThemesWin]\r\nWThemID=-0\r\n2=||\r\n";
  WriteFileBytes(ini_, text);
  Run run = Start();
  const cb::PadDocument& d = run.state->Document;
  EXPECT_EQ(d.FirstLine, 1000);
  EXPECT_EQ(d.ScrollX, 0);
  EXPECT_GE(d.CaretColumn, 1);
  EXPECT_EQ(d.CaretLine, 1);
  EXPECT_EQ(run.state->FontSize, 12);
  EXPECT_EQ(run.state->DecimalPlaces, 0);
  EXPECT_EQ(run.state->PadMargin, cb::kWindowEdgeOption.Max);
  EXPECT_EQ(run.names.size(), 27u);  // 200 empty entries add no names
  // WThemID -0 names no key; "2=||" is a stored (if odd) scheme, so nothing is overwritten.
  EXPECT_EQ(run.scheme, cb::SchemeLoad::FellBack);
  EXPECT_EQ(cb::IniRead(ini_, L"ThemesWin", L"2", L""), L"||");
}

TEST_F(StartupFiles, DocumentSurvivesCloseAndStart) {
  Run first = Start();
  cb::PadDocument& d = first.state->Document;
  d.Line(1) = L"1＋2=3";
  d.Line(2) = L"三加四=7";
  d.Line(1000) = L"末行";
  d.CaretLine = 2;
  d.CaretColumn = 3;
  d.FirstLine = 1;
  ASSERT_TRUE(Close(*first.state));
  // Two bytes of byte order mark, a line break of 4 bytes for each of the 1000 lines, and 2 bytes
  // for each of the 5 + 5 + 2 characters: 2 + 4000 + 24 = 4026.
  EXPECT_EQ(fs::file_size(document_), 2u + 1000u * 4u + 2u * (5u + 5u + 2u));
  EXPECT_EQ(cb::IniRead(ini_, L"设置", L"光标y", L""), L"2");

  Run second = Start();
  EXPECT_FALSE(second.outcome.ShowHelpText);
  // Compares all lines at once. d refers into first.state, so first has to stay alive up to here.
  EXPECT_EQ(second.state->Document.Lines, d.Lines);
  EXPECT_EQ(second.state->Document.CaretLine, 2);
  EXPECT_EQ(second.state->Document.CaretColumn, 3);
}

TEST_F(StartupFiles, CloseWithSaveOffWritesNothing) {
  WriteFileBytes(ini_, cb::WideToAnsiString(L"[设置]\r\n关闭时保存=0\r\n"));
  Run run = Start();
  // Text and caret are changed after loading, so a save that ran in spite of the setting would
  // leave a trace in one of the two files.
  run.state->Document.Line(1) = L"x";
  run.state->Document.CaretLine = 9;
  EXPECT_TRUE(Close(*run.state));
  EXPECT_FALSE(fs::exists(document_));
  // The default "none" comes back only if the key is absent, so this proves that no caret line was
  // written.
  EXPECT_EQ(cb::IniRead(ini_, L"设置", L"光标y", L"none"), L"none");
}

TEST_F(StartupFiles, EightBitDocumentIsReadAtStartUpAndSavedAsUtf16) {
  // Without a byte order mark the text is taken as code page 936, where each of the three Chinese
  // characters is two bytes. The last line must be read although no line break ends it.
  WriteFileBytes(document_, "1+1=2\r\n\xC8\xFD\xBC\xD3\xCB\xC4");  // 1+1=2, 三加四 without a final break
  Run run = Start();
  EXPECT_EQ(run.state->Document.Line(1), L"1+1=2");
  EXPECT_EQ(run.state->Document.Line(2), L"三加四");
  ASSERT_TRUE(Close(*run.state));
  cb::ByteArray bytes;
  cb::LoadFileBytes(document_, bytes);
  // Must stop the test if the file is too short, because the next lines index the first two bytes.
  // FF FE is the mark of little-endian UTF-16.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
}

}  // namespace
