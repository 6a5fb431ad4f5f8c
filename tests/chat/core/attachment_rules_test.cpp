// Thumbnail sizes and the checks before an upload, with the clock passed in.
#include "chat/core/attachment_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/date_text.h"
#include "tests/chat/core/chat_test_text.h"

namespace cb {
namespace {

TEST(ThumbnailSizeFor, FitsTheBoxRoundingHalvesToEven) {
  const struct {
    int width, height;
    ThumbnailSize expected;
  } cases[] = {
      {1920, 1080, {143, 80}},                        // 180 x 101 first, then 143 x 80
      {1280, 1024, {100, 80}},                        // 180 x 144, then 100 x 80
      {100, 50, {100, 50}},                           // fits: kept
      {180, 80, {180, 80}},                           // exactly the box
      {400, 60, {180, 27}},    {100, 400, {20, 80}},  // only the height is too large
      {360, 45, {180, 22}},                           // 22.5 -> 22
      {360, 51, {180, 26}},                           // 25.5 -> 26
      {90, 320, {22, 80}},                            // 22.5 -> 22
      {30, 320, {8, 80}},                             // 7.5 -> 8
      {100000, 10, {180, 1}},                         // would round to 0
      {10, 100000, {1, 80}},   {0, 50, {0, 0}},      {50, -1, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(ThumbnailSizeFor(c.width, c.height), c.expected);
  }
}

const double kStart = static_cast<double>(DaySerial(2026, 12, 12)) + 10.0 / 24;

struct UploadRig {
  SenderAccount own;
  SpeedBurst burst;
  AttachmentSendRequest request;

  UploadRig() {
    request.connected = true;
    request.conversation = 0;
    request.conversation_count = 3;
    request.now = kStart;
  }
  TextSendDecision Decide() { return DecideAttachmentSend(request, own, burst); }
};

TEST(DecideAttachmentSend, ChecksRunInTheOrderOfATextMessage) {
  UploadRig rig;
  rig.request.connected = false;
  EXPECT_EQ(rig.Decide().verdict, TextSendVerdict::kNotConnected);
  EXPECT_EQ(rig.burst.count, 0);  // nothing counted without a connection

  rig.request.connected = true;
  rig.own.mute_until = kStart + 1;
  rig.own.guest = 1;
  rig.request.conversation = 1;
  EXPECT_EQ(rig.Decide().verdict, TextSendVerdict::kMuted);
  rig.own.mute_until = 0;
  EXPECT_EQ(rig.Decide().verdict, TextSendVerdict::kGuestOutsidePrivate);
  rig.request.conversation = 0;
  EXPECT_EQ(rig.Decide().verdict, TextSendVerdict::kSend);  // a guest may send in the private channel
  EXPECT_EQ(rig.burst.count, 1);

  rig.own.guest = 0;
  rig.request.conversation = 3;  // beyond the table: counted, not sent
  EXPECT_EQ(rig.Decide().verdict, TextSendVerdict::kNoConversation);
  EXPECT_EQ(rig.burst.count, 2);
}

TEST(DecideAttachmentSend, ShareTheBurstWithTextMessages) {
  UploadRig rig;
  rig.burst = {kStart - 10 / 86400.0, 9};  // nine texts sent ten seconds ago
  const TextSendDecision refused = rig.Decide();
  EXPECT_EQ(refused.verdict, TextSendVerdict::kTooFast);
  EXPECT_EQ(refused.seconds_left, 50);
  EXPECT_EQ(TextSendRefusal(refused), U8(u8"你的发言速度太快，请放慢速度。\r\n剩余时间：50秒"));

  rig.own.admin_level = 2;  // administrators are never limited
  rig.request.conversation = 1;
  EXPECT_EQ(rig.Decide().verdict, TextSendVerdict::kSend);
}

TEST(DecideAttachmentSend, AnAdministratorInThePrivateChannelAddressesTheSelectedUser) {
  UploadRig rig;
  rig.own.admin_level = 1;
  const TextSendDecision refused = rig.Decide();
  EXPECT_EQ(refused.verdict, TextSendVerdict::kNoAddressee);
  EXPECT_EQ(TextSendRefusal(refused), U8(u8"先在右边选择一个客户，再发消息。"));

  rig.request.user_selected = true;
  rig.request.selected_user = U8(u8"小\x01明");  // 0x01 would split the frame's fields
  const TextSendDecision sent = rig.Decide();
  EXPECT_EQ(sent.verdict, TextSendVerdict::kSend);
  EXPECT_EQ(sent.text, U8(u8"小明"));

  rig.request.conversation = 2;  // a group has no addressee
  EXPECT_EQ(rig.Decide().text, "");
  rig.own.admin_level = 0;
  rig.request.conversation = 0;
  EXPECT_EQ(rig.Decide().text, "");
}

}  // namespace
}  // namespace cb
