// Sending rules with the clock and the ticks passed in: the order of the
// checks, the speed burst, the texts and the idle auto-reply decision.
#include "chat/core/text_send_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/core/date_text.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

// Ten in the morning as a day serial: whole days plus a fraction, here 10/24. A fixed start keeps
// the tests independent of the real clock.
const double kStart = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;

// One second is 1/86400 of a day. Negative arguments give moments before kStart, which the mute
// test uses for an end already past.
double At(int seconds) { return kStart + seconds / 86400.0; }

// A request that passes as it stands: connected, in conversation 0 of 3, with five characters. A
// test then changes just the fields it is about. The burst lives in the rig, so successive sends
// on one rig add up, while a new rig starts a new count.
struct SendRig {
  SenderAccount own;
  SpeedBurst burst;
  TextSendRequest request;

  SendRig() {
    request.connected = true;
    request.conversation = 0;
    request.conversation_count = 3;
    request.text = "hello";
    request.text_units = 5;
    request.now = kStart;
  }
  // Overwrites request.now on each call, so a time set there by hand is lost. DecideTextSend also
  // updates burst, which makes the order of calls matter.
  TextSendDecision SendAt(int seconds) {
    request.now = At(seconds);
    return DecideTextSend(request, own, burst);
  }
};

TEST(DecideTextSend, TheTenthMessageOfABurstIsRefusedWithTheSecondsLeft) {
  SendRig rig;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rig.SendAt(i * 5).verdict, TextSendVerdict::kSend);
  }
  // Nine sends at 0, 5, up to 40 seconds have passed. The tenth comes 45 seconds after the burst
  // began, which leaves 60 - 45 = 15 seconds to wait.
  const TextSendDecision tenth = rig.SendAt(45);
  EXPECT_EQ(tenth.verdict, TextSendVerdict::kTooFast);
  EXPECT_EQ(tenth.seconds_left, 15);
  EXPECT_EQ(TextSendRefusal(tenth), U8(u8"你的发言速度太快，请放慢速度。\r\n剩余时间：15秒"));
  EXPECT_EQ(rig.SendAt(50).verdict, TextSendVerdict::kTooFast);  // refusals keep counting
  EXPECT_EQ(rig.SendAt(59).seconds_left, 1);
  // Nine accepted sends and the refusals at 45, 50 and 59 seconds make 12. The refusals raise the
  // count but do not move the start, so the wait still ends at 60.
  EXPECT_EQ(rig.burst.count, 12);
  EXPECT_EQ(rig.SendAt(60).verdict, TextSendVerdict::kSend);  // a new burst
  EXPECT_EQ(rig.burst.count, 1);
  EXPECT_EQ(rig.burst.start, At(60));
}

TEST(DecideTextSend, AdministratorsAreNeverLimited) {
  SendRig rig;
  rig.own.admin_level = 1;
  // The text already carries an addressee. Without one, an administrator in conversation 0 with
  // nobody selected would be refused for that reason, and the test would say nothing about speed.
  rig.request.text = "@bob hi";
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rig.SendAt(i).verdict, TextSendVerdict::kSend);
}

TEST(DecideTextSend, ABurstWhoseStartIsUnusableOrInTheFutureStartsAnew) {
  for (const double start : {std::nan(""), 1e308, At(3600)}) {
    SCOPED_TRACE(start);
    SendRig rig;
    // A count of 50 is far past the limit, so the send passes only if the unusable start discards
    // the old burst. The count of 1 afterwards shows that this message opened the new one.
    rig.burst = SpeedBurst{start, 50};
    EXPECT_EQ(rig.SendAt(0).verdict, TextSendVerdict::kSend);
    EXPECT_EQ(rig.burst.count, 1);
  }
}

