#include "chat/core/poll_requests.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/compressed_text.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

using test::Block;
using test::BombBlock;
using test::ForgedBlock;
using test::RandomText;
using test::RefusedBlockHolding;
using test::RecallBlockBytes;
using test::StoredBlock;

TEST(PollRequest, SevenCommaFieldsSignedWithTheSalt) {
  const PollAccount account{"alice", "0123456789abcdef0123456789abcdef", 40};
  const std::string text = PollRequestText(account, 1700000000, "1.5.10");
  // MD5 of "alice" + hash + "1700000000" + "vokira".
  const std::string signature = "62406bfbdbbfc01c2a1ec8d330a11cc4";
  EXPECT_EQ(text, "alice,0123456789abcdef0123456789abcdef,1700000000,,40," + signature + ",1.5.10");
  EXPECT_EQ(UncompressText(BuildPollBody(account, 1700000000, "1.5.10")), text);
}

TEST(PollRequest, AGuestIsSentAndSignedInCodePage936) {
  const PollAccount guest{GuestUserName("10.0.0.7"), "", 40, true};
  const std::string name = "[\xD3\xCE\xBF\xCD\xB5\xC7\xC2\xBC]10.0.0.7";  // "[游客登录]" in code page 936
  // MD5 of the code page 936 name + "1700000000" + "vokira".
  EXPECT_EQ(PollRequestText(guest, 1700000000, "1.5.10"),
            name + ",,1700000000,,40,c201074105f3297d6479d5097f682586,1.5.10");
}

TEST(PollRequest, TheUpdateRequestHasNoAccountAndProgramIdZero) {
  const std::string text = UncompressText(BuildUpdateRequestBody(-5, "1.5.10"));
  EXPECT_EQ(text, ",,-5,,0,2d80d1cf2ddf460f2ceae6ac3943f862,1.5.10");  // MD5 of "-5vokira"
}

TEST(PollRequest, Url) {
  EXPECT_EQ(PollUrl("127.0.0.1", 40123), "http://127.0.0.1:40123/<qm><cc>");
  EXPECT_EQ(PollUrl("chat1.careline.invalid", 1818), "http://chat1.careline.invalid:1818/<qm><cc>");
}

TEST(PollReply, IsClassifiedByItsHead) {
  const struct {
    std::string reply;
    PollReplyKind kind;
    std::string rest;
  } cases[] = {
      {"", PollReplyKind::kNothing, ""},
      {"<qm><cc>", PollReplyKind::kNothing, ""},  // nothing after the head
      {"<qm><cc>x", PollReplyKind::kMessages, "x"},
      {"<qm><up>", PollReplyKind::kUpdate, ""},
      {"<qm><up>zz", PollReplyKind::kUpdate, "zz"},
      {"<qm><ok>abc", PollReplyKind::kNothing, ""},
      {"<html>error 500</html>", PollReplyKind::kNothing, ""},
      {"<qm><c", PollReplyKind::kNothing, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    const PollReply reply = ClassifyPollReply(c.reply);
    EXPECT_EQ(reply.kind, c.kind);
    EXPECT_EQ(reply.rest, c.rest);
  }
}

// Splitting at every "<qm>" would count the empty text before the first
// marker, and a block whose compressed bytes hold "<qm>" twice. Only what
// decodes as a message block is a new message.
TEST(CountMessageBlocks, CountsBlocksAsTheStoreReadsThem) {
  const struct {
    const char* label;
    std::string bytes;
    int blocks;
  } cases[] = {
      {"two blocks", Block(0, 1) + Block(0, 2), 2},
      {"one block", Block(1, 9), 1},
      {"a block holding <qm> in its stream", StoredBlock(0, 3, "a<qm>b") + Block(0, 4), 2},
      {"a recall block is no new message", Block(0, 5) + RecallBlockBytes(1, 5, "bob"), 1},
      {"markers without blocks", "<qm><qm><qm><xi>x<qm><ch>" + Block(0, 7) + "<qm>", 1},
      {"no marker at all", "garbage", 0},
      {"junk before the first block", "junk" + Block(0, 6), 1},
      {"nothing", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CountMessageBlocks(c.bytes), c.blocks);
  }
}

// A reply of junk around the blocks stores the blocks alone, each with its
// recalled mark, and the recalls that decode.
TEST(TakePolledBlocks, KeepsOnlyTheBlocksThatDecode) {
  const std::string marked = Block(0, 1) + "<ch>";
  const std::string recall = RecallBlockBytes(1, 5, "bob");
  const std::string reply = "junk" + marked + "trailing junk" + std::string(1000, 'q') + "<qm><cc>" +
                            std::string(50, '<') + "<qm><qm><xi>not zlib" + recall + "<qm><ch>1" + Block(1, 2);
  const PolledBlocks polled = TakePolledBlocks(reply);
  EXPECT_EQ(polled.Messages, 2u);
  EXPECT_EQ(polled.StoreBytes, marked + recall + Block(1, 2));

  std::string markers;
  for (int i = 0; i < 250000; ++i) markers += "<qm>";
  const PolledBlocks none = TakePolledBlocks("<qm><cc>" + markers);
  EXPECT_EQ(none.Messages, 0u);
  EXPECT_EQ(none.StoreBytes, "");
}

// A poll reply of 1,000 blocks of 9 KB with 100 planted bombs among them,
// and a block the message rule refuses whose stream holds a forged block:
// the 1,000 messages are stored and counted, nothing else.
TEST(TakePolledBlocks, RefusedBlocksAndWhatTheirStreamsHoldAreNoMessages) {
  const std::string bomb = BombBlock(5000);
  const std::string forged = ForgedBlock();
  const std::string refused = RefusedBlockHolding(forged);
  ASSERT_NE(refused.find(forged), std::string::npos);
  std::string blocks, reply;
  for (std::uint32_t id = 1; id <= 1000; ++id) {
    const std::string block = Block(0, id, RandomText(9000, id));
    blocks += block;
    reply += block;
    if (id % 10 == 0) reply += bomb;
    if (id == 500) reply += refused;
  }
  const PolledBlocks polled = TakePolledBlocks(reply);
  EXPECT_EQ(polled.Messages, 1000u);
  EXPECT_TRUE(polled.StoreBytes == blocks);

  const PolledBlocks alone = TakePolledBlocks(Block(0, 1) + refused + Block(0, 2));
  EXPECT_EQ(alone.Messages, 2u);
  EXPECT_EQ(alone.StoreBytes, Block(0, 1) + Block(0, 2));
}

TEST(InflateUpdateImage, KeepsOnlyAWholeExecutableImage) {
  const std::string image = "MZ" + std::string(5000, '\x90');
  const std::string packed = CompressText(image);
  EXPECT_EQ(InflateUpdateImage(packed), image);

  const struct {
    const char* label;
    std::string compressed;
  } refused[] = {
      {"empty", ""},
      {"not zlib", "MZ this is no stream"},
      {"cut short", packed.substr(0, packed.size() / 2)},
      {"not an image", CompressText("PK\x03\x04 a zip file")},
      {"one byte", CompressText("M")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(InflateUpdateImage(c.compressed), "");
  }
}

// The general inflate limit of 8 MiB would refuse a library that grows past it.
TEST(InflateUpdateImage, ALibraryLargerThanTheGeneralLimitInflates) {
  const std::string large = "MZ" + std::string(kUncompressLimit + 1024 * 1024, 'x');
  EXPECT_EQ(InflateUpdateImage(CompressText(large)).size(), large.size());
}

}  // namespace
}  // namespace cb
