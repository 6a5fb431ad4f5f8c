/*
 * Decides whether a typed message may be sent, in what form, and what the user is told if not.
 * DecideTextSend runs the checks and returns a verdict, which TextSendRefusal turns into message
 * box text. The functions keep no state of their own; the caller's SpeedBurst is the one thing
 * changed here and must be passed again for the next message. Separate helpers measure the room in
 * the input box and handle the idle auto-reply.
 */
#include "chat/core/text_send_rules.h"

#include <algorithm>
#include <optional>

#include "chat/core/chat_time.h"
#include "chat/core/utf8_literal.h"

namespace cb {
namespace {

TextSendDecision Verdict(TextSendVerdict verdict) { return TextSendDecision{verdict, 0, {}}; }

}  // namespace

// The date check matters because an infinite mute_until would be later than any now. A mute ending
// exactly at now is already over.
bool IsMuted(double mute_until, double now) { return IsUsableDateSerial(mute_until) && mute_until > now; }

// With a burst started 20 seconds ago and nine messages counted, the next makes the count 10,
// which exceeds 9, and the result is 60 - 20 = 40.
int CountBurstMessage(SpeedBurst& burst, int admin_level, double now) {
  if (admin_level != 0) return 0;
  const std::optional<std::int64_t> start = DateSerialSeconds(burst.start);
  const std::optional<std::int64_t> at = DateSerialSeconds(now);
  // An unusable date on either side gives -1, which takes the same path as a clock set back: a new
  // burst begins.
  const std::int64_t elapsed = start && at ? *at - *start : -1;
  if (elapsed < 0 || elapsed >= kBurstSeconds) {
    burst.start = now;
    burst.count = 1;
    return 0;
  }
  // Here elapsed is 0 to 59, so a refusal reports 1 to 60 seconds and 0 can only mean allowed. The
  // start stays put, so refused messages do not lengthen the wait.
  ++burst.count;
  return burst.count > kMaxBurstMessages ? static_cast<int>(kBurstSeconds - elapsed) : 0;
}

// The 0x01 bytes go first, so a CR LF that stood before a final 0x01 is trimmed too. A lone LF at
// the end stays.
std::string OutgoingText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (const char c : utf8) {
    if (c != '\x01') text += c;
  }
  while (text.size() >= 2 && text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

TextSendDecision DecideTextSend(const TextSendRequest& request, const SenderAccount& own, SpeedBurst& burst) {
  if (!request.connected) return Verdict(TextSendVerdict::kNotConnected);
  const int c = request.conversation;
  if (IsMuted(own.mute_until, request.now)) return Verdict(TextSendVerdict::kMuted);
  if (c >= 1 && own.guest != 0) return Verdict(TextSendVerdict::kGuestOutsidePrivate);
  if (request.text_units > kMaxInputUnits) return Verdict(TextSendVerdict::kTooLong);
  // This call changes the burst, so its place matters: muted, guest and too long messages are not
  // counted, but those stopped further down are. Calling it twice for one message would count it
  // twice.
  if (const int left = CountBurstMessage(burst, own.admin_level, request.now); left > 0) {
    return TextSendDecision{TextSendVerdict::kTooFast, left, {}};
  }
  if (c < 0 || c >= request.conversation_count) return Verdict(TextSendVerdict::kNoConversation);
  std::string text = OutgoingText(request.text);
  if (text.empty()) return Verdict(TextSendVerdict::kEmpty);
  // The test uses the cleaned text, so a 0x01 before the "@" does not hide it. The selected name
  // is cleaned as well, because a 0x01 in it would split a protocol field. With "Li" selected,
  // "hello" becomes "@Li hello".
  if (c == 0 && own.admin_level != 0 && !text.starts_with('@')) {
    if (!request.user_selected) return Verdict(TextSendVerdict::kNoAddressee);
    text = "@" + OutgoingText(request.selected_user) + " " + text;
  }
  return TextSendDecision{TextSendVerdict::kSend, 0, std::move(text)};
}

std::string TextSendRefusal(const TextSendDecision& decision) {
  switch (decision.verdict) {
    case TextSendVerdict::kMuted: return std::string(Utf8Literal(u8"你被禁言中，请解禁后再发消息。"));
    case TextSendVerdict::kGuestOutsidePrivate:
      return std::string(
          Utf8Literal(u8"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n其它任何人都无法收到你的消息"
                      u8"。\r\n需要和大家对话，请先登录。"));
    case TextSendVerdict::kTooLong: return std::string(Utf8Literal(u8"输入的文字太多，请减少点文字后再发消息。"));
    case TextSendVerdict::kTooFast:
      return std::string(Utf8Literal(u8"你的发言速度太快，请放慢速度。\r\n剩余时间：")) +
             std::to_string(decision.seconds_left) + std::string(Utf8Literal(u8"秒"));
    case TextSendVerdict::kNoAddressee: return std::string(Utf8Literal(u8"先在右边选择一个客户，再发消息。"));
    case TextSendVerdict::kNotConnected:
    case TextSendVerdict::kNoConversation:
    case TextSendVerdict::kEmpty:
    case TextSendVerdict::kSend: return {};
  }
  return {};
}

std::string InputStatusText(std::size_t units) {
  if (units == 0) return std::string(Utf8Literal(u8"按下Enter发送内容/ Ctrl+Enter换行"));
  // A text set by the program may be longer than the box allows: then negative.
  const long long left = static_cast<long long>(kMaxInputUnits) - static_cast<long long>(units);
  return std::string(Utf8Literal(u8"输入:")) + std::to_string(units) + std::string(Utf8Literal(u8"个字,剩余:")) +
         std::to_string(left) + std::string(Utf8Literal(u8"个字,最多300个字"));
}

bool FitsInInputBox(std::size_t held, std::size_t selected, std::size_t inserted) {
  // The minimum keeps the unsigned subtraction from wrapping when selected exceeds held.
  const std::size_t kept = held - std::min(selected, held);
  // Comparing with the remaining room avoids an overflow in kept + inserted. With 290 held and 20
  // selected, 270 are kept, so 30 fit and 31 do not.
  return inserted <= kMaxInputUnits && kept <= kMaxInputUnits - inserted;
}

std::string PasteRefusal(std::size_t held, std::size_t selected, std::size_t pasted) {
  if (FitsInInputBox(held, selected, pasted)) return {};
  const std::size_t kept = held - std::min(selected, held);
  // Text already past the limit gives 0 instead of a wrapped number. With 290 held and nothing
  // selected, a refused paste of 25 reports room for 10.
  const std::size_t room = kept < kMaxInputUnits ? kMaxInputUnits - kept : 0;
  return std::string(Utf8Literal(u8"要粘贴的文字有")) + std::to_string(pasted) +
         std::string(Utf8Literal(u8"个字，输入框最多300个字，现在还能放")) + std::to_string(room) +
         std::string(Utf8Literal(u8"个字。\r\n没有粘贴，请分几次发送。"));
}

std::string EmojiRefusal() { return std::string(Utf8Literal(u8"输入框最多300个字，放不下这个表情了。")); }

std::string NotConnectedNotice() {
  return std::string(Utf8Literal(u8"你已经离线，消息没有发送，文字还在输入框里。\r\n连接恢复后再发送。"));
}

bool ShouldAutoReply(const IdleReplyCheck& check) {
  if (check.conversation != 0 || check.own_admin_level == 0) return false;
  // The unsigned 32-bit difference stays right when the tick count wraps: from 0xFFFFFF00 to
  // 0x00000100 is 512 ms. Exactly 180000 ms is not yet idle.
  if (static_cast<std::uint32_t>(check.now_tick - check.last_input_tick) <= kIdleReplyTicks) return false;
  if (check.sender == check.own_name) return false;
  // This marker must stay part of the text AutoReplyText builds; if only one of them is reworded,
  // auto-replies are no longer recognised.
  return check.text.find(Utf8Literal(u8"（自动回复）")) == std::string_view::npos;
}

std::string AutoReplyText(std::string_view sender) {
  // Appended piece by piece: "@" + std::string&& trips a false -Wrestrict of
  // the i686 compiler at -O3.
  std::string text = "@";
  text.append(sender);
  text.append(Utf8Literal(
      u8" （自动回复）暂时离开，回来后再回复你，如果你要下线，需要我主动回复你，请留下你的电子邮件。"));
  return text;
}

}  // namespace cb
