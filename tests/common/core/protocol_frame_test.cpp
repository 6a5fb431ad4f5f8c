/*
 * Follows a request from its fields to bytes on the wire and back. A nonce and fields are joined
 * with 0x01 and closed by a checksum, the body is compressed unless the caller says otherwise, and
 * a 12-byte header of magic, length and command goes in front. FrameReader collects such frames
 * from pieces of a stream, and ParsePlainBody splits an uncompressed body again. The main expected
 * frame is put together by hand with zlib, so a mistake shared by writer and reader cannot cancel
 * itself out.
 */
#include "common/core/protocol_frame.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "common/core/compressed_text.h"

namespace cb {
namespace {

using namespace std::string_literals;

// The tip-board plain body for nonce 0.7055475115776062, program id 40 and the
// time 46366.29513888889, written out byte by byte; 2511996820 is zlib's
// adler32(0, ...) of everything before the last 0x01, worked out apart from
// this code.
const std::string kTipBoardPlain =
    "0.7055475115776062\x01"
    "40\x01"
    "46366.29513888889\x01"
    "2511996820"s;

// zlib's compress() called directly, not through CompressText.
std::string ZlibCompress(const std::string& input) {
  // compressBound() gives the worst case; compress() then stores the real length in size. Without
  // the resize below, unused zero bytes would stay at the end of the body.
  uLongf size = compressBound(input.size());
  std::string out(size, '\0');
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_EQ(
      compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(input.data()), input.size()),
      Z_OK);
  out.resize(size);
  return out;
}

// Puts the low byte first whatever the byte order of the host: 12 becomes 0C 00 00 00.
std::string LittleEndian32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
}

// Both long values have exactly 16 significant digits, so they must come back unchanged; whole
// numbers get no decimal point.
TEST(FrameNumberText, SixteenSignificantDigits) {
  EXPECT_EQ(FrameNumberText(0.7055475115776062), "0.7055475115776062");
  EXPECT_EQ(FrameNumberText(46366.29513888889), "46366.29513888889");
  EXPECT_EQ(FrameNumberText(40), "40");
  EXPECT_EQ(FrameNumberText(0), "0");
}

// The value differs from call to call, so only its range is checked, and that it holds no 0x01,
// which would split it into two parts of the body.
TEST(MakeNonceText, IsANumberInTheUnitInterval) {
  for (int i = 0; i < 20; ++i) {
    const std::string nonce = MakeNonceText();
    SCOPED_TRACE(nonce);
    const double value = std::stod(nonce);
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
    EXPECT_EQ(nonce.find('\x01'), std::string::npos);
  }
}

// The sums start at 0, not at the 1 that Adler-32 normally starts with, and they leave out the
// separator in front of the checksum.
TEST(BuildPlainBody, JoinsFieldsAndClosesWithTheChecksum) {
  EXPECT_EQ(BuildPlainBody("0.7055475115776062", {"40", "46366.29513888889"}), kTipBoardPlain);
  // No fields: nonce, 0x01, checksum of the nonce alone ("0.5": 48+46+53 = 147,
  // second sum 48 + 94 + 147 = 289 -> 289 << 16 | 147).
  EXPECT_EQ(BuildPlainBody("0.5", {}), "0.5\x01" + std::to_string((289u << 16) | 147u));
  // Empty fields keep their separators.
  const std::string body = BuildPlainBody("1", {"", ""});
  // One 0x01 follows the nonce and one follows each field, so two empty fields give three in a
  // row. Only these four bytes are compared, not the checksum behind them.
  EXPECT_EQ(body.substr(0, 4), "1\x01\x01\x01"s.substr(0, 4));
}

TEST(BuildProtocolFrame, TipBoardFrameMatchesOneAssembledByHand) {
  const std::string body = ZlibCompress(kTipBoardPlain);
  // The length field counts the whole frame: 4 bytes of magic, 4 of length, 4 of command, then the
  // body. Comparing whole frames also ties the builder to the default compression level that
  // compress() uses.
  const std::string expected = "qmtx" + LittleEndian32(static_cast<std::uint32_t>(body.size() + 12)) + "DSLB" + body;
  // Passing the nonce in makes the frame the same in every run.
  const std::string frame = BuildTipBoardRequest(40, 46366.29513888889, "0.7055475115776062");
  EXPECT_EQ(frame, expected);
  EXPECT_EQ(frame.substr(0, 4), "qmtx");
  EXPECT_EQ(frame.substr(8, 4), "DSLB");
  EXPECT_EQ(UncompressText(frame.substr(12)), kTipBoardPlain);
}

