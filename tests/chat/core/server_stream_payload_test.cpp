// Sized answers in the stream: taken whole by their count, and only in the
// form of a request awaited; a sized head inside a name is text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/core/server_stream.h"
#include "tests/chat/core/server_stream_cases.h"

namespace cb {
namespace {

using namespace stream_test;

TEST(ServerStreamSplitter, ALargePayloadCompletesOnItsLastRead) {
  const std::string message = Sized("<wj>" + std::string(9996, 'f'));
  const std::size_t head = message.size() - 10000;
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  std::vector<ServerMessage> out;
  splitter.Feed(message.substr(0, head + 4096), out);
  splitter.Feed(message.substr(head + 4096, 4096), out);
  EXPECT_TRUE(out.empty());
  splitter.Feed(message.substr(head + 8192), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].payload.size(), 10000u);
}

TEST(ServerStreamSplitter, BytesAfterALargePayloadStartTheNextMessage) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  ExpectMessages(FeedAndFlush(splitter, {Sized("<wj>ab") + "<qm><ok>"}),
                 {{ServerTag::kLargePayload, Sized("<wj>ab"), "<wj>ab"}, {ServerTag::kAcknowledged, "<qm><ok>", ""}});
}

// A corrupt head (a stream that does not inflate, a count that is none or
// passes the cap) costs only itself: its bytes are read as text, and what
// follows it in its read still arrives. A payload of no form asked for is
// dropped whole by its count, its bytes never read.
TEST(ServerStreamSplitter, ACorruptHeadIsTextAndCostsNothingAfterIt) {
  const std::string oversized = "<qm><ym>" + std::to_string(kMaxServerMessageBytes + 1) + "|";
  const std::string cases[] = {
      "<qm><xi>not a zlib stream",      "<qm><ym>12a|abc", "<qm><ym>|abc",
      "<qm><ym>123456789012345678901|", oversized,         "<qm><xi>\x78\x9c\xff\xff\xff\xff",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    AwaitedPayloads asked = AskedForAll();
    ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
    ExpectMessages(FeedAndFlush(splitter, {bytes + "<qm><ok>"}),
                   {{ServerTag::kStray, bytes, bytes}, {ServerTag::kAcknowledged, "<qm><ok>", ""}});
    EXPECT_EQ(splitter.dropped(), 1u);
    EXPECT_EQ(splitter.buffered(), 0u);
  }
  for (const std::string& payload : {std::string("abcde"), "<im>img\\b.png|<qm><ff><er><tc>" + Block(kText1)}) {
    SCOPED_TRACE(payload);
    AwaitedPayloads asked = AskedForAll();
    ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
    const std::string bytes = Sized(payload);
    ExpectMessages(FeedAndFlush(splitter, {bytes.substr(0, 12), bytes.substr(12) + "<qm><ok>"}),
                   {{ServerTag::kAcknowledged, "<qm><ok>", ""}});
    EXPECT_EQ(splitter.dropped(), 1u);
  }
}

TEST(ServerStreamSplitter, ResetForgetsAMessageInProgress) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  ExpectMessages(FeedReads(splitter, {"<qm><ym>50|<wj>abc"}), {});
  splitter.Reset();
  EXPECT_EQ(splitter.buffered(), 0u);
  ExpectMessages(FeedAndFlush(splitter, {"<qm><wu>"}), {{ServerTag::kNothingNew, "<qm><wu>", ""}});
}

