// The stream splitter's guarantee as a property, by class
// (server_stream_sequences.h): random sequences of every server message
// form, and sequences kept for the cases met, each cut into reads with short
// and long pauses, or read by a lagging window, and closed at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/chat/core/server_stream_cases.h"
#include "tests/chat/core/server_stream_sequences.h"

namespace cb {
namespace {

using stream_sequences::Block;
using stream_sequences::CheckSentArrive;
using stream_sequences::Corrupt;
using stream_sequences::Cut;
using stream_sequences::CutIntoReads;
using stream_sequences::Describe;
using stream_sequences::Generator;
using stream_sequences::Kind;
using stream_sequences::Plain;
using stream_sequences::Read;
using stream_sequences::Sent;
using stream_sequences::Sized;
using stream_sequences::Stray;

Generator Seeded(std::uint32_t seed) {
  auto rng = std::make_shared<std::mt19937>(seed);
  return Generator([rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(*rng); });
}

void ExpectSentArrive(const std::vector<Sent>& sent, const std::vector<Read>& reads) {
  const std::string fault = CheckSentArrive(sent, reads);
  ASSERT_EQ(fault, "") << Describe(sent, reads);
}

// What a run checked, by class, printed with its result: the figure behind
// "none lost, forged or duplicated".
struct Checked {
  std::size_t by_kind[5] = {};
  std::size_t holding_heads = 0;  // text or data after its head reads as a message head
  std::size_t reads = 0;

