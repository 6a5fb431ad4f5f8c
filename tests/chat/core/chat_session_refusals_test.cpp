// What the server says when it refuses or ends the chat, and reconnecting:
// the session picks the box, whether the window closes, whether
// reconnecting stops and whether the coming loss of the connection was
// explained; the reconnect timer's ticks count down and log in again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chat/core/chat_session.h"
#include "chat/core/login_rules.h"
#include "common/core/code_page.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_fixtures.h"

namespace cb {
namespace {

constexpr double kNow = 46368.5;  // 2026-12-12 12:00

struct Outcome {
  std::wstring box;  // "" none
  ChatBox kind = ChatBox::kError;
  bool no_reconnect = false;
  bool explained = false;
  bool closes = false;
};

TEST(ChatSessionRefusalsTest, ServerNoticesAndErrorsShowTheirBoxesOverTheChatWindow) {
  const struct Case {
    std::string read;
    Outcome outcome;
  } cases[] = {
      {"<qm><xc>", {L"你的账号在其它地方登录，不可以同时登录。\r\n因此你这边被顶替下线。", ChatBox::kError, true}},
      {"<qm><jk>",
       {L"举报成功！！\r\n感谢你的举报，澄禾会核实情况再处理。\r\n发现不良消息，举报是非常正确的，感谢。",
        ChatBox::kInfo}},
      {"<qm><jb>", {L"管理员功能操作失败，级别不够！！\r\n你的管理员级别超过别人的管理员级别才可以。"}},
      {"<qm><ff>", {L"你的发言速度太快，请放慢速度。\r\n本次消息没发送成功，别人无法看到你的消息。"}},
      {"<qm><yk>",
       {L"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n其它任何人都无法收到你的消息。\r\n"
        L"需要和大家对话，请先登录。"}},
      {"<qm><er>" + WideToAnsiString(L"忙"), {L"通信出错！！\r\n忙"}},
      {"<er><xy>down", {L"通信出错！！\r\n<xy>down", ChatBox::kError, true, true}},
      {"<er><tc>whatever",
       {L"你被管理员踢出，24小时后才可登录。！！\r\n请遵守《中华人民共和国网络安全法》、《互联网群组信息服务管理规定》",
        ChatBox::kError, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    test::ChatRig rig;
    rig.Receive(c.read);
    ASSERT_EQ(rig.host.boxes.size(), 1u);
    EXPECT_EQ(rig.host.boxes[0].text, c.outcome.box);
    EXPECT_EQ(rig.host.boxes[0].kind, c.outcome.kind);
    EXPECT_TRUE(rig.host.boxes[0].over_window);
    EXPECT_EQ(rig.host.no_reconnect, c.outcome.no_reconnect);
    EXPECT_EQ(rig.host.disconnect_explained, c.outcome.explained);
    EXPECT_EQ(rig.host.window_closes, c.outcome.closes ? 1 : 0);
    EXPECT_TRUE(rig.host.login_errors.empty());
  }
}

TEST(ChatSessionRefusalsTest, AnOutdatedComponentGetsItsUpdateAndTheWindowCloses) {
  test::ChatRig rig;
  rig.Receive("<dr><gx>");
  EXPECT_EQ(rig.host.component_updates, 1);
  EXPECT_TRUE(rig.host.disconnect_explained);
  EXPECT_EQ(rig.host.window_closes, 1);
  EXPECT_TRUE(rig.host.boxes.empty());
  EXPECT_EQ(rig.host.login_opens, 0);
}

TEST(ChatSessionRefusalsTest, ABanShowsItsSecondsLeftAndTheWindowCloses) {
  test::ChatRig rig;
  rig.host.now = kNow;
  char read[64];
  std::snprintf(read, sizeof read, "<dr><ip>%.16g", kNow + 1.0);
  rig.Receive(read);
  ASSERT_EQ(rig.host.boxes.size(), 1u);
  EXPECT_EQ(rig.host.boxes[0].text, L"你的已经被禁止登录，\r\n剩余时间：86400秒");
  EXPECT_TRUE(rig.host.disconnect_explained);
  EXPECT_EQ(rig.host.window_closes, 1);
  EXPECT_EQ(rig.host.login_opens, 0);
}

TEST(BanSecondsLeft, CountsWholeSecondsAndTakesNoNumberAsSerialZero) {
  EXPECT_EQ(BanSecondsLeft("46368.75", kNow), 6 * 3600);
  EXPECT_EQ(BanSecondsLeft("46368.25", kNow), -6 * 3600);
  EXPECT_LT(BanSecondsLeft("not a number", kNow), -3000000000LL);
  EXPECT_LT(BanSecondsLeft("1e300", kNow), -3000000000LL);
}

// Any other refusal ends a reconnect (its status leaves the input box) and
// goes to the login window, opened for it unless it is open.
TEST(ChatSessionRefusalsTest, AnyOtherRefusalStopsReconnectingAndGoesToTheLoginWindow) {
  const std::string reason = WideToAnsiString(L"密码错误");
  for (const bool login_open : {false, true}) {
    SCOPED_TRACE(login_open);
    test::ChatRig rig;
    rig.host.input = L"draft";
    rig.session.ShowInputStatus(rig.host, L"正在重新登录中请稍后....");
    rig.host.reconnecting = true;
    rig.host.login_open = login_open;
    rig.Receive("<dr>" + reason);
    EXPECT_FALSE(rig.host.reconnecting);
    EXPECT_EQ(rig.host.input, L"");
    EXPECT_EQ(rig.host.login_errors, std::vector<std::wstring>{L"密码错误"});
    EXPECT_EQ(rig.host.login_opens, login_open ? 0 : 1);
    EXPECT_FALSE(rig.host.disconnect_explained);
    EXPECT_EQ(rig.host.window_closes, 0);
    EXPECT_TRUE(rig.host.boxes.empty());
  }
  // Without a reconnect running the input box is left alone.
  test::ChatRig rig;
  rig.host.input = L"draft";
  rig.Receive("<dr>" + reason);
  EXPECT_EQ(rig.host.input, L"draft");
  EXPECT_EQ(rig.host.login_opens, 1);
}

TEST(ChatSessionReconnectTest, CountsDownThenLogsInWithTheInputOffUntilTheLoginIsAccepted) {
  test::ChatRig rig;
  rig.host.connected = false;
  rig.host.input = L"draft";
  rig.host.StartReconnecting();
  rig.session.OnReconnectTick(rig.host);
  EXPECT_EQ(rig.host.reconnect_count, 1);
  EXPECT_EQ(rig.host.input, L"你已经离线，无法发送和接收消息，正在尝试重新连线_179");

  rig.host.reconnect_count = kReconnectTicks;
  rig.session.OnReconnectTick(rig.host);
  EXPECT_EQ(rig.host.reconnect_count, 0);
  EXPECT_EQ(rig.host.input, L"正在重新登录中请稍后....");
  EXPECT_FALSE(rig.host.input_enabled);
  EXPECT_EQ(rig.host.frames, std::vector<std::string>{"login frame"});
  EXPECT_TRUE(rig.host.reconnecting);

  // The accepted login gives the box back; the next tick finds the connection.
  rig.Receive(test::Accepted(test::StandardLogin()));
  EXPECT_EQ(rig.host.input, L"draft");
  EXPECT_TRUE(rig.host.input_enabled);
  rig.session.OnReconnectTick(rig.host);
  EXPECT_FALSE(rig.host.reconnecting);
  EXPECT_EQ(rig.host.frames.size(), 1u);
}

TEST(ChatSessionReconnectTest, NoServerAnsweringOrAWindowGoneSendsNoLogin) {
  test::ChatRig rig;
  rig.host.connected = false;
  rig.host.server_answers = false;
  rig.host.StartReconnecting();
  rig.host.reconnect_count = kReconnectTicks;
  rig.session.OnReconnectTick(rig.host);
  EXPECT_EQ(rig.host.connects, 1);
  EXPECT_TRUE(rig.host.frames.empty());
  EXPECT_EQ(rig.host.reconnect_count, 0);  // the count starts over
  EXPECT_TRUE(rig.host.reconnecting);

  // The window closes while the status is taken in.
  rig.host.server_answers = true;
  rig.host.reconnect_count = kReconnectTicks;
  rig.host.during_dispatch.push_back([&rig] { rig.host.alive = false; });
  rig.session.OnReconnectTick(rig.host);
  EXPECT_EQ(rig.host.connects, 1);
  EXPECT_TRUE(rig.host.frames.empty());
}

TEST(ChatSessionReconnectTest, AForbiddenReconnectStopsWithItsNotice) {
  test::ChatRig rig;
  rig.host.connected = false;
  rig.host.input = L"draft";
  rig.host.StartReconnecting();
  rig.host.no_reconnect = true;
  rig.session.OnReconnectTick(rig.host);
  EXPECT_FALSE(rig.host.reconnecting);
  EXPECT_EQ(rig.host.input, L"已经被禁用，可重启软件，再登录试试。");
  EXPECT_EQ(rig.host.connects, 0);
}

TEST(ChatSessionReconnectTest, TheAutomaticLoginTurnsTheInputOffAndCountsFromItsPreset) {
  test::ChatRig rig;
  rig.host.connected = false;
  rig.session.StartAutoLogin(rig.host);
  EXPECT_FALSE(rig.host.input_enabled);
  EXPECT_TRUE(rig.host.reconnecting);
  EXPECT_EQ(rig.host.reconnect_count, kAutoLoginPreset + 1);
  EXPECT_EQ(rig.host.input, L"你已经离线，无法发送和接收消息，正在尝试重新连线_2");
}

}  // namespace
}  // namespace cb