TEST(BuildProtocolFrame, LengthIsBodyPlusTwelveLittleEndian) {
  // A 100-byte body gives a 112-byte frame whose bytes 4-7 are 70 00 00 00.
  const std::string body(100, 'b');
  // Uncompressed, so that the body length and with it the header are known in advance.
  const std::string frame = BuildProtocolFrame("qmtx", "TUPI", body, /*compress=*/false);
  ASSERT_EQ(frame.size(), 112u);
  EXPECT_EQ(frame.substr(4, 4), "\x70\x00\x00\x00"s);
  EXPECT_EQ(frame.substr(12), body);

  const std::string big(70000, 'x');
  const std::string big_frame = BuildProtocolFrame("<qm>", "TUPI", big, false);
  EXPECT_EQ(big_frame.substr(4, 4), LittleEndian32(70012));
  // The same value spelled out, independent of the helper: 70012 is 0x1117C.
  EXPECT_EQ(big_frame.substr(4, 4), "\x7c\x11\x01\x00"s);
}

// Magic and command must be four bytes each. A refusal gives an empty string, which cannot be
// mistaken for a frame because even a bare header has 12 bytes.
TEST(BuildProtocolFrame, RefusesWrongSizesAndEmptyBodies) {
  EXPECT_EQ(BuildProtocolFrame("qmt", "DSLB", "x"), "");
  EXPECT_EQ(BuildProtocolFrame("qmtx", "DSLBX", "x"), "");
  EXPECT_EQ(BuildProtocolFrame("qmtx", "DSLB", ""), "");
}

// The fields come back in order, without the nonce and without the checksum.
TEST(ParsePlainBody, ReadsNonceAndFieldsOfAGoodBody) {
  std::string nonce;
  std::vector<std::string> fields;
  ASSERT_TRUE(ParsePlainBody(kTipBoardPlain, nonce, fields));
  EXPECT_EQ(nonce, "0.7055475115776062");
  EXPECT_EQ(fields, (std::vector<std::string>{"40", "46366.29513888889"}));
}

// The checksum must be plain digits up to the end, so a trailing space or a minus sign is refused
// even though the number itself is right. A lone 0x01 has an empty checksum and is refused as
// well.
TEST(ParsePlainBody, RefusesBadChecksumsAndMissingSeparators) {
  const std::string cases[] = {
      "",
      "no separator at all",
      "0.5\x01"
      "40\x01"
      "123",                 // wrong checksum
      kTipBoardPlain + "0",  // checksum with a digit too many
      "0" + kTipBoardPlain,  // checksum no longer covers the bytes
      "0.7055475115776062\x01"
      "40\x01"
      "46366.29513888889\x01"
      "2511996820 "s,
      "0.7055475115776062\x01"
      "40\x01"
      "46366.29513888889\x01"
      "-2511996820"s,
      "\x01",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    // Both outputs start with old content, so the check below proves that a refusal empties the
    // fields. The nonce is not checked after a refusal.
    std::string nonce = "stale";
    std::vector<std::string> fields{"stale"};
    EXPECT_FALSE(ParsePlainBody(c, nonce, fields));
    EXPECT_TRUE(fields.empty());
  }
}

struct ReaderCase {
  const char* label;
  std::string bytes;
  FrameStatus expected;
};

// A header is judged as soon as its bytes suffice: "Xm" fails on its first byte, and length 0
// fails before a command has arrived. The smallest legal length is 12, a header without body.
// Length 20 promises 8 body bytes, so with 4 of them the reader still waits.
TEST(FrameReader, HostileHeadersEndInAnErrorWithoutAllocating) {
  const ReaderCase cases[] = {
      {"empty", "", FrameStatus::kNeedMore},
      {"magic only", "qmtx", FrameStatus::kNeedMore},
      {"wrong magic", "qmtz", FrameStatus::kBadMagic},
      {"wrong first byte", "Xm", FrameStatus::kBadMagic},
      {"chat magic to calcboard", "<qm>" + LittleEndian32(12) + "DSLB", FrameStatus::kBadMagic},
      {"length below 12", "qmtx" + LittleEndian32(11) + "DSLB", FrameStatus::kBadLength},
      {"length 0", "qmtx" + LittleEndian32(0), FrameStatus::kBadLength},
      {"length past the cap", "qmtx" + LittleEndian32(0xFFFFFFFF), FrameStatus::kBadLength},
      {"truncated body", "qmtx" + LittleEndian32(20) + "DSLB" + "1234", FrameStatus::kNeedMore},
      {"header only frame", "qmtx" + LittleEndian32(12) + "DSLB", FrameStatus::kComplete},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.label);
    FrameReader reader("qmtx");
    EXPECT_EQ(reader.Feed(c.bytes), c.expected);
    // A refused header keeps nothing of what came behind it, even in one read.
    const std::string flood(1u << 20, 'x');
    if (c.expected == FrameStatus::kBadMagic || c.expected == FrameStatus::kBadLength) {
      FrameReader flooded("qmtx");
      EXPECT_EQ(flooded.Feed(c.bytes + flood), c.expected);
      // Eight bytes are the magic and the length, enough to refuse a header on either ground; the
      // megabyte behind them must not be kept.
      EXPECT_LE(flooded.buffered(), 8u);
    }
  }
}

