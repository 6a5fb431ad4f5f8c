#include "common/core/compressed_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace cb {
namespace {

std::string Bytes(std::string_view text) { return std::string(text); }

TEST(ChecksumText, StartsFromZeroNotOne) {
  EXPECT_EQ(ChecksumText("abc"), 38404390u);
  EXPECT_EQ(ChecksumText("abc"), 0x024A0126u);
  EXPECT_EQ(adler32(1, reinterpret_cast<const Bytef*>("abc"), 3), 0x024D0127u);  // standard
}

TEST(ChecksumText, EmptyGivesZlibsAnswerForNoData) { EXPECT_EQ(ChecksumText(""), 1u); }

TEST(ChecksumText, CountsEveryByteIncludingNul) {
  EXPECT_NE(ChecksumText(Bytes(std::string_view("a\0b", 3))), ChecksumText("ab"));
  EXPECT_EQ(ChecksumText("\x01"), 0x00010001u);
}

TEST(CompressText, EmptyInGivesEmpty) {
  EXPECT_EQ(CompressText(""), "");
  EXPECT_EQ(UncompressText(""), "");
}

TEST(CompressText, RoundTrips) {
  const std::string cases[] = {"a",
                               "abc",
                               std::string(1, '\0'),
                               std::string("\x01\x02\xff\x80", 4),
                               "0.7055475115776062\x01"
                               "40\x01"
                               "46366.29513888889\x01"
                               "2511996820",
                               std::string(100000, 'x'),
                               "\xe4\xbd\xa0\xe5\xa5\xbd"};
  for (const std::string& input : cases) {
    SCOPED_TRACE(input.substr(0, 40));
    const std::string packed = CompressText(input);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed.substr(0, 1), "\x78");  // a zlib header, default level
    EXPECT_EQ(UncompressText(packed), input);
  }
}

TEST(CompressText, IsZlibsCompressAtTheDefaultLevel) {
  const std::string input = "tip board text, tip board text, tip board text";
  uLongf size = compressBound(input.size());
  std::string expected(size, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(expected.data()), &size, reinterpret_cast<const Bytef*>(input.data()),
                     input.size()),
            Z_OK);
  expected.resize(size);
  EXPECT_EQ(CompressText(input), expected);
}

TEST(UncompressText, KeepsAReplyThatInflatesMoreThanTenfold) {
  const std::string input(200000, 'z');  // deflates to a few hundred bytes
  const std::string packed = CompressText(input);
  ASSERT_LT(packed.size() * 10, input.size());
  EXPECT_EQ(UncompressText(packed), input);
}

TEST(UncompressText, RefusesOutputPastTheLimit) {
  const std::string packed = CompressText(std::string(5000, 'q'));
  EXPECT_EQ(UncompressText(packed, 4999), "");
  EXPECT_EQ(UncompressText(packed, 5000), std::string(5000, 'q'));
}

TEST(UncompressText, InflateBombStopsAtTheDefaultCap) {
  const std::string packed = CompressText(std::string(kUncompressLimit + 1, '\0'));
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(UncompressText(packed), "");
}

TEST(UncompressText, DamagedOrTruncatedStreamsGiveEmpty) {
  const std::string packed = CompressText("some text that is long enough to matter here");
  for (std::size_t cut = 1; cut < packed.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(UncompressText(packed.substr(0, cut)), "");
  }
  std::string flipped = packed;
  flipped[flipped.size() - 1] ^= 0x55;  // Adler-32 trailer no longer matches
  EXPECT_EQ(UncompressText(flipped), "");
  EXPECT_EQ(UncompressText("not zlib at all"), "");
  EXPECT_EQ(UncompressText(std::string(1, '\x78')), "");
}

TEST(UncompressText, IgnoresBytesAfterTheStream) { EXPECT_EQ(UncompressText(CompressText("abc") + "trailing"), "abc"); }

