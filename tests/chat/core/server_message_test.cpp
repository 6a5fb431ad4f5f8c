/*
 * Pins down how one read from the server becomes a ServerMessage, and how the count in a sized
 * head is parsed. Compressed bodies are expected back inflated and plain ones as they came, while
 * a read classed as stray carries its whole text as payload. The separator between fields is the
 * byte 1.
 */
#include "chat/core/server_message.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/chat/core/chat_wire_bytes.h"

namespace cb {
namespace {

using testing_wire::Zlib;

struct ReadCase {
  std::string read;
  ServerTag tag;
  std::string tag_text;
  std::string payload;
};

TEST(ClassifyServerMessage, SortsEveryTagAndGivesItsPayload) {
  // The literals are split after \x01 wherever a hex digit follows, because a hex escape takes in
  // every hex digit after it: "\x013" would be one escape, not the separator and a "3".
  const std::string login =
      "me\x01"
      "3\x01users";
  const std::string block =
      "0\x01"
      "46368.5\x01"
      "bob\x01"
      "0\x01"
      "10\x01"
      "77\x01hi\x01"
      "0\x01"
      "40";
  // After a leading "<dr>" or "<er>" the next four bytes are the tag text whatever they hold, so
  // "<dr>wrong password" splits into "wron" and "g password". In the sized case the count 5 takes
  // "<wj>a" and leaves the "b" out of the payload.
  const ReadCase cases[] = {
      {"<dr><ip>46370.25", ServerTag::kLoginRefused, "<ip>", "46370.25"},
      {"<dr>wrong password", ServerTag::kLoginRefused, "wron", "g password"},
      {"<er><tc>kicked", ServerTag::kServerError, "<tc>", "kicked"},
      {"<er>", ServerTag::kServerError, "", ""},
      {"<qm><dr>" + Zlib(login), ServerTag::kLoginAccepted, "<dr>", login},
      {"<qm><gj>bob\x01"
       "40",
       ServerTag::kUserBackground, "<gj>",
       "bob\x01"
       "40"},
      {"<qm><gs>bob\x01"
       "40",
       ServerTag::kUserReturned, "<gs>",
       "bob\x01"
       "40"},
      {"<qm><sc>a\x01"
       "b\x01"
       "c\x01"
       "d\x01"
       "e\x01"
       "f",
       ServerTag::kUserOnline, "<sc>",
       "a\x01"
       "b\x01"
       "c\x01"
       "d\x01"
       "e\x01"
       "f"},
      {"<qm><xx>bob\x01"
       "40",
       ServerTag::kUserOffline, "<xx>",
       "bob\x01"
       "40"},
      {"<qm><xc>", ServerTag::kLoggedInElsewhere, "<xc>", ""},
      {"<qm><xi>" + Zlib(block), ServerTag::kMessages, "<xi>", block},
      {"<qm><xj>0\x01"
       "77",
       ServerTag::kMessageConfirmed, "<xj>",
       "0\x01"
       "77"},
      {"<qm><ch>5\x01"
       "77\x01"
       "boss",
       ServerTag::kMessageRecalled, "<ch>",
       "5\x01"
       "77\x01"
       "boss"},
      {"<qm><jy>bob", ServerTag::kUserMuted, "<jy>", "bob"},
      {"<qm><tc>bob", ServerTag::kUserKicked, "<tc>", "bob"},
      {"<qm><jk>", ServerTag::kReportAccepted, "<jk>", ""},
      {"<qm><jb>", ServerTag::kAdminRefused, "<jb>", ""},
      {"<qm><ff>", ServerTag::kTooFast, "<ff>", ""},
      {"<qm><ok>", ServerTag::kAcknowledged, "<ok>", ""},
      {"<qm><yk>", ServerTag::kGuestRefused, "<yk>", ""},
      {"<qm><wu>", ServerTag::kNothingNew, "<wu>", ""},
      {"<qm><er>disk full", ServerTag::kErrorNotice, "<er>", "disk full"},
      {"<qm><ym>5|<wj>ab", ServerTag::kLargePayload, "<ym>", "<wj>a"},
      {"<qm><zz>what", ServerTag::kUnknownTag, "<zz>", "what"},
      {"<sj>probe answer", ServerTag::kStray, "", "<sj>probe answer"},
      {"<qm><o", ServerTag::kStray, "", "<qm><o"},
      {"x", ServerTag::kStray, "", "x"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.read);
    const ServerMessage message = ClassifyServerMessage(c.read);
    EXPECT_EQ(message.tag, c.tag);
    EXPECT_EQ(message.tag_text, c.tag_text);
    EXPECT_EQ(message.payload, c.payload);
    // The raw read is kept whole, even where the payload was inflated or stops short of the end.
    EXPECT_EQ(message.bytes, c.read);
    // A "<ch>" that is the message's own tag, as in the recall case, does not count as the mark.
    EXPECT_FALSE(message.recalled_mark);
  }
}

TEST(ClassifyServerMessage, SeesTheRecalledMarkAfterABlock) {
  const std::string block = Zlib(
      "0\x01"
      "1\x01"
      "a\x01"
      "0\x01"
      "0\x01"
      "9\x01x\x01"
      "0\x01"
      "40");
  // The mark counts only directly after the compressed stream, so the end of that stream has to be
  // found first; a "<qm>" in that place is no mark.
  EXPECT_TRUE(ClassifyServerMessage("<qm><xi>" + block + "<ch>").recalled_mark);
  EXPECT_FALSE(ClassifyServerMessage("<qm><xi>" + block + "<qm>").recalled_mark);
}

TEST(ClassifyServerMessage, ABodyThatDoesNotInflateHasNoPayload) {
  // The tag still comes from the head alone, so a damaged body is told apart by its empty payload.
  const ServerMessage message = ClassifyServerMessage("<qm><xi>not zlib");
  EXPECT_EQ(message.tag, ServerTag::kMessages);
  EXPECT_EQ(message.payload, "");
}

TEST(ReadSizedHead, TakesDigitsUpToTheBar) {
  const struct {
    std::string bytes;
    SizedHeadStatus status;
    std::uint64_t size;
    // Length up to and including the bar: "<qm><ym>10000|" is 8 + 5 + 1 = 14 bytes.
    std::size_t head;
  } cases[] = {
      {"<qm><ym>10000|", SizedHeadStatus::kReady, 10000, 14},
      {"<qm><ym>0|", SizedHeadStatus::kReady, 0, 10},
      {"<qm><ym>123", SizedHeadStatus::kNeedMore, 0, 0},
      {"<qm><ym>", SizedHeadStatus::kNeedMore, 0, 0},
      {"<qm><ym>|", SizedHeadStatus::kBad, 0, 0},     // no digits
      {"<qm><ym>12a|", SizedHeadStatus::kBad, 0, 0},  // digits only
      {"<qm><ym>-5|", SizedHeadStatus::kBad, 0, 0},
      {"<qm><ym> 5|", SizedHeadStatus::kBad, 0, 0},
      {"<qm><ym>1000001|", SizedHeadStatus::kBad, 0, 0},               // above the cap
      {"<qm><ym>00000000000000000001|", SizedHeadStatus::kBad, 0, 0},  // 20 digits
      {"<qm><ym>99999999999999999999", SizedHeadStatus::kBad, 0, 0},   // would not fit 64 bits
  };
  // Without a bar, "123" may still grow and needs more bytes, but twenty digits are refused at
  // once. Leading zeros do not help: the 20-digit form of 1 is refused although its value is below
  // the cap.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::uint64_t size = 0;
    std::size_t head = 0;
    EXPECT_EQ(ReadSizedHead(c.bytes, 1000000, size, head), c.status);
    // Size and head are compared only for a ready head; the zeros in the other rows are
    // placeholders that nothing checks.
    if (c.status == SizedHeadStatus::kReady) {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(head, c.head);
    }
  }
}

}  // namespace
}  // namespace cb
