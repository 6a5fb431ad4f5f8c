// The call sound of a new message: it follows the shield flag its caller
// knows, else the settings, on any thread, and it is a resource of the
// library. The session's handling of messages is tested natively
// (tests/chat/core/chat_session_test.cpp).
#include "chat/message_sound.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/data_folder.h"
#include "common/core/code_page.h"
#include "common/win/ini_file.h"
#include "tests/chat/chat_window_fixture.h"
#include "tests/support/build_paths.h"

namespace cb {
namespace {

class MessageSoundTest : public testing::ChatWindowFixture {
 protected:
  void SetUp() override {
    ChatWindowFixture::SetUp();
    SetMessageSoundPlayer([this] { ++sounds_; });
  }
  void TearDown() override {
    SetMessageSoundPlayer(nullptr);
    ChatWindowFixture::TearDown();
  }

  int sounds_ = 0;
};

TEST_F(MessageSoundTest, TheCallersShieldFlagDecidesOtherwiseTheSettings) {
  Open();
  ASSERT_TRUE(IniWrite(SetupIniPath(), L"group", L"shield0", L"1"));
  // What the caller knows wins over the settings, on any thread.
  PlayMessageSound(false);
  EXPECT_EQ(sounds_, 1);
  PlayMessageSound(true);
  std::thread([] { PlayMessageSound(true); }).join();
  EXPECT_EQ(sounds_, 1);
  std::thread([] { PlayMessageSound(false); }).join();
  EXPECT_EQ(sounds_, 2);

  // Not known (before a login, or the poll's copy says nothing): the settings.
  PlayMessageSound(std::nullopt);
  std::thread([] { PlayMessageSound(std::nullopt); }).join();
  EXPECT_EQ(sounds_, 2);
  ASSERT_TRUE(IniWrite(SetupIniPath(), L"group", L"shield0", L"0"));
  std::thread([] { PlayMessageSound(std::nullopt); }).join();
  EXPECT_EQ(sounds_, 3);

  // The window passes the session's flag on.
  host_.PlayMessageSound(true);
  EXPECT_EQ(sounds_, 3);
  host_.PlayMessageSound(false);
  EXPECT_EQ(sounds_, 4);
}

// The call sound is a resource of the library itself, as PlaySound with
// SND_RESOURCE over the library's module finds it.
TEST(CarelineCallSound, IsAWaveResourceOfTheLibrary) {
  const std::wstring path = L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"/Careline.dll";
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(library);
  HRSRC found = FindResourceW(library, L"WAV_CALL", L"WAVE");
  ASSERT_TRUE(found);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(library, found)));
  ASSERT_TRUE(bytes);
  ASSERT_GT(SizeofResource(library, found), 44u);
  EXPECT_EQ(std::string(bytes, 4), "RIFF");
  EXPECT_EQ(std::string(bytes + 8, 8), "WAVEfmt ");
  FreeLibrary(library);
}

}  // namespace
}  // namespace cb