TEST(UncompressTextPrefix, TellsWhereTheStreamEnded) {
  const std::string first = CompressText("first stream");
  const std::string second = CompressText(std::string(3000, 'z'));
  std::size_t consumed = 99;
  EXPECT_EQ(UncompressTextPrefix(first + second + "<ch>", consumed), "first stream");
  EXPECT_EQ(consumed, first.size());
  EXPECT_EQ(UncompressTextPrefix(second + first, consumed), std::string(3000, 'z'));
  EXPECT_EQ(consumed, second.size());
}

TEST(UncompressTextPrefix, FailsWithNothingConsumed) {
  const std::string packed = CompressText("some text");
  std::size_t consumed = 99;
  EXPECT_EQ(UncompressTextPrefix(packed.substr(0, packed.size() - 1), consumed), "");
  EXPECT_EQ(consumed, 0u);
  consumed = 99;
  EXPECT_EQ(UncompressTextPrefix(packed, consumed, 3), "");
  EXPECT_EQ(consumed, 0u);
}

// Feeds `bytes` in pieces of `step`; returns the status and the offset in
// `bytes` just past the stream when it ended.
InflateStatus FeedInPieces(TextInflater& inflater, std::string_view bytes, std::size_t step, std::size_t& stream_end) {
  stream_end = 0;
  InflateStatus status = InflateStatus::kNeedMore;
  for (std::size_t at = 0; at < bytes.size() && status == InflateStatus::kNeedMore; at += step) {
    std::size_t used = 0;
    status = inflater.Feed(bytes.substr(at, step), &used);
    stream_end = at + used;
  }
  return status;
}

TEST(TextInflater, ReportsWhereTheStreamEndsWhateverThePieces) {
  const std::string text(3000, 'x');
  const std::string packed = CompressText(text + "tail of a longer message");
  const std::string stream = packed + "<ch><qm>";
  for (std::size_t step = 1; step <= stream.size(); ++step) {
    SCOPED_TRACE(step);
    TextInflater inflater;
    std::size_t end = 0;
    ASSERT_EQ(FeedInPieces(inflater, stream, step, end), InflateStatus::kEnded);
    EXPECT_EQ(end, packed.size());
    EXPECT_EQ(inflater.text(), text + "tail of a longer message");
  }
}

TEST(TextInflater, TellsACutStreamFromADamagedOne) {
  const std::string packed = CompressText("some text that is long enough to matter here");
  TextInflater cut;
  EXPECT_EQ(cut.Feed(packed.substr(0, packed.size() - 1)), InflateStatus::kNeedMore);
  EXPECT_EQ(cut.Feed(packed.substr(packed.size() - 1)), InflateStatus::kEnded);

  TextInflater damaged;
  EXPECT_EQ(damaged.Feed("not zlib at all"), InflateStatus::kDamaged);
  EXPECT_EQ(damaged.Feed(packed), InflateStatus::kDamaged);  // stays until Reset
  damaged.Reset();
  EXPECT_EQ(damaged.Feed(packed), InflateStatus::kEnded);
  EXPECT_EQ(damaged.TakeText(), "some text that is long enough to matter here");
}

// Past the free bytes, a stream that unfolds more than the ratio stops at
// the first checkpoint, long before its end or the limit, and the verdict is
// the same whatever pieces the stream comes in.
TEST(TextInflater, AStreamPastItsRatioStopsAtTheFirstCheckpoint) {
  const std::string bomb = CompressText(std::string(8u << 20, '\0'));
  TextInflater inflater(8u << 20);
  inflater.LimitRatio(64u << 10, 10);
  EXPECT_EQ(inflater.Feed(bomb), InflateStatus::kTooLarge);
  EXPECT_LT(inflater.consumed(), 1024u);

  std::string text = std::string(70u << 10, 'r');
  for (std::uint32_t seed = 1; text.size() < (200u << 10); seed = seed * 1103515245u + 12345u) {
    text += static_cast<char>('!' + (seed >> 16) % 94);
  }
  const std::string packed = CompressText(text);
  for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, packed.size()}) {
    SCOPED_TRACE(step);
    for (const std::size_t ratio : {std::size_t{2}, std::size_t{10}}) {
      TextInflater pieces(8u << 20);
      pieces.LimitRatio(64u << 10, ratio);
      std::size_t end = 0;
      EXPECT_EQ(FeedInPieces(pieces, packed, step, end),
                ratio == 10 ? InflateStatus::kEnded : InflateStatus::kTooLarge);
    }
  }
}

