/*
 * Covers the small rules around a tip request: the port and payload a request text names, the host
 * inside an address, whether a reply is usable, and the elapsed time and spinner shown as numbers.
 * The functions are called with plain values and no connection is opened, so limits can be tested
 * directly.
 */
#include "common/core/server_request_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "common/core/compressed_text.h"

namespace cb {
namespace {

using namespace std::string_literals;

struct PortCase {
  std::string_view request;
  std::uint16_t port;
  std::string_view payload;
};

// If the magic occurs, the text before it is the port and the payload starts at the magic.
// Otherwise the first three characters are the port and the rest is payload. The port keeps its
// low 16 bits, so 70000 becomes 4464, and 0 falls back to 5252.
TEST(ApplyPortRule, PicksPortAndPayload) {
  const PortCase cases[] = {
      {"qmtx\x10\x00\x00\x00"
       "DSLB",
       5252,
       "qmtx\x10\x00\x00\x00"
       "DSLB"},
      {"8080qmtxABCD", 8080, "qmtxABCD"},
      {"443abc", 443, "abc"},
      {"0qmtxA", 5252, "qmtxA"},
      {"a qmtxA", 5252, "qmtxA"},
      {" 81qmtx", 81, "qmtx"},
      {"70000qmtx", 70000 & 0xFFFF, "qmtx"},
      {"65536qmtx", 5252, "qmtx"},   // 16 bits of 65536 are 0
      {"1818hello", 181, "8hello"},  // without magic only 3 characters count
      {"abc", 5252, ""},
      {"", 5252, ""},
      {"12", 12, ""},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.request);
    const RequestTarget target = ApplyPortRule(c.request);
    EXPECT_EQ(target.port, c.port);
    EXPECT_EQ(target.payload, c.payload);
  }
}

struct HostCase {
  std::string_view address;
  std::string_view host;
};

// The scheme goes first, then the text ends at the first slash, backslash or colon. A space after
// "://" is dropped, but one before the slash stays.
TEST(HostOfAddress, KeepsOnlyTheHost) {
  const HostCase cases[] = {
      {"http://tips.example.invalid:8080/path/x", "tips.example.invalid"},
      {"  127.0.0.1  ", "127.0.0.1"},
      {"host.invalid\\share", "host.invalid"},
      {"host.invalid:5252", "host.invalid"},
      {"ftp:// spaced.invalid /x", "spaced.invalid "},
      {"", ""},
      {"://", ""},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(HostOfAddress(c.address), c.host);
  }
}

TEST(ReadTipBoardReply, AcceptsOkPrefixAndCompressedUtf8) {
  std::string text;
  // The compressed text is UTF-8 and is converted after unpacking: two characters of three bytes
  // each become two of two bytes each.
  ASSERT_TRUE(ReadTipBoardReply("//qm//ok" + CompressText("\xe4\xbd\xa0\xe5\xa5\xbd tips"), text));
  EXPECT_EQ(text, "\xc4\xe3\xba\xc3 tips");  // code page 936
}

// The prefix must match exactly from the first byte, and data that can be uncompressed must
// follow. A refusal also empties the output.
TEST(ReadTipBoardReply, IgnoresEveryOtherAnswer) {
  const std::string cases[] = {
      "",
      "//qm//ok",
      "//qm//o",
      "//qm//OK" + CompressText("x"),
      " //qm//ok" + CompressText("x"),
      "//qm//ok" + "garbage"s,
      "//qm//ok" + CompressText("x").substr(0, 5),
  };
  for (const std::string& reply : cases) {
    SCOPED_TRACE(reply);
    std::string text = "stale";
    EXPECT_FALSE(ReadTipBoardReply(reply, text));
    EXPECT_EQ(text, "");
  }
}

// Minutes appear from 600 tenths on: 1253 is 125.3 seconds, so 2 minutes and 5.3 seconds. They do
// not roll over into hours, and a negative time counts as 0.
TEST(ElapsedText, SecondsThenMinutes) {
  const struct {
    long long tenths;
    std::string_view text;
  } cases[] = {
      {0, "0.0s"},     {1, "0.1s"},      {123, "12.3s"},     {599, "59.9s"},
      {600, "1n0.0s"}, {1253, "2n5.3s"}, {18000, "30n0.0s"}, {-5, "0.0s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenths);
    EXPECT_EQ(ElapsedText(c.tenths), c.text);
  }
}

// The step depends on the angle before the move: 4 below 110, 3 below 200, 1 below 290, then 5.
// Only a result above 360 wraps, so 358 + 5 = 363 gives 3.
TEST(AdvanceSpinnerAngle, SpeedDependsOnTheQuarter) {
  EXPECT_EQ(AdvanceSpinnerAngle(0), 4);
  EXPECT_EQ(AdvanceSpinnerAngle(109), 113);
  EXPECT_EQ(AdvanceSpinnerAngle(110), 113);
  EXPECT_EQ(AdvanceSpinnerAngle(199), 202);
  EXPECT_EQ(AdvanceSpinnerAngle(200), 201);
  EXPECT_EQ(AdvanceSpinnerAngle(289), 290);
  EXPECT_EQ(AdvanceSpinnerAngle(290), 295);
  EXPECT_EQ(AdvanceSpinnerAngle(355), 360);  // exactly 360 stays
  EXPECT_EQ(AdvanceSpinnerAngle(358), 3);
}

// The circle has radius 55 around (60, 60). At 40 degrees, 60 + 55 * 0.766 = 102.1 and 60 + 55 *
// 0.643 = 95.4, which give 102 and 95.
TEST(SpinnerDotCentre, RunsOnTheCircleAroundThePanelCentre) {
  const struct {
    float angle;
    int x, y;
  } cases[] = {{0, 115, 60}, {90, 60, 115}, {180, 5, 60}, {270, 60, 5}, {40, 102, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    const SpinnerPoint p = SpinnerDotCentre(c.angle);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
}  // namespace cb