// The second feed is a good frame, yet it gets the old error; after Reset() the same frame is
// accepted.
TEST(FrameReader, ErrorStaysUntilReset) {
  FrameReader reader("qmtx");
  EXPECT_EQ(reader.Feed("qmtz"), FrameStatus::kBadMagic);
  EXPECT_EQ(reader.Feed(BuildProtocolFrame("qmtx", "DSLB", "x", false)), FrameStatus::kBadMagic);
  reader.Reset();
  EXPECT_EQ(reader.Feed(BuildProtocolFrame("qmtx", "DSLB", "x", false)), FrameStatus::kComplete);
}

TEST(FrameReader, FrameSplitAtEveryByteComesOutWhole) {
  const std::string frame = BuildTipBoardRequest(40, 46366.29513888889, "0.7055475115776062");
  // Both ends are included, so one of the two feeds is empty. After a whole frame an empty feed
  // must still report kComplete.
  for (std::size_t cut = 0; cut <= frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    FrameReader reader("qmtx");
    const FrameStatus first = reader.Feed(frame.substr(0, cut));
    EXPECT_EQ(first, cut == frame.size() ? FrameStatus::kComplete : FrameStatus::kNeedMore);
    ASSERT_EQ(reader.Feed(frame.substr(cut)), FrameStatus::kComplete);
    const FrameParts parts = reader.Take();
    EXPECT_EQ(parts.magic, "qmtx");
    EXPECT_EQ(parts.command, "DSLB");
    EXPECT_EQ(UncompressText(parts.body), kTipBoardPlain);
    // Take() removes the frame, and the reader waits for the next one.
    EXPECT_EQ(reader.status(), FrameStatus::kNeedMore);
  }
}

TEST(FrameReader, TwoFramesInOneRead) {
  const std::string a = BuildProtocolFrame("<qm>", "AAAA", "first", false);
  const std::string b = BuildProtocolFrame("<qm>", "BBBB", "second", false);
  FrameReader reader("<qm>");
  // The five extra bytes are the second magic and one length byte. They must survive Take(), or
  // the rest fed below would not start with a magic.
  ASSERT_EQ(reader.Feed(a + b.substr(0, 5)), FrameStatus::kComplete);
  EXPECT_EQ(reader.Take().body, "first");
  EXPECT_EQ(reader.status(), FrameStatus::kNeedMore);
  ASSERT_EQ(reader.Feed(b.substr(5)), FrameStatus::kComplete);
  const FrameParts second = reader.Take();
  EXPECT_EQ(second.command, "BBBB");
  EXPECT_EQ(second.body, "second");
}

TEST(ReadProtocolFrame, DecodesAWholeFrame) {
  FrameParts parts;
  ASSERT_TRUE(ReadProtocolFrame(BuildProtocolFrame("qmtx", "DSLB", "payload", false), "qmtx", parts));
  EXPECT_EQ(parts.body, "payload");
  // The header promises 0x20 = 32 bytes but only 12 are there. For a whole frame in one string,
  // incomplete is a failure and not a reason to wait.
  EXPECT_FALSE(
      ReadProtocolFrame("qmtx\x20\x00\x00\x00"
                        "DSLB"s,
                        "qmtx", parts));
  // With its header the frame has 112 bytes, over the limit of 100.
  EXPECT_FALSE(ReadProtocolFrame(BuildProtocolFrame("qmtx", "DSLB", std::string(100, 'x'), false), "qmtx", parts,
                                 /*max_frame=*/100));
}

}  // namespace
}  // namespace cb