// A name is free text: a sized head with a large count inside one, in a last
// field or in a field before the last, is text while nothing is asked for,
// and costs no message after it, however the reads fall.
TEST(ServerStreamSplitter, APayloadHeadInsideANameCostsNoLaterRead) {
  const std::string block = Block(kText1);
  const Expected stored = {ServerTag::kMessages, block, kText1};
  // A user line whose name goes on with the text after the user line's head.
  const std::string online =
      "<qm><sc>0\x01"
      "eve";
  const std::string fields_after =
      "\x01"
      "50\x01"
      "0\x01"
      "40\x01"
      "0";
  const Expected cut_online = {ServerTag::kUserOnline, online, online.substr(kServerHeadSize)};
  auto stray = [](const std::string& bytes) { return Expected{ServerTag::kStray, bytes, bytes}; };
  const std::string recall =
      "<qm><ch>5\x01"
      "77\x01"
      "eve<qm><ym>33554431|";
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::vector<Expected> before;  // what comes before the blocks
  } cases[] = {
      {"a mute",
       {"<qm><jy>eve<qm><ym>33554431|"},
       {{ServerTag::kUserMuted, "<qm><jy>eve<qm><ym>33554431|", "eve<qm><ym>33554431|"}}},
      {"a kick with a kind",
       {"<qm><tc>eve<qm><ym>33554431|<wz>"},
       {{ServerTag::kUserKicked, "<qm><tc>eve<qm><ym>33554431|<wz>", "eve<qm><ym>33554431|<wz>"}}},
      {"a recall", {recall}, {{ServerTag::kMessageRecalled, recall, recall.substr(kServerHeadSize)}}},
      // The read that begins inside the name ends the user line there.
      {"a user line cut right before the count",
       {online, "<qm><ym>30000|" + fields_after},
       {cut_online, stray("<qm><ym>30000|" + fields_after)}},
      {"a user line cut right before a count and a kind",
       {online, "<qm><ym>30000|<wj>" + fields_after},
       {cut_online, stray("<qm><ym>30000|<wj>" + fields_after)}},
  };
  for (const auto& c : cases) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (quiet ? ", 300 ms apart" : ", 50 ms apart"));
      // Ten blocks, each in a read of its own.
      ServerStreamSplitter splitter;
      std::vector<ServerMessage> out;
      std::vector<std::string> reads = c.reads;
      for (int i = 0; i < 10; ++i) reads.push_back(block);
      for (const std::string& read : reads) {
        splitter.Feed(read, out);
        if (quiet) splitter.Flush(out);
      }
      splitter.Flush(out);
      std::vector<Expected> want = c.before;
      for (int i = 0; i < 10; ++i) want.push_back(stored);
      ExpectMessages(out, want);
      EXPECT_EQ(splitter.buffered(), 0u);
    }
    // A flood after it, the window lagging: one stream read in pieces that
    // end anywhere, the head's text included; a file is asked for meanwhile,
    // so that the count inside text is a head of the form the splitter waits for.
    std::string flood;
    for (const std::string& read : c.reads) flood += read;
    const std::size_t first = flood.size();
    for (int i = 0; i < 2000; ++i) flood += block;
    for (const bool asking : {false, true}) {
      for (const std::size_t piece : {std::size_t{4096}, std::size_t{37}}) {
        SCOPED_TRACE(std::string(c.what) + ", a flood in reads of " + std::to_string(piece) +
                     (asking ? ", a file asked for" : ""));
        AwaitedPayloads asked;
        if (asking) asked.AwaitResource("&up\\tx5.jpg");
        ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
        std::vector<ServerMessage> out;
        for (std::size_t at = 0; at < flood.size(); at += piece) splitter.Feed(flood.substr(at, piece), out);
        splitter.Flush(out);
        std::size_t blocks = 0;
        for (const ServerMessage& m : out) blocks += m.tag == ServerTag::kMessages && m.payload == kText1;
        EXPECT_EQ(blocks, 2000u) << "the text ends at " << first;
        EXPECT_EQ(splitter.buffered(), 0u);
      }
    }
  }
}

// A lagging window's read that begins exactly at a sized head inside a name
// takes nothing after it while nothing of that form is asked for: the 400
// messages after the notice all arrive.
TEST(ServerStreamSplitter, AReadThatBeginsAtASizedHeadInsideANameTakesNothing) {
  const std::string name_start = "<qm><jy>" + std::string(100, 'e');
  const std::string sized_text = "<qm><ym>33554431|<wz>";
  std::string after;
  for (int i = 0; i < 400; ++i) after += i % 2 ? Block(kText1) : "<qm><ok>";
  for (const bool asking : {false, true}) {
    SCOPED_TRACE(asking ? "a page asked for" : "nothing asked for");
    AwaitedPayloads asked;
    if (asking) asked.AwaitPage(0, 2);
    ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
    std::vector<ServerMessage> out;
    const std::string rest = sized_text + "x" + after;
    splitter.Feed(name_start, out);
    for (std::size_t at = 0; at < rest.size(); at += 4096) splitter.Feed(rest.substr(at, 4096), out);
    splitter.Flush(out);
    std::size_t blocks = 0, oks = 0;
    for (const ServerMessage& m : out) {
      blocks += m.tag == ServerTag::kMessages;
      oks += m.tag == ServerTag::kAcknowledged;
      EXPECT_NE(m.tag, ServerTag::kLargePayload);
    }
    EXPECT_EQ(blocks, 200u);
    EXPECT_EQ(oks, 200u);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].bytes, name_start);
  }
}

