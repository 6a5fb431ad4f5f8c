/*
 * Each server message is offered to the session first, and only what it declines is switched on by
 * tag here. Login refusals and server errors branch once more on the tag text. In the branches
 * that call SetDisconnectExplained, the call comes before any message box opens, and closing the
 * chat window is the last step. Other branches leave the window open, some of them setting
 * ChatState.NoReconnect.
 */
#include "chat/server_dispatch.h"

#include <cstdlib>
#include <string>

#include "chat/component_update.h"
#include "chat/chat_prompts.h"
#include "chat/chat_state.h"
#include "chat/chat_clock.h"
#include "chat/chat_form.h"
#include "chat/chat_window_host.h"
#include "chat/core/chat_time.h"
#include "chat/login_form.h"
#include "chat/payload_files.h"
#include "chat/send_text.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

constexpr std::size_t kTagSize = 4;

std::wstring Text936(std::string_view bytes) { return AnsiToWide(bytes); }

// The bytes after the four-byte head: the reason or tag and what follows.
std::string_view AfterHead(const ServerMessage& message) {
  // substr throws when its start lies past the end, so the start is clamped: a 3-byte message
  // gives an empty view. The view points into message.bytes and must not outlive the message.
  return std::string_view(message.bytes).substr(std::min(kTagSize, message.bytes.size()));
}

std::string_view AfterTag(const ServerMessage& message) {
  return std::string_view(message.bytes).substr(std::min(kServerHeadSize, message.bytes.size()));
}

// Posted rather than sent, so the handlers still using the form return before WM_CLOSE is
// processed.
void CloseChatWindow(HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }

// "<gx>" and "<ip>" close the chat window; any other refusal is shown as text in the login form,
// which is opened again if it is not there.
void OnLoginRefused(ChatForm& self, ChatSession& session, HWND window, const ServerMessage& message) {
  if (message.tag_text == "<gx>") {
    SetDisconnectExplained(window);
    OnComponentOutdated(window);
    CloseChatWindow(window);
    return;
  }
  if (message.tag_text == "<ip>") {
    SetDisconnectExplained(window);
    const long long seconds = BanSecondsLeft(AfterTag(message), LocalNowSerial());
    ShowChatMessage(window, L"你的已经被禁止登录，\r\n剩余时间：" + std::to_wstring(seconds) + L"秒", kChatErrorBox);
    CloseChatWindow(window);
    return;
  }
  if (self.Timer5.GetEnabled()) {
    self.Timer5.SetEnabled(0);
    ShowInputStatus(self, session, L"");
  }
  ShowLoginError(Text936(AfterHead(message)));
  if (!LoginFormOpen() && IsWindow(window)) OpenLoginForm(self);
}

// "<tc>" closes the window. For anything else the text after the head is shown, tag included, and
// the window stays open with NoReconnect set.
void OnServerError(HWND window, const ServerMessage& message) {
  if (message.tag_text == "<tc>") {
    ShowChatMessage(window,
                    L"你被管理员踢出，24小时后才可登录。！！\r\n"
                    L"请遵守《中华人民共和国网络安全法》、《互联网群组信息服务管理规定》",
                    kChatErrorBox);
    CloseChatWindow(window);
    return;
  }
  ShowChatMessage(window, L"通信出错！！\r\n" + Text936(AfterHead(message)), kChatErrorBox);
  ChatState.NoReconnect = true;
}

}  // namespace

void RouteServerMessage(ChatForm& self, ChatSession& session, const ServerMessage& message) {
  ChatWindowHost host(self, session);
  if (session.OnServerMessage(host, message)) return;
  HWND window = self.form.GetHwnd();
  // There is no default: with each tag listed, a compiler can warn when a new ServerTag has no
  // case.
  switch (message.tag) {
    case ServerTag::kLoginRefused: OnLoginRefused(self, session, window, message); break;
    case ServerTag::kServerError:
      SetDisconnectExplained(window);
      OnServerError(window, message);
      break;
    case ServerTag::kLoggedInElsewhere:
      ShowChatMessage(window, L"你的账号在其它地方登录，不可以同时登录。\r\n因此你这边被顶替下线。", kChatErrorBox);
      ChatState.NoReconnect = true;
      break;
    case ServerTag::kReportAccepted:
      ShowChatMessage(window,
                      L"举报成功！！\r\n感谢你的举报，澄禾会核实情况再处理。\r\n发现不良消息，举报是非常正确的，感谢。",
                      kChatInfoBox);
      break;
    case ServerTag::kAdminRefused:
      ShowChatMessage(window, L"管理员功能操作失败，级别不够！！\r\n你的管理员级别超过别人的管理员级别才可以。",
                      kChatErrorBox);
      break;
    case ServerTag::kTooFast:
      ShowChatMessage(window, L"你的发言速度太快，请放慢速度。\r\n本次消息没发送成功，别人无法看到你的消息。",
                      kChatErrorBox);
      break;
    case ServerTag::kGuestRefused:
      ShowChatMessage(window,
                      L"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n"
                      L"其它任何人都无法收到你的消息。\r\n需要和大家对话，请先登录。",
                      kChatErrorBox);
      break;
    case ServerTag::kErrorNotice:
      ShowChatMessage(window, L"通信出错！！\r\n" + Text936(AfterTag(message)), kChatErrorBox);
      break;
    case ServerTag::kLargePayload: OnLargePayload(self, message); break;
    // The session's tags never reach here.
    case ServerTag::kLoginAccepted:
    case ServerTag::kUserBackground:
    case ServerTag::kUserReturned:
    case ServerTag::kUserOnline:
    case ServerTag::kUserOffline:
    case ServerTag::kMessages:
    case ServerTag::kMessageConfirmed:
    case ServerTag::kMessageRecalled:
    case ServerTag::kUserMuted:
    case ServerTag::kUserKicked:
    case ServerTag::kStray:
    case ServerTag::kAcknowledged:
    case ServerTag::kNothingNew:
    case ServerTag::kUnknownTag: break;
  }
}

long long BanSecondsLeft(std::string_view end_text, double now) {
  // strtod needs a terminated string, which a view does not promise.
  const std::string text(end_text);
  char* end = nullptr;
  double serial = std::strtod(text.c_str(), &end);
  // Only a leading number is needed, so "45000.5x" reads as 45000.5.
  if (end == text.c_str() || !IsUsableDateSerial(serial)) serial = 0;
  const auto until = DateSerialSeconds(serial);
  const auto from = DateSerialSeconds(now);
  if (!until || !from) return 0;
  // Serials count days: an end of 45000.75 against a now of 45000.5 leaves a quarter day, 21600
  // seconds.
  return *until - *from;
}

}  // namespace cb