  void Add(const std::vector<Sent>& sent, const std::vector<Read>& cut) {
    for (const Sent& s : sent) {
      ++by_kind[static_cast<int>(s.kind)];
      holding_heads += stream_sequences::MessageHeadFrom(s.bytes, kServerHeadSize) != std::string_view::npos;
    }
    reads += cut.size();
  }
  void Print(const char* run) const {
    std::printf("%s: %zu whole, %zu short, %zu cut, %zu corrupt, %zu stray (%zu holding heads) in %zu reads\n", run,
                by_kind[0], by_kind[1], by_kind[2], by_kind[3], by_kind[4], holding_heads, reads);
  }
};

// Cut by segments, then read by a lagging window in reads of 4096 bytes and
// of a few bytes more or less than the messages, so that reads end anywhere.
void ExpectUnderRandomCuts(const std::vector<Sent>& sent, std::uint32_t seed, int plans) {
  Generator random = Seeded(seed);
  for (int plan = 0; plan < plans && !testing::Test::HasFatalFailure(); ++plan) {
    ExpectSentArrive(sent, CutIntoReads(sent, random));
    const std::size_t read_bytes = plan % 2 == 0 ? stream_sequences::kLaggingReadBytes : 1 + random.Below(200);
    ExpectSentArrive(sent, CutIntoReads(sent, random, true, read_bytes));
  }
}

TEST(ServerStreamProperty, RandomSequencesArriveByClass) {
  Checked checked;
  for (std::uint32_t seed = 1; seed <= 2000 && !testing::Test::HasFatalFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generator generator = Seeded(seed);
    const std::vector<Sent> sent = generator.Sequence();
    const std::vector<Read> reads = CutIntoReads(sent, generator);
    ExpectSentArrive(sent, reads);
    checked.Add(sent, reads);
  }
  checked.Print("one send a message, in segments");
}

// A window that lags: sends closer than the hold's wait joined, reads of at
// most 4096 bytes, long sequences with payloads and blocks of kilobytes.
TEST(ServerStreamProperty, RandomSequencesArriveByClassWhenTheWindowLags) {
  Checked lagging, busy;
  for (std::uint32_t seed = 1; seed <= 600 && !testing::Test::HasFatalFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generator generator = Seeded(seed);
    const std::vector<Sent> sent = generator.Sequence(200);
    const std::vector<Read> reads = CutIntoReads(sent, generator, true);
    ExpectSentArrive(sent, reads);
    lagging.Add(sent, reads);
    // Reads shorter than the messages end inside every kind of them.
    const std::vector<Read> short_reads = CutIntoReads(sent, generator, true, 1 + generator.Below(300));
    ExpectSentArrive(sent, short_reads);
    busy.Add(sent, short_reads);
  }
  lagging.Print("lagging, reads of 4096 bytes");
  busy.Print("busy, reads of 1 to 300 bytes");
}

// Sequences kept for the cases met in the field, each under many cuts.
TEST(ServerStreamProperty, KeptSequencesArriveByClass) {
  const std::string online =
      "<qm><sc>0\x01new\x01"
      "50\x01"
      "0\x01"
      "40\x01"
      "0";
  std::vector<Sent> thirty = {Plain(Kind::kShort,
                                    "<qm><sc>0\x01x\x01"
                                    "50\x01"
                                    "0")};
  for (int i = 0; i < 30; ++i) thirty.push_back(Block("block " + std::to_string(i), false));
  // Then a box, two blocks and a recall, seconds later.
  thirty.insert(thirty.end(), {Plain(Kind::kWhole, "<qm><ff>"), Block("late one", false), Block("late two", true),
                               Plain(Kind::kWhole,
                                     "<qm><ch>0\x01"
                                     "5\x01"
                                     "bob")});
  // A block's nine fields.
  const std::string nine = stream_test::kText1;
  std::vector<Sent> five = {Plain(Kind::kShort,
                                  "<qm><sc>0\x01x\x01"
                                  "50\x01"
                                  "0")};
  for (int i = 0; i < 5; ++i) five.push_back(Block(nine, false));
  std::vector<Sent> muted = {Cut("<qm><jy>eve<qm><ym>33554431|xq", 11)};
  for (int i = 0; i < 10; ++i) muted.push_back(Block(nine, false));
  const std::string recall =
      "<qm><ch>5\x01"
      "77\x01";
  std::vector<Sent> acknowledged = {Plain(Kind::kShort, "<qm><xx>shorty")};
  for (int i = 0; i < 200; ++i) acknowledged.push_back(Plain(Kind::kWhole, "<qm><ok>"));
  const struct {
    const char* name;
    std::vector<Sent> sent;
  } kept[] = {
      {"a short offline notice, then blocks, an acknowledgement and a user",
       {Plain(Kind::kShort, "<qm><xx>shorty"), Block("one", false), Block("two", false),
        Plain(Kind::kWhole, "<qm><ok>"), Plain(Kind::kWhole, online)}},
      {"a four-field user line, then 30 blocks, a box, two blocks and a recall", thirty},
      {"a short offline notice, then acknowledgements", acknowledged},
      {"names holding heads in fields before the last",
       {Plain(Kind::kWhole,
              "<qm><sc>0\x01"
              "eve<er><tc>x\x01"
              "50\x01"
              "0\x01"
              "40\x01"
              "0"),
        Plain(Kind::kWhole,
              "<qm><xx>a<qm><xi>b\x01"
              "40"),
        Plain(Kind::kWhole,
              "<qm><ch>5<qm><ok>\x01"
              "77\x01"
              "boss"),
        Block("after", true),
        Plain(Kind::kWhole,
              "<qm><gj>"
              "<dr><gx>\x01"
              "40")}},
      {"a head cut by a late segment after a user line", {Plain(Kind::kWhole, online), Block("late", false)}},
      {"a block and its mark, then plain messages",
       {Block("marked", true), Plain(Kind::kWhole, "<qm><jy>bob"), Block("unmarked", false),
        Plain(Kind::kWhole, "<qm><tc>bob")}},
      {"short bodies of every kind in a row",
       {Plain(Kind::kShort, "<qm><gj>eve"), Plain(Kind::kShort, "<qm><gs><qm><ok>"), Plain(Kind::kShort, "<qm><xj>0"),
        Plain(Kind::kShort,
              "<qm><ch>0\x01"
              "91"),
        Plain(Kind::kShort, "<qm><sc>0"), Block("end", false)}},
      {"corrupt bodies between whole ones",
       {Corrupt("<qm><xi>not a zlib stream"), Block("one", false), Corrupt("<qm><ym>12a|abc"), Sized("<wj>ab", "#k"),
        Corrupt("<qm><dr>\x78\x9c\xff\xff\xff\xff"), Plain(Kind::kWhole, "<qm><ok>")}},
      {"stray reads",
       {Stray("<sj>12"), Block("one", false), Stray("<sj>answer"), Plain(Kind::kWhole, "<qm><wu>"), Stray("<sj>x")}},
      {"a short offline notice coalesced with two blocks",
       {Plain(Kind::kShort, "<qm><xx>shorty"), Block(nine, false), Block(nine, true), Plain(Kind::kWhole, "<qm><ok>")}},
      {"a four-field user line coalesced with five blocks", five},
      {"a mute whose name holds a payload head, then blocks", muted},
      {"a recall whose name holds a payload head, then blocks",
       {Cut(recall + "eve<qm><ym>33554431|xq", recall.size() + 3), Block(nine, false), Block(nine, false)}},
      {"a user line whose name holds payload heads, then blocks",
       {Plain(Kind::kWhole,
              "<qm><sc>0\x01"
              "eve<qm><ym>30000|<wj>\x01"
              "50\x01"
              "0\x01"
              "40\x01"
              "0"),
        Block(nine, false),
        Plain(Kind::kWhole,
              "<qm><gj>eve<qm><ym>33554431|\x01"
              "40"),
        Block(nine, false)}},
      {"tags not listed after plain bodies",
       {Plain(Kind::kWhole, "<qm><jy>bob"), Plain(Kind::kWhole, "<qm><zz>x"), Plain(Kind::kWhole, "<qm><tc>eve"),
        Plain(Kind::kWhole, "<qm><q1>"),
        Plain(Kind::kWhole,
              "<qm><ch>5\x01"
              "77\x01"
              "boss"),
        Plain(Kind::kWhole, "<qm><ab>y"), Block(nine, false)}},
  };
  std::uint32_t seed = 1;
  for (const auto& k : kept) {
    SCOPED_TRACE(k.name);
    ExpectUnderRandomCuts(k.sent, seed++, 200);
  }
}

}  // namespace
}  // namespace cb
