// The chat session's side of the connection's life: its loss, the server's
// refusals, errors and notices, and reconnecting.
#include <algorithm>
#include <string>
#include <string_view>

#include "chat/core/chat_session.h"
#include "chat/core/login_rules.h"
#include "chat/core/utf8_literal.h"
#include "common/core/code_page.h"

namespace cb {
namespace {

// The bytes after the four-byte head ("<dr>", "<er>"): the reason or tag
// and what follows.
std::string_view AfterHead(const ServerMessage& message) {
  // The min keeps substr from throwing on a message shorter than its head: two bytes give start 2
  // and an empty view. The view points into message.bytes, so it must not outlive the message.
  return std::string_view(message.bytes).substr(std::min<std::size_t>(4, message.bytes.size()));
}

}  // namespace

// Settles everything that depended on the connection, then hands over to the reconnect ticks
// unless the login window is open.
void ChatSession::OnConnectionLost(ChatHost& host) {
  // A transfer under way cannot end any more: its window says so.
  if (host.ProgressVisible() && !host.ProgressFailed()) {
    host.ShowProgressFailure(Utf8ToWide(Utf8Literal(u8"与服务器的连接断开了，传输可能没有完成。")),
                             Utf8ToWide(Utf8Literal(u8"连接恢复后，请再试一次。")));
  }
  // Read once, so that the offline text and the start of reconnecting below follow the same answer
  // whatever the host calls in between do.
  const bool login_open = host.LoginOpen();
  // An explained disconnect suppresses only this text; reconnecting still starts below, and
  // OnReconnectTick stops it if it is forbidden.
  if (!login_open && !host.DisconnectExplained()) {
    ShowInputStatus(host, Utf8ToWide(Utf8Literal(u8"你已经离线，无法发送和接收消息，请关闭软件后再重开。")));
  }
  // EndConnection changes the outbox and its result updates the view, so it has to come before
  // ReportSendState.
  ShowSendStates(host, Outgoing_.EndConnection());
  ReportSendState(host);
  host.SetInputEnabled(false);
  host.CloseConnection();
  if (!login_open) host.StartReconnecting();
}

// The first login reuses the reconnect path: the count is preset, then one tick runs at once. The
// preset must precede the tick, which picks its step from the count.
void ChatSession::StartAutoLogin(ChatHost& host) {
  host.SetInputEnabled(false);
  host.StartReconnecting();
  host.SetReconnectCount(kAutoLoginPreset);
  OnReconnectTick(host);
}

// The count lives in the host, so the countdown and login steps write step.counter back; without
// that the next tick would start from the old count.
void ChatSession::OnReconnectTick(ChatHost& host) {
  const bool forbidden = host.ReconnectForbidden();
  const ReconnectStep step = NextReconnectStep(host.ReconnectCount(), forbidden, host.Connected());
  switch (step.action) {
    case ReconnectStep::kStop:
      host.StopReconnecting();
      // Stopping for a reason other than the ban leaves the status text alone.
      if (forbidden) ShowInputStatus(host, Utf8ToWide(Utf8Literal(u8"已经被禁用，可重启软件，再登录试试。")));
      return;
    case ReconnectStep::kCountdown:
      host.SetReconnectCount(step.counter);
      ShowInputStatus(host, Utf8ToWide(Utf8Literal(u8"你已经离线，无法发送和接收消息，正在尝试重新连线_")) +
                                std::to_wstring(step.seconds_left));
      return;
    case ReconnectStep::kLogin: {
      host.SetReconnectCount(step.counter);
      // Taken before Pump, so the frame sent is the login as it stood when this step began.
      const std::string frame = host.LoginFrame();
      // Nothing is typed or sent until the login is accepted (it gives the box back).
      ShowInputStatus(host, Utf8ToWide(Utf8Literal(u8"正在重新登录中请稍后....")));
      host.SetInputEnabled(false);
      host.Pump();
      // The window may be gone after Pump; nothing may connect for it then.
      if (!host.WindowAlive()) return;
      // A failed connect sends nothing. The count is already stored, so a later tick carries on
      // from it.
      if (host.ConnectToServer()) host.SendFrame(frame);
      return;
    }
  }
}

// Two tags close the window for good; any other refusal shows the server's reason and leads back
// to the login.
void ChatSession::OnLoginRefused(ChatHost& host, const ServerMessage& message) {
  if (message.tag_text == "<gx>") {
    // Set before the window closes, so that OnConnectionLost does not add its offline text.
    host.SetDisconnectExplained();
    host.ShowComponentUpdate();
    host.CloseWindow();
    return;
  }
  if (message.tag_text == "<ip>") {
    host.SetDisconnectExplained();
    const long long seconds = BanSecondsLeft(message.payload, host.Now());
    host.ShowMessage(Utf8ToWide(std::string(Utf8Literal(u8"你的已经被禁止登录，\r\n剩余时间：")) +
                                std::to_string(seconds) + std::string(Utf8Literal(u8"秒"))),
                     ChatBox::kError, true);
    host.CloseWindow();
    return;
  }
  // Further ticks could log in again while the user is being asked to correct the login.
  if (host.Reconnecting()) {
    host.StopReconnecting();
    ShowInputStatus(host, L"");
  }
  host.ShowLoginError(AnsiToWide(AfterHead(message)));
  if (!host.LoginOpen() && host.WindowAlive()) host.OpenLogin();
}

// Both outcomes count as explained; a kick closes the window, while any other error leaves it open
// with reconnecting forbidden.
void ChatSession::OnServerError(ChatHost& host, const ServerMessage& message) {
  host.SetDisconnectExplained();
  if (message.tag_text == "<tc>") {
    host.ShowMessage(Utf8ToWide(Utf8Literal(u8"你被管理员踢出，24小时后才可登录。！！\r\n"
                                            u8"请遵守《中华人民共和国网络安全法》、《互联网群组信息服务管理规定》")),
                     ChatBox::kError, true);
    host.CloseWindow();
    return;
  }
  // The server's bytes are in the ANSI code page and the literal is UTF-8, so each is converted
  // separately before joining.
  host.ShowMessage(Utf8ToWide(Utf8Literal(u8"通信出错！！\r\n")) + AnsiToWide(AfterHead(message)), ChatBox::kError,
                   true);
  host.ForbidReconnect();
}

void ChatSession::OnServerNotice(ChatHost& host, const ServerMessage& message) {
  const auto show = [&host](std::u8string_view text, ChatBox kind) {
    host.ShowMessage(Utf8ToWide(Utf8Literal(text)), kind, true);
  };
  switch (message.tag) {
    case ServerTag::kLoggedInElsewhere:
      show(u8"你的账号在其它地方登录，不可以同时登录。\r\n因此你这边被顶替下线。", ChatBox::kError);
      // Reconnecting by itself would log this account in again while it is in use elsewhere.
      host.ForbidReconnect();
      return;
    case ServerTag::kReportAccepted:
      show(u8"举报成功！！\r\n感谢你的举报，澄禾会核实情况再处理。\r\n发现不良消息，举报是非常正确的，感谢。",
           ChatBox::kInfo);
      return;
    case ServerTag::kAdminRefused:
      show(u8"管理员功能操作失败，级别不够！！\r\n你的管理员级别超过别人的管理员级别才可以。", ChatBox::kError);
      return;
    case ServerTag::kTooFast:
      // The refused send is dealt with before the box is shown, as for guests below.
      OnSendRefused(host);
      show(u8"你的发言速度太快，请放慢速度。\r\n本次消息没发送成功，别人无法看到你的消息。", ChatBox::kError);
      return;
    case ServerTag::kGuestRefused:
      OnSendRefused(host);
      show(
          u8"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n"
          u8"其它任何人都无法收到你的消息。\r\n需要和大家对话，请先登录。",
          ChatBox::kError);
      return;
    case ServerTag::kErrorNotice:
      host.ShowMessage(Utf8ToWide(Utf8Literal(u8"通信出错！！\r\n")) + AnsiToWide(message.payload), ChatBox::kError,
                       true);
      return;
    default: return;
  }
}

}  // namespace cb