TEST(DecideTextSend, ChecksRunInOrderAndStopAtTheFirstRefusal) {
  // Several cases break more than one rule to pin the order. The unconnected sender is also muted,
  // and the muted one is also a guest in a group; the earlier check must win. An empty refusal
  // means the verdict has no text to show.
  struct Case {
    const char* what;
    void (*setup)(SendRig&);
    TextSendVerdict verdict;
    const char8_t* refusal;
  } cases[] = {
      {"no connection",
       [](SendRig& r) {
         r.request.connected = false;
         r.own.mute_until = At(60);
       },
       TextSendVerdict::kNotConnected, u8""},
      {"muted",
       [](SendRig& r) {
         r.own.mute_until = At(1);
         r.own.guest = 1;
         r.request.conversation = 1;
       },
       TextSendVerdict::kMuted, u8"你被禁言中，请解禁后再发消息。"},
      {"a guest in a group",
       [](SendRig& r) {
         r.own.guest = 1;
         r.request.conversation = 1;
       },
       TextSendVerdict::kGuestOutsidePrivate,
       u8"游客只能和澄禾客服对话。\r\n请选择【澄禾软件客服】然后发消息。\r\n其它任何人都无法收到你的消息。\r\n需要和大"
       u8"家对话，请先登录。"},
      {"301 characters",
       [](SendRig& r) {
         // Length is judged from a field of its own, so text and text_units are set together. The
         // limit is inclusive: 301 is refused here, and 300 is sent in TheTextSent.
         r.request.text_units = 301;
         r.request.text = std::string(301, 'a');
       },
       TextSendVerdict::kTooLong, u8"输入的文字太多，请减少点文字后再发消息。"},
      {"no conversation", [](SendRig& r) { r.request.conversation = -1; }, TextSendVerdict::kNoConversation, u8""},
      {"beyond the last conversation", [](SendRig& r) { r.request.conversation = 3; }, TextSendVerdict::kNoConversation,
       u8""},
      {"only line breaks", [](SendRig& r) { r.request.text = "\r\n\r\n"; }, TextSendVerdict::kEmpty, u8""},
      {"only a pasted field separator", [](SendRig& r) { r.request.text = "\x01"; }, TextSendVerdict::kEmpty, u8""},
      {"an administrator addressing nobody", [](SendRig& r) { r.own.admin_level = 2; }, TextSendVerdict::kNoAddressee,
       u8"先在右边选择一个客户，再发消息。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendRig rig;
    c.setup(rig);
    const TextSendDecision decision = rig.SendAt(0);
    EXPECT_EQ(decision.verdict, c.verdict);
    EXPECT_EQ(TextSendRefusal(decision), U8(c.refusal));
  }
}

// Shows that the speed check comes before the conversation check: nine sends fail for want of a
// conversation, yet the tenth is refused as too fast.
TEST(DecideTextSend, AConversationThatIsNotThereStillCountsTowardsTheBurst) {
  SendRig rig;
  rig.request.conversation = -1;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rig.SendAt(i).verdict, TextSendVerdict::kNoConversation);
  EXPECT_EQ(rig.SendAt(9).verdict, TextSendVerdict::kTooFast);
}

TEST(DecideTextSend, UnusableMuteEndsDoNotMute) {
  // The request is made at kStart, so At(-1) is a mute that ended one second earlier. NaN,
  // infinity and 1e308 are no usable dates and must not silence the account for good.
  for (const double until : {std::nan(""), 1e308, std::numeric_limits<double>::infinity(), 0.0, At(-1)}) {
    SCOPED_TRACE(until);
    SendRig rig;
    rig.own.mute_until = until;
    EXPECT_EQ(rig.SendAt(0).verdict, TextSendVerdict::kSend);
  }
}

