// Form1 with the real Careline.dll from its program folder: the library's
// background poll probes and polls the stand-in chat server, and the count
// of the messages it fetched reaches Form1's chat button. The library's
// schedule runs in real time (about ten seconds to the probe, ten more to
// the poll): the in-process seams do not reach into the library.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "tests/calculator/form1_rig.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/chat_stand_in_server.h"
#include "tests/support/win/temp_folder.h"

namespace cb::test {
namespace {

// "<qm><xi>" + a message block as the server sends it: nine fields joined by 0x01.
std::string MessageBlock(int id, const char* text) {
  const std::string fields =
      "0\x01"
      "46368.5\x01"
      "service\x01"
      "1\x01"
      "100\x01" +
      std::to_string(id) + "\x01" + text +
      "\x01"
      "0\x01"
      "40";
  return "<qm><xi>" + CompressText(fields);
}

class ChatPollCountTest : public Form1Rig {
 protected:
  void TearDown() override {
    Form1Rig::TearDown();
    SetEnvironmentVariableW(L"CARELINE_SERVER", nullptr);
    SetEnvironmentVariableW(L"APPDATA", nullptr);
  }
};

TEST_F(ChatPollCountTest, TheChatButtonShowsTheMessagesTheLibraryFetchedInTheBackground) {
  testing::ChatStandInServer server;
  ASSERT_TRUE(server.listening());
  server.Answer("<sj>", {"<sj>", {}, 0, testing::AfterAnswer::kClose});
  server.AnswerHttp({200, "<qm><cc>" + MessageBlock(1, "hello") + MessageBlock(2, "again")});
  const std::wstring built = L"Z:" + Utf8ToWide(cb::test::BuildDir()) + L"\\Careline.dll";
  ASSERT_TRUE(CopyFileW(built.c_str(), (folder_->path() + L"Careline.dll").c_str(), FALSE));
  TempFolder appdata;
  SetEnvironmentVariableW(L"APPDATA", appdata.Path().c_str());
  SetEnvironmentVariableW(L"CARELINE_SERVER", (L"127.0.0.1:" + std::to_wstring(server.port())).c_str());

  ShowForm1();  // its shown event registers with the library, which starts its poll
  EXPECT_TRUE(WaitFor([] { return Form1.QMbunGroup1.GetItemText(0) == L"消息(2)"; }, 90000));
  EXPECT_EQ(Form1.QMbunGroup1.GetItemText(0), L"消息(2)");
  ASSERT_TRUE(server.WaitForHttpRequests(1, 1000));
  EXPECT_EQ(server.HttpRequests()[0].path, "/<qm><cc>");
  // The probe went first, on a connection of its own.
  ASSERT_TRUE(server.WaitForFrames(0, 1, 1000));
  EXPECT_EQ(server.Frames(0)[0].command, "<sj>");
}

}  // namespace
}  // namespace cb::test
