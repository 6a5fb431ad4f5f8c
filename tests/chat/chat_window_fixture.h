// The chat window in the test process, with its own "APPDATA", a stand-in
// chat server on 127.0.0.1, message boxes recorded instead of shown and an
// in-memory message view in place of the browser.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_prompts.h"
#include "chat/chat_clock.h"
#include "chat/chat_state.h"
#include "chat/chat_window.h"
#include "chat/chat_window_host.h"
#include "chat/core/memory_chat_view.h"
#include "chat/login_form.h"
#include "common/core/app_record.h"
#include "common/core/code_page.h"
#include "framework/app_info.h"
#include "framework/careline/net_event.h"
#include "framework/gdiplus_session.h"
#include "tests/chat/core/session_seed.h"
#include "tests/support/build_paths.h"
#include "tests/support/win/chat_stand_in_server.h"
#include "tests/support/win/pump.h"
#include "tests/support/win/screenshot.h"
#include "tests/support/win/temp_folder.h"
#include "tests/support/win/window_pixels.h"

namespace cb::testing {

struct ShownBox {
  std::wstring text;
  UINT type;
  HWND owner = nullptr;
};

class ChatWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAppInfo(kCarelineVersion);
    OverrideDpiRatio(1.0f, 1.0f);
    ASSERT_TRUE(StartGdiplus());
    SetEnvironmentVariableW(L"APPDATA", appdata_.Path().c_str());
    SetChatMessageSink([this](HWND owner, const std::wstring& text, UINT type) {
      shown_.push_back({text, type, owner});
      return box_answer_;
    });
    ChatState.NoReconnect = true;
    // A known account: the shown event logs in by itself instead of opening
    // the modal login window. Tests of the login window clear it.
    ChatState.Account.Set({"tester", "5ebe2294ecd0e0f08eab7690d2a6ee69", 0});
    ChatWindow.ViewOverride = &view_;
  }
  void TearDown() override {
    if (IsWindow(ChatWindowHandle())) DestroyWindow(ChatWindowHandle());
    ChatWindow.ViewOverride = nullptr;
    SetChatMessageSink(nullptr);
    SetChatTickSource(nullptr);
    SetChatClockSource(nullptr);
    SeededConversations().clear();
    SeededUsers().clear();
    ChatState.Account.Set({});
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    ChatState.DataFolder.Set(L"");
    StopGdiplus();
  }
  // The session's tables as a login would leave them: tests set them up
  // here and read them through the session's views.
  static cb::Conversations& SeededConversations() { return ChatSessionSeed::Conversations(Chat); }
  static cb::Users& SeededUsers() { return ChatSessionSeed::Users(Chat); }
  // Opens the chat window and connects it to the stand-in by hand, as the
  // automatic login would, once the stand-in has the connection: the next reconnect tick finds the connection and
  // stops the timer, and the input box is handed back empty and enabled as
  // an accepted login leaves it (the toolbar stays as it was designed).
  HWND Open() {
    HWND hwnd = CreateChatWindow(ChatWindow, nullptr, false, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    test::PumpUntilIdle(hwnd);
    EXPECT_NE(ChatWindow.Network1.Connect("127.0.0.1", server_.port()), 0u);
    ++connections_;
    // The client's connect can return before the stand-in has taken the
    // connection; a test that pushes to it at once must find it there.
    EXPECT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() >= connections_; }, 10000, hwnd));
    Chat.OnReconnectTick(host_);
    Chat.RestoreInput(host_);
    ChatWindow.Text1.SetText(L"");
    ChatWindow.Text1.SetEnabled(true);
    return hwnd;
  }
  int Connection() const { return connections_ - 1; }
  // The chat's data folder, set from this fixture's "APPDATA" when the window
  // opens. Before that it is empty and a path built on it would point into the
  // current folder (the work tree), so the test stops here instead.
  std::wstring DataFolder() const {
    const std::wstring folder = ChatState.DataFolder.Get();
    if (folder.empty() || folder.rfind(appdata_.Path(), 0) != 0) {
      throw std::logic_error("the chat's data folder is not the test's own: open the chat window first");
    }
    return folder;
  }
  std::wstring StorePath() const { return DataFolder() + L"xiaoxi.ls"; }
  static NetEvent Event(std::string_view bytes, UINT_PTR socket) {
    NetEvent event;
    event.socket = socket;
    event.data = std::string(bytes);
    return event;
  }
  // Brings the window up at (20, 20), repaints it whole and reads back its client pixels.
  static test::WindowPixels ShowAndCapture(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    test::PumpFor(500, hwnd);
    return test::CaptureClient(hwnd);
  }
  // Saves the display as `name` in the build folder; true when written.
  static bool SaveShot(const std::string& name) {
    const std::string path = cb::test::BuildDir() + "/" + name;
    DeleteFileW((L"Z:" + Utf8ToWide(path)).c_str());
    return test::SaveScreenshot(path);
  }
  // Bytes as if read from the connection, with nothing after them for a
  // while: a plain message they end is handed on too.
  void Receive(std::string_view bytes) {
    OnNetworkReceive(ChatWindow, Chat, Event(bytes, ChatWindow.Network1.GetClientSocket()));
    if (IsWindow(ChatWindow.form.GetHwnd())) FlushHeldServerMessage(ChatWindow, Chat);
  }

  ChatStandInServer server_;
  int connections_ = 0;
  test::TempFolder appdata_;
  std::vector<ShownBox> shown_;
  int box_answer_ = IDOK;  // what every recorded message box answers
  MemoryChatView view_;
  ChatWindowHost host_{ChatWindow, Chat};
};

}  // namespace cb::testing
