// The start-up load of Form1 in the test process, over a program folder
// written by hand before the window is shown (a saved document and
// settings, a sound folder): what the window shows before the user's first
// key or click.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calculator/core/calculator_state.h"
#include "calculator/core/main_commands.h"
#include "calculator/main_form.h"
#include "calculator/main_settings.h"
#include "calculator/options_form.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"
#include "tests/calculator/form1_rig.h"
#include "tests/support/win/pump.h"

namespace {

class LoadSettingsWindowTest : public cb::test::Form1Rig {
 protected:
  void TearDown() override {
    Close();
    Form1Rig::TearDown();
  }

  // Shows Form1 with a fresh state and waits until its shown handler loaded
  // the settings and the document.
  void Show() {
    cb::TheCalculatorState = cb::CalculatorState{};
    cb::FunctionNameList.clear();
    main_ = reinterpret_cast<HWND>(cb::ShowMainForm(cb::Form1, nullptr, false, 0));
    ASSERT_TRUE(IsWindow(main_));
    ASSERT_TRUE(cb::test::WaitFor([] { return !cb::FunctionNameList.empty(); }));
  }

  void Close() {
    if (HWND form4 = cb::Form4.form.GetHwnd(); IsWindow(form4)) {
      PostMessageW(form4, WM_CLOSE, 0, 0);
      cb::test::WaitFor([form4] { return !IsWindow(form4); });
    }
    if (IsWindow(main_)) {
      PostMessageW(main_, WM_CLOSE, 0, 0);
      cb::test::WaitFor([this] { return !IsWindow(main_); });
    }
  }

  void Set(const wchar_t* key, const wchar_t* value) { cb::IniWrite(cb::SettingsFilePath(), L"设置", key, value); }

  // "zir.TXT" as the program writes it: FF FE, then UTF-16LE lines each
  // followed by CR LF.
  void WriteDocument(std::wstring_view lines) {
    std::ofstream file(std::filesystem::path(folder_->path() + L"zir.TXT"), std::ios::binary);
    file << "\xFF\xFE";
    for (const wchar_t c : lines) file << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
  }

  void AddSound(const wchar_t* name) {
    const std::wstring sounds = folder_->path() + L"声音\\";
    CreateDirectoryW(sounds.c_str(), nullptr);
    std::ofstream(std::filesystem::path(sounds + name), std::ios::binary) << "RIFF";
  }

  std::wstring StatusCell() { return cb::Form1.QMbunGroup1.GetItemText(cb::kStatusItem); }
};

// The saved caret's line and column, and the word there, are in the status
// cell as soon as the window is shown.
TEST_F(LoadSettingsWindowTest, StatusCellShowsTheSavedCaretFromTheStart) {
  WriteDocument(L"1+2=3\r\n12+345\r\n");
  Set(L"光标y", L"2");
  Set(L"光标x", L"5");
  ASSERT_NO_FATAL_FAILURE(Show());
  EXPECT_EQ(StatusCell(), L"行2,列5  345");
}

// A key sound of the right shape that the sound folder does not hold loads
// as the default, which the options window's list then shows selected;
// sounds the folder holds (in any letter case) and 没声 load as stored.
TEST_F(LoadSettingsWindowTest, KeySoundMissingFromTheSoundFolderLoadsAsTheDefault) {
  AddSound(L"键音01.wav");
  AddSound(L"键音02.wav");
  struct Case {
    const wchar_t* stored;
    const wchar_t* loaded;
  } cases[] = {
      {L"键音99.WAV", L"键音01.WAV"},
      {L"键音02.WAV", L"键音02.WAV"},
      {L"键音02.wav", L"键音02.wav"},
      {L"没声", L"没声"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cb::WideToUtf8(c.stored));
    Set(L"键音", c.stored);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(cb::AnsiToWide(cb::TheCalculatorState.KeySound), c.loaded);
    Close();
  }

  Set(L"键音", L"键音99.WAV");
  ASSERT_NO_FATAL_FAILURE(Show());
  SendMessageW(main_, WM_COMMAND, cb::kCommandOptions, 0);
  ASSERT_TRUE(cb::test::WaitFor([] { return cb::Form4.Combo2.GetCount() == 4; }));  // filled
  EXPECT_EQ(cb::Form4.Combo1.GetText(), L"键音01.wav");
  const int selected = cb::Form4.Combo1.GetListIndex();
  ASSERT_GE(selected, 0) << "no key sound selected";
  EXPECT_EQ(cb::Form4.Combo1.GetItemText(selected), L"键音01.wav");
}

}  // namespace