// A text whose start compresses far better than the rest keeps the ratio
// as a whole: judged against the most its stream can be, it is inflated to
// its end, while a small stream that unfolds into a large text still stops
// at an early checkpoint, its stream being no longer than its bytes.
TEST(TextInflater, AStreamIsJudgedByTheMostItCanBe) {
  std::string text(140000, ' ');
  for (std::uint32_t seed = 7; text.size() < 440000; seed = seed * 1103515245u + 12345u) {
    text += static_cast<char>('!' + (seed >> 16) % 94);
  }
  const std::string packed = CompressText(text);
  ASSERT_LT(text.size(), packed.size() * 2);  // a ratio below 2 as a whole

  TextInflater judged_by_start(8u << 20);
  judged_by_start.LimitRatio(64u << 10, 10);
  EXPECT_EQ(judged_by_start.Feed(packed), InflateStatus::kTooLarge);

  TextInflater inflater(8u << 20);
  inflater.LimitRatio(64u << 10, 10);
  std::size_t consumed = 0;
  ASSERT_TRUE(InflateTextPrefix(inflater, packed + "<qm><xi>", consumed));
  EXPECT_EQ(consumed, packed.size());
  EXPECT_EQ(inflater.text(), text);

  // However many bytes follow the bomb, it is measured and refused at its
  // first checkpoint, its end known.
  const std::string bomb = CompressText(std::string(8u << 20, '\0'));
  for (const std::string& after : {std::string(), std::string(4u << 20, 'j'), text}) {
    SCOPED_TRACE(after.size());
    EXPECT_FALSE(InflateTextPrefix(inflater, bomb + after, consumed));
    EXPECT_EQ(inflater.status(), InflateStatus::kTooLarge);
    EXPECT_LT(inflater.consumed(), 1024u);
    EXPECT_EQ(inflater.refused_stream(), bomb.size());
  }
}

TEST(TextInflater, StopsAtTheLimitAcrossPieces) {
  const std::string packed = CompressText(std::string(5000, 'q'));
  for (const std::size_t limit : {4999u, 5000u}) {
    SCOPED_TRACE(limit);
    TextInflater inflater(limit);
    std::size_t end = 0;
    EXPECT_EQ(FeedInPieces(inflater, packed, 3, end), limit == 5000 ? InflateStatus::kEnded : InflateStatus::kTooLarge);
  }
}

// One inflater read through streams of every kind in turn (long after
// short, damaged, cut, over the limit, empty text) gives each stream what a
// fresh one gives: nothing of an earlier stream's state or text is left.
TEST(InflateTextPrefix, ReusesOneInflaterAcrossStreams) {
  const std::string longer = std::string(3000, 'z') + "end";
  const std::string packed_long = CompressText(longer), packed_short = CompressText("ab");
  const std::string packed_empty("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);  // a stream of no text
  const std::string streams[] = {packed_short + "<ch>",
                                 packed_long + packed_short,
                                 packed_short,
                                 "not zlib at all",
                                 packed_long.substr(0, packed_long.size() / 2),
                                 packed_short,
                                 CompressText(std::string(6000, 'y')),
                                 packed_empty + "tail",
                                 packed_long};
  TextInflater reused(5000);
  for (const std::string& stream : streams) {
    SCOPED_TRACE(stream.size());
    std::size_t fresh_consumed = 99, consumed = 99;
    const std::string fresh = UncompressTextPrefix(stream, fresh_consumed, 5000);
    EXPECT_EQ(InflateTextPrefix(reused, stream, consumed), fresh_consumed != 0);
    EXPECT_EQ(consumed, fresh_consumed);
    EXPECT_EQ(reused.text(), fresh);
  }
}

}  // namespace
}  // namespace cb
