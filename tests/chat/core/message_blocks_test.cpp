/*
 * Checks how chat messages are packed into tagged, compressed blocks and how a store of such
 * blocks is split again. Single pieces come first: fields are parsed, written back and compared
 * after inflating, and blocks with a wrong field count or a torn stream are refused. Then whole
 * stores are cut into pieces, where a "<qm>" counts as a marker only outside a block's compressed
 * bytes. The last test starts reading at every position inside a block and expects to land on the
 * next whole one. A piece is what follows "<qm>", so many expectations drop four bytes with
 * substr(4).
 */
#include "chat/core/message_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/compressed_text.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// Turns two digits at a time into one byte, so "e5" gives 0xE5; an odd last digit is dropped.
// std::stoi throws when a pair does not start with a hex digit, and as the constants below are
// built before main, that would end the whole test program.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Conversation 0, 46366.5, "小明", admin 0, 1500 points, id 12345, "你好", member, program 40.
const std::string kPlainFields =
    FromHex("300134363336362e3501e5b08fe6988e0130013135303001313233343501e4bda0e5a5bd0130013430");
// The zlib stream of kPlainFields; a ReadStoreBlocks test below checks that the two agree, so
// change them together.
const std::string kPackedFields =
    FromHex("789c33603431333633d333657cbaa1ffd98c3e4603464353032061646c62caf864ef82a74bf702c54c0c00ff600ce6");

TEST(ParseMessagePiece, ReadsTheNineFieldsOfAServerBlock) {
  const auto message = ParseMessagePiece("<xi>" + kPackedFields);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->ConversationIndex, 0);
  EXPECT_FALSE(message->RecalledMark);
  const MessageRecord& record = message->Record;
  EXPECT_EQ(record.MessageId, 12345u);
  EXPECT_EQ(record.Time, 46366.5);
  EXPECT_EQ(record.Sender, "小明");
  EXPECT_EQ(record.AdminLevel, 0);
  EXPECT_EQ(record.Points, 1500);
  // Level is not among the nine stored fields: it is derived, and the 1500 points give 2.
  EXPECT_EQ(record.Level, 2);
  EXPECT_EQ(record.Text, "你好");
  EXPECT_EQ(record.Guest, 0);
  EXPECT_EQ(record.ProgramId, 40);
}

TEST(MakeMessageBlock, WritesTheSameFieldsBack) {
  const auto message = ParseMessagePiece("<xi>" + kPackedFields);
  ASSERT_TRUE(message.has_value());
  const std::string block = MakeMessageBlock(message->Record, 0);
  // The first eight bytes are the two tags. The rest is compared after inflating, because equal
  // text may be compressed to different bytes.
  ASSERT_EQ(block.substr(0, 8), "<qm><xi>");
  EXPECT_EQ(UncompressText(block.substr(8)), kPlainFields);
}

TEST(MakeMessageBlock, KeepsTheUnsignedIdAndTheTimeDigits) {
  // The largest 32-bit unsigned id, which would come back as -1 if it passed through a signed
  // integer.
  MessageRecord record = test::Message(4294967295u, "bob", "x");
  // Seventeen significant digits go in and sixteen are expected in the block: the final 1 is not
  // written.
  record.Time = 46366.295138888891;
  record.AdminLevel = -3;
  const std::string block = MakeMessageBlock(record, 7);
  // Each literal stops after \x01 because a hex escape takes in all hex digits that follow:
  // "\x0146366" would be read as one character that is out of range.
  EXPECT_EQ(UncompressText(block.substr(8)),
            "7\x01"
            "46366.29513888889\x01"
            "bob\x01"
            "-3\x01"
            "1500\x01"
            "4294967295\x01"
            "x\x01"
            "0\x01"
            "40");
  const auto back = ParseMessagePiece(block.substr(4));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Record.MessageId, 4294967295u);
  EXPECT_EQ(back->Record.AdminLevel, -3);
  EXPECT_EQ(back->ConversationIndex, 7);
}

