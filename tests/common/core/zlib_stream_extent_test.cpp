#include "common/core/zlib_stream_extent.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace cb {
namespace {

// zlib's own answer, inflating into a buffer large enough for any text here.
struct ZlibAnswer {
  ZlibStreamStatus status = ZlibStreamStatus::kDamaged;
  std::uint64_t stream = 0;
  std::uint64_t text = 0;
};

ZlibAnswer Inflate(const std::string& bytes) {
  z_stream stream{};
  inflateInit(&stream);
  std::vector<unsigned char> out(1u << 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  ZlibAnswer answer;
  for (;;) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int code = inflate(&stream, Z_NO_FLUSH);
    if (code == Z_STREAM_END) {
      answer = {ZlibStreamStatus::kEnded, stream.total_in, stream.total_out};
      break;
    }
    if (code == Z_BUF_ERROR || (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
      answer.status = ZlibStreamStatus::kCut;
      break;
    }
    if (code != Z_OK) break;
  }
  inflateEnd(&stream);
  return answer;
}

std::string Deflate(const std::string& text, int level, int strategy) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The walk must agree with zlib wherever zlib decides: a stream zlib
// inflates ends at the same byte with the same text, one zlib waits on is
// cut, and one the walk calls damaged zlib refuses too. Only a checksum
// that does not match is left to the inflater.
void ExpectAgrees(const std::string& bytes) {
  const ZlibAnswer zlib = Inflate(bytes);
  const ZlibStreamExtent walk = MeasureZlibStream(bytes);
  if (zlib.status == ZlibStreamStatus::kEnded) {
    ASSERT_EQ(walk.Status, ZlibStreamStatus::kEnded);
    EXPECT_EQ(walk.StreamBytes, zlib.stream);
    EXPECT_EQ(walk.TextBytes, zlib.text);
  } else if (zlib.status == ZlibStreamStatus::kCut) {
    EXPECT_EQ(walk.Status, ZlibStreamStatus::kCut);
  } else {
    EXPECT_NE(walk.Status, ZlibStreamStatus::kCut);
  }
}

std::vector<std::string> Texts() {
  std::mt19937 rng(11);
  std::string random(70000, '\0'), words;
  for (char& c : random) c = static_cast<char>(rng());
  while (words.size() < 90000) words += "计算结果 1+2=3 [i=01微笑] " + std::to_string(rng() % 1000) + " ";
  return {"", "a", std::string(300000, 'x'), random, words, std::string(40000, ' ') + random.substr(0, 9000) + words};
}

// Every level and strategy zlib writes (stored, fixed and dynamic blocks,
// long runs, copies across blocks), with bytes after the stream.
TEST(MeasureZlibStream, AgreesWithZlibOnEveryKindOfBlock) {
  for (const std::string& text : Texts()) {
    for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
      for (const int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes, level " << level << ", strategy " << strategy);
        const std::string stream = Deflate(text, level, strategy);
        ExpectAgrees(stream + "<qm><xi>tail");
        const ZlibStreamExtent walk = MeasureZlibStream(stream + "<qm>");
        EXPECT_EQ(walk.StreamBytes, stream.size());
        EXPECT_EQ(walk.TextBytes, text.size());
      }
    }
  }
}

// Cut at every byte, and damaged at every byte (each bit flipped in turn):
// the walk says what zlib says.
TEST(MeasureZlibStream, AgreesWithZlibOnCutAndDamagedStreams) {
  const std::string words = Texts()[4].substr(0, 3000);
  for (const std::string& stream : {Deflate(words, 6, Z_DEFAULT_STRATEGY), Deflate(words, 6, Z_FIXED),
                                    Deflate(words.substr(0, 200), 0, Z_DEFAULT_STRATEGY)}) {
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
      SCOPED_TRACE(cut);
      ExpectAgrees(stream.substr(0, cut));
    }
    for (std::size_t at = 0; at < stream.size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << bit);
        std::string damaged = stream;
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
        ExpectAgrees(damaged);
      }
    }
  }
}

// What a stream is made of by hand: a preset dictionary, a window zlib
// cannot hold, a copy from before the text, the reserved block type.
TEST(MeasureZlibStream, RefusesWhatZlibRefuses) {
  const std::string valid = Deflate("abcabcabc", 6, Z_DEFAULT_STRATEGY);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"preset dictionary", std::string("\x78\xbb") + valid.substr(2)},
      {"window of 64 KiB", std::string("\x88\x98") + valid.substr(2)},
      {"header check", std::string("\x78\x9d") + valid.substr(2)},
      // A fixed block whose first symbol copies from distance 1 of no text.
      {"copy before the text", std::string("\x78\x01\x03\x02\x00\x00\x00\x00\x01", 9)},
      {"reserved block type", std::string("\x78\x01\x07\x00\x00\x00\x00\x00", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAgrees(c.bytes);
    EXPECT_EQ(MeasureZlibStream(c.bytes).Status, ZlibStreamStatus::kDamaged);
  }
}

// Where zlib waits for more before it finds the damage, the walk waits too:
// a preset dictionary's id not yet whole, a code-length code without
// symbols (zlib reads each bit of it as a length of 0), a repeat whose
// count is not yet there.
TEST(MeasureZlibStream, IsCutWhereZlibWaitsBeforeItsDamage) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"dictionary id", std::string("\x78\x3f\xda", 3)},
      {"code-length code without symbols", std::string("\x78\x01\xb5\x23\x00\x00\x00\x00\x00\x00\x00\x69\x3e", 13)},
      {"repeat before its count", std::string("\x78\x01\x95\x78\x04\x21\x40", 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAgrees(c.bytes);
    EXPECT_EQ(MeasureZlibStream(c.bytes).Status, ZlibStreamStatus::kCut);
  }
}

}  // namespace
}  // namespace cb
