// The call sound of a new message: it follows the private channel's shield
// on the chat window's thread and on the poll thread, and it is a resource
// of the library. The session's handling of messages is tested natively
// (tests/chat/core/chat_session_test.cpp).
#include "chat/message_sound.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "chat/chat_session.h"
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
    Chat.PrivateShielded = false;
    ChatWindowFixture::TearDown();
  }
  // The chat window with conversations 0 to `count` - 1 and conversation `selected` on screen.
  HWND OpenWith(int count, int selected) {
    HWND hwnd = Open();
    Chat.Conversations.assign(static_cast<std::size_t>(count), Conversation{});
    for (int i = 0; i < count; ++i) ChatWindow.List1.AddItem(L"group" + std::to_wstring(i));
    ChatWindow.List1.SetListIndex(selected);
    return hwnd;
  }

  int sounds_ = 0;
};

TEST_F(MessageSoundTest, TheSoundFollowsThePrivateChannelsShield) {
  OpenWith(2, 0);
  PlayMessageSound();
  EXPECT_EQ(sounds_, 1);
  Chat.Conversations[0].Shield = 1;
  PlayMessageSound();
  EXPECT_EQ(sounds_, 1);

  // The poll thread reads only the atomic copy, then the settings.
  Chat.PrivateShielded = true;
  std::thread([] { PlayMessageSound(); }).join();
  EXPECT_EQ(sounds_, 1);
  Chat.PrivateShielded = false;
  std::thread([] { PlayMessageSound(); }).join();
  EXPECT_EQ(sounds_, 2);
  ASSERT_TRUE(IniWrite(SetupIniPath(), L"group", L"shield0", L"1"));
  std::thread([] { PlayMessageSound(); }).join();
  EXPECT_EQ(sounds_, 2);

  // Before a login has filled the table the settings decide, on any thread.
  Chat.Conversations.clear();
  PlayMessageSound();
  EXPECT_EQ(sounds_, 2);
  ASSERT_TRUE(IniWrite(SetupIniPath(), L"group", L"shield0", L"0"));
  PlayMessageSound();
  EXPECT_EQ(sounds_, 3);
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