TEST(ParseMessagePiece, RefusesWhatIsNotAWholeNineFieldBlock) {
  // Everything but the last field, the program.
  const std::string eight = CompressText(
      "0\x01"
      "1\x01"
      "a\x01"
      "0\x01"
      "0\x01"
      "1\x01"
      "t\x01"
      "0");
  // Nine fields and a closing separator, which counts as an empty tenth field and is not ignored.
  const std::string ten = CompressText(
      "0\x01"
      "1\x01"
      "a\x01"
      "0\x01"
      "0\x01"
      "1\x01"
      "t\x01"
      "0\x01"
      "40\x01");
  const std::string cases[] = {
      "",
      "<xi>",
      "<ch>" + kPackedFields,                // another tag
      "<xi>" + kPackedFields.substr(0, 20),  // torn
      "<xi>" + eight,
      "<xi>" + ten,
      "<xi>not zlib at all",
  };
  for (const std::string& piece : cases) {
    // The pieces hold binary bytes, so a failure is traced by size.
    SCOPED_TRACE(piece.size());
    EXPECT_FALSE(ParseMessagePiece(piece).has_value());
  }
}

TEST(ParseMessagePiece, SeesTheRecalledMarkAfterTheStream) {
  // The mark stands after the end of the zlib stream, so the fields decode as they do without it.
  const auto marked = ParseMessagePiece("<xi>" + kPackedFields + "<ch>");
  ASSERT_TRUE(marked.has_value());
  EXPECT_TRUE(marked->RecalledMark);
  EXPECT_EQ(marked->Record.Text, "你好");
}

TEST(ParseRecallBody, ReadsLevelIdAndName) {
  const auto recall = ParseRecallBody(
      "5\x01"
      "12345\x01"
      "管理员");
  ASSERT_TRUE(recall.has_value());
  EXPECT_EQ(recall->Level, 5u);
  EXPECT_EQ(recall->MessageId, 12345u);
  EXPECT_EQ(recall->Name, "管理员");
  // Two fields are too few, and below a trailing separator makes four: exactly three are taken.
  EXPECT_FALSE(ParseRecallBody("5\x01"
                               "12345")
                   .has_value());
  EXPECT_FALSE(ParseRecallBody("5\x01"
                               "12345\x01"
                               "a\x01")
                   .has_value());
}

std::vector<std::string> PieceTexts(std::string_view bytes) {
  std::vector<std::string> texts;
  for (const StorePiece& piece : ReadStoreBlocks(bytes)) texts.emplace_back(piece.Bytes);
  return texts;
}

TEST(ReadStoreBlocks, NumbersPiecesFromTheTextBeforeTheFirstMarker) {
  const std::string a = test::Block(0, 1), b = test::Block(0, 2);
  const std::string recall = test::RecallBlockBytes(5, 1, "boss");
  const std::string bytes = a + recall + b;
  const std::vector<StorePiece> pieces = ReadStoreBlocks(bytes);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_TRUE(pieces[0].Bytes.empty());
  EXPECT_FALSE(pieces[0].Marked);
  EXPECT_EQ(pieces[1].Bytes, a.substr(4));
  EXPECT_EQ(pieces[2].Bytes, recall.substr(4));
  // Offset points at the "<qm>" of the piece, while Bytes starts four bytes later, after it. Piece
  // 0 is the empty text before the first marker.
  EXPECT_EQ(pieces[2].Offset, a.size());
  EXPECT_EQ(pieces[3].Bytes, b.substr(4));
  EXPECT_EQ(pieces[3].Offset, a.size() + recall.size());
}

TEST(ReadStoreBlocks, KeepsABlockWhoseCompressedBytesHoldTheMarker) {
  const std::string inner = test::StoredBlock(0, 7,
                                              "look: <qm><xi> and <qm><ch>5\x02"
                                              "1");
  // Searching from 8 skips the block's own tags. Without a marker inside the stream the checks
  // below would prove nothing.
  ASSERT_NE(inner.find("<qm>", 8), std::string::npos);
  const std::string a = test::Block(0, 1), b = test::Block(0, 2);
  EXPECT_EQ(PieceTexts(a + inner + b), (std::vector<std::string>{"", a.substr(4), inner.substr(4), b.substr(4)}));
  // The same as the first block of a file from an older trim.
  EXPECT_EQ(PieceTexts(inner.substr(4) + a), (std::vector<std::string>{inner.substr(4), a.substr(4)}));
}