// The expected texts show separators removed anywhere, line breaks removed only at the end, and
// the selected user's name put in front only for an administrator in conversation 0 whose text is
// not yet addressed.
TEST(DecideTextSend, TheTextSent) {
  struct Case {
    const char* what;
    int admin_level, conversation;
    bool selected;
    std::string text, sent;
  } cases[] = {
      {"300 characters", 0, 0, false, std::string(300, 'a'), std::string(300, 'a')},
      {"line breaks at the end go", 0, 0, false, "abc\r\n\r\n", "abc"},
      {"line breaks inside stay", 0, 0, false, "a\r\nb\r\n", "a\r\nb"},
      {"a pasted field separator goes", 0, 1, false,
       "a\x01"
       "b\x01\r\n",
       "ab"},
      {"an administrator addresses the selected user", 1, 0, true, "hi", "@bob hi"},
      {"an addressed text is sent unchanged", 1, 0, true, "@ann hi", "@ann hi"},
      {"no addressing in a group", 1, 1, false, "hi", "hi"},
      {"a guest may write in conversation 0", 0, 0, false, "hi", "hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendRig rig;
    rig.own.admin_level = c.admin_level;
    // The guest flag is derived from the label, so renaming a case to or from a start of "a guest"
    // changes what it tests.
    rig.own.guest = std::string(c.what).starts_with("a guest") ? 1 : 0;
    rig.request.conversation = c.conversation;
    rig.request.user_selected = c.selected;
    rig.request.selected_user = "bob";
    rig.request.text = c.text;
    // Bytes equal characters here only because every text in the table is ASCII. A Chinese case
    // would need its own count.
    rig.request.text_units = c.text.size();
    const TextSendDecision decision = rig.SendAt(0);
    EXPECT_EQ(decision.verdict, TextSendVerdict::kSend);
    EXPECT_EQ(decision.text, c.sent);
  }
}

TEST(InputStatusText, CountsTheCharactersTyped) {
  EXPECT_EQ(InputStatusText(0), U8(u8"按下Enter发送内容/ Ctrl+Enter换行"));
  EXPECT_EQ(InputStatusText(1), U8(u8"输入:1个字,剩余:299个字,最多300个字"));
  EXPECT_EQ(InputStatusText(300), U8(u8"输入:300个字,剩余:0个字,最多300个字"));
}

// Room is 300 less what stays after the selection is replaced. With 250 held and 99 selected, 151
// stay and 149 fit, so a paste of 150 is refused; selecting 100 makes it fit. A selection of 50 in
// a text of 10 counts as 10, which leaves room for 300.
TEST(PasteRefusal, APasteThatWouldNotFitIsRefusedWholeWithItsLengthAndTheRoom) {
  const struct {
    std::size_t held, selected, pasted;
    const char8_t* refusal;  // nullptr: the paste goes in
  } cases[] = {
      {0, 0, 300, nullptr},
      {0, 0, 0, nullptr},
      {299, 0, 1, nullptr},
      {300, 300, 300, nullptr},  // the paste replaces the whole selection
      {250, 100, 150, nullptr},
      {0, 0, 301, u8"要粘贴的文字有301个字，输入框最多300个字，现在还能放300个字。\r\n没有粘贴，请分几次发送。"},
      {299, 0, 2, u8"要粘贴的文字有2个字，输入框最多300个字，现在还能放1个字。\r\n没有粘贴，请分几次发送。"},
      {250, 99, 150, u8"要粘贴的文字有150个字，输入框最多300个字，现在还能放149个字。\r\n没有粘贴，请分几次发送。"},
      {300, 0, 1, u8"要粘贴的文字有1个字，输入框最多300个字，现在还能放0个字。\r\n没有粘贴，请分几次发送。"},
      // A program's text beyond the limit leaves no room; a bad selection counts as the whole text.
      {400, 10, 1, u8"要粘贴的文字有1个字，输入框最多300个字，现在还能放0个字。\r\n没有粘贴，请分几次发送。"},
      {10, 50, 300, nullptr},
      {0, 0, 5u << 20, u8"要粘贴的文字有5242880个字，输入框最多300个字，现在还能放300个字。\r\n没有粘贴，请分几次发送。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " " + std::to_string(c.selected) + " " + std::to_string(c.pasted));
    EXPECT_EQ(PasteRefusal(c.held, c.selected, c.pasted), c.refusal ? U8(c.refusal) : "");
  }
  // No sum overflows into a fit.
  EXPECT_NE(PasteRefusal(1, 0, std::numeric_limits<std::size_t>::max()), "");
  // Adding 1 to the largest size_t wraps to 0, which a plain sum would take for a fit.
  EXPECT_FALSE(FitsInInputBox(1, 0, std::numeric_limits<std::size_t>::max()));
  // The yes-or-no check must agree with PasteRefusal on the whole table, so the two cannot drift
  // apart on these cases.
  for (const auto& c : cases) EXPECT_EQ(FitsInInputBox(c.held, c.selected, c.pasted), c.refusal == nullptr);
}

TEST(ShouldAutoReply, AnswersAnIdleAdministratorsVisitorsOnly) {
  const std::string own = "staff";
  const std::string reply = AutoReplyText("bob");
  // The idle time must exceed 180000 ms; exactly that much is not enough. In the wrapped case the
  // unsigned difference is 100 + 1 + 180000 = 180101, so the reply is still due. The last case is
  // itself an auto-reply, which must not be answered, or two idle administrators could keep
  // answering each other.
  struct Case {
    const char* what;
    int conversation, admin_level;
    std::string sender, text;
    std::uint32_t now, last;
    bool reply;
  } cases[] = {
      {"idle 180001 ms", 0, 1, "bob", "hi", 180001, 0, true},
      {"idle 180000 ms", 0, 1, "bob", "hi", 180000, 0, false},
      {"the tick count wrapped", 0, 1, "bob", "hi", 100, 0xFFFFFFFFu - 180000u, true},
      {"an ordinary user never replies", 0, 0, "bob", "hi", 200000, 0, false},
      {"a group", 1, 1, "bob", "hi", 200000, 0, false},
      {"the own message", 0, 1, "staff", "hi", 200000, 0, false},
      {"another auto-reply", 0, 1, "boss", reply, 200000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShouldAutoReply(IdleReplyCheck{c.conversation, c.admin_level, own, c.sender, c.text, c.now, c.last}),
              c.reply);
  }
  EXPECT_EQ(reply,
            U8(u8"@bob （自动回复）暂时离开，回来后再回复你，如果你要下线，需要我主动回复你，请留下你的电子邮件。"));
}

}  // namespace
}  // namespace cb