// An answer to a thumbnail request whose file holds `copies` blocks "from"
// anyone, each at the start of a read of `read_bytes` (as its sender can
// pad it), and message heads after each.
std::string PictureAnswer(std::size_t read_bytes, int copies, std::string& file) {
  const std::string path = "<im>up\\tx5.jpg|";
  const std::string forged = Block(kText2) + "<qm><ok><er><tc>x<qm><ym>9|<wj>";
  for (std::size_t head = 0;;) {
    file = std::string(read_bytes - head - path.size(), '\xff');
    for (int i = 0; i < copies; ++i) file += forged + std::string(read_bytes - forged.size(), 'p');
    const std::string answer = Sized(path + file);
    if (answer.size() - path.size() - file.size() == head) return answer;
    head = answer.size() - path.size() - file.size();
  }
}

// An answer's payload is data, taken whole by its count: a file whose bytes
// hold message heads and whole blocks "from" anyone, in reads of a
// connection's segments and of a window's reads, each beginning with a
// forged block, arrives byte-exact and forges nothing; the messages after
// it arrive too.
TEST(ServerStreamSplitter, APayloadIsTakenWholeByItsCount) {
  for (const std::size_t piece : {std::size_t{1460}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    std::string file;
    const std::string answer = PictureAnswer(piece, 40, file);
    const std::string stream = answer + Block(kText1) + "<qm><ok>";
    AwaitedPayloads asked;
    asked.AwaitResource("&up\\tx5.jpg");
    ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < stream.size(); at += piece) reads.push_back(stream.substr(at, piece));
    ASSERT_TRUE(reads[1].starts_with(Block(kText2)));
    ExpectMessages(FeedAndFlush(splitter, reads), {{ServerTag::kLargePayload, answer, "<im>up\\tx5.jpg|" + file},
                                                   {ServerTag::kMessages, Block(kText1), kText1},
                                                   {ServerTag::kAcknowledged, "<qm><ok>", ""}});
    EXPECT_TRUE(asked.empty());  // answered
    // The same answer again while something else is asked for: dropped
    // whole, never read.
    asked.AwaitResource("&img\\other.png");
    ExpectMessages(FeedAndFlush(splitter, reads),
                   {{ServerTag::kMessages, Block(kText1), kText1}, {ServerTag::kAcknowledged, "<qm><ok>", ""}});
  }
}

// A payload is taken only in the form of a request awaited: a download by
// "<wz>" or "<wj>", a file by its own path, a page by a zlib stream.
TEST(ServerStreamSplitter, APayloadIsTakenOnlyInTheFormAskedFor) {
  const std::string page = Zlib(kPage);
  const struct {
    const char* asked;
    std::string payload;
    bool taken;
  } forms[] = {
      {"#k", "<wj>anything", true},
      {"#k", "<wz>" + page, true},
      {"#k", "<wz>not zlib", true},  // its handler says the download is damaged
      {"#k", "<im>img\\a.png|bytes", false},
      {"&img\\a.png", "<im>img\\a.png|bytes", true},
      {"&img\\a.png", "<im>img\\b.png|bytes", false},
      {"&img\\a.png", "<im>img\\a.png", false},
      {"&img\\a.png", "<wj>anything", false},
      {"page", page, true},
      {"page", "", true},
      {"page", "hello", false},
      {"page", "<wj>anything", false},
      {"", "<wj>anything", false},
      {"", page, false},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(std::string(f.asked) + " answered by " + f.payload);
    AwaitedPayloads asked;
    if (std::string_view(f.asked) == "page") {
      asked.AwaitPage(0, 1);
    } else {
      asked.AwaitResource(f.asked);
    }
    ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
    const std::vector<ServerMessage> got = FeedAndFlush(splitter, {Sized(f.payload), "<qm><ok>"});
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().tag == ServerTag::kLargePayload, f.taken);
    if (f.taken) {
      EXPECT_EQ(got.front().payload, f.payload);
    }
    EXPECT_EQ(got.back().bytes, "<qm><ok>");
  }
}

}  // namespace
}  // namespace cb