TEST(ReadStoreBlocks, EndsADamagedBlockAtTheNextMarker) {
  const std::string a = test::Block(0, 1), b = test::Block(0, 2);
  // Three bytes short, the stream never reaches its end, so the piece runs to the next marker, or
  // to the end of the input when the torn block is last.
  const std::string torn = a.substr(0, a.size() - 3);
  EXPECT_EQ(PieceTexts(torn + b), (std::vector<std::string>{"", torn.substr(4), b.substr(4)}));
  EXPECT_EQ(PieceTexts(b + torn), (std::vector<std::string>{"", b.substr(4), torn.substr(4)}));
  // Consecutive markers give empty pieces, as every split at "<qm>" did.
  EXPECT_EQ(PieceTexts("<qm><qm>" + b), (std::vector<std::string>{"", "", "", b.substr(4)}));
  // Text without a marker is one piece, and even empty input gives one empty piece, so the result
  // has at least piece 0.
  EXPECT_EQ(PieceTexts("junk"), (std::vector<std::string>{"junk"}));
  EXPECT_EQ(PieceTexts(""), (std::vector<std::string>{""}));
}

TEST(ReadStoreBlocks, KeepsTheRecalledMarkAndStrayBytesWithTheirBlock) {
  const std::string a = test::Block(0, 1), b = test::Block(0, 2);
  EXPECT_EQ(PieceTexts(a + "<ch>" + b), (std::vector<std::string>{"", a.substr(4) + "<ch>", b.substr(4)}));
  EXPECT_EQ(PieceTexts(a + "xyz" + b), (std::vector<std::string>{"", a.substr(4) + "xyz", b.substr(4)}));
}

// The reader inflates each block once and hands on its text: the loader and
// the poll decode the fields from it without inflating again.
TEST(ReadStoreBlocks, KeepsEachBlocksTextSizeAndMark) {
  const std::string a = "<qm><xi>" + kPackedFields, b = test::Block(1, 2);
  const std::string recall = test::RecallBlockBytes(5, 1, "boss");
  const std::vector<StorePiece> pieces = ReadStoreBlocks(a + "<ch>junk" + recall + b);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1].Text, kPlainFields);
  EXPECT_EQ(pieces[1].BlockSize, a.size() - 4 + 4);  // tag, stream and mark: not the junk
  EXPECT_TRUE(pieces[1].RecalledMark);
  // A recall block is no message: it gets no size and no text, and ParseStorePiece refuses it
  // below.
  EXPECT_EQ(pieces[2].BlockSize, 0u);
  EXPECT_EQ(pieces[2].Text, "");
  EXPECT_FALSE(pieces[3].RecalledMark);

  const auto first = ParseStorePiece(pieces[1]);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Record.MessageId, 12345u);
  EXPECT_TRUE(first->RecalledMark);
  EXPECT_FALSE(ParseStorePiece(pieces[2]).has_value());
  EXPECT_EQ(ParseStorePiece(pieces[3])->ConversationIndex, 1);

  // Takes fields that are already inflated. No stream means nothing can follow it, so the mark is
  // false.
  const auto from_text = ParseMessageText(kPlainFields);
  ASSERT_TRUE(from_text.has_value());
  EXPECT_EQ(from_text->Record.Text, "你好");
  EXPECT_FALSE(from_text->RecalledMark);
  EXPECT_FALSE(ParseMessageText("1\x01"
                                "2")
                   .has_value());
}

// Bytes cut anywhere inside a block resume at the next block that decodes;
// markers inside compressed bytes are passed over.
TEST(FirstWholeBlock, SkipsACutBlockAndMarkersInsideItsStream) {
  const std::string inner = test::StoredBlock(0, 7, "look: <qm><xi> and <qm><qm>x");
  const std::string b = test::Block(0, 2), recall = test::RecallBlockBytes(5, 2, "boss");
  const std::string bytes = inner + b + recall;
  // The last cut equals inner.size(): the rest then starts exactly at b, and the expected position
  // is 0. Smaller cuts must skip what is left of inner, with the markers in it.
  for (std::size_t cut = 1; cut <= inner.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(FirstWholeBlock(std::string_view(bytes).substr(cut)), inner.size() - cut);
  }
  EXPECT_EQ(FirstWholeBlock(bytes), 0u);
  EXPECT_EQ(FirstWholeBlock(recall), 0u);
  // The lost "<" breaks the only marker, and no other block follows, so there is no position to
  // give.
  EXPECT_EQ(FirstWholeBlock(b.substr(1)), std::string_view::npos);
  EXPECT_EQ(FirstWholeBlock("<qm><xi>not zlib<qm>"), std::string_view::npos);
}

}  // namespace
}  // namespace cb
