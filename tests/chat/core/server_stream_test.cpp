#include "chat/core/server_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/chat/core/server_stream_cases.h"

namespace cb {
namespace {

using namespace stream_test;

struct StreamCase {
  const char* name;
  std::vector<Expected> messages;  // the stream is their bytes in order
};

std::vector<StreamCase> StreamCases() {
  const std::string payload(10000, 'p');
  return {
      {"one block", {{ServerTag::kMessages, Block(kText1), kText1}}},
      {"two blocks", {{ServerTag::kMessages, Block(kText1), kText1}, {ServerTag::kMessages, Block(kText2), kText2}}},
      {"login accepted then a block",
       {{ServerTag::kLoginAccepted, "<qm><dr>" + Zlib(kLogin), kLogin}, {ServerTag::kMessages, Block(kText1), kText1}}},
      {"recalled block then a block",
       {{ServerTag::kMessages, Block(kText1) + "<ch>", kText1, true}, {ServerTag::kMessages, Block(kText2), kText2}}},
      {"large payload", {{ServerTag::kLargePayload, Sized("<im>img\\a.png|" + payload), "<im>img\\a.png|" + payload}}},
      {"payload, block, empty payload",
       {{ServerTag::kLargePayload, Sized("<wz>" + Zlib(kPage)), "<wz>" + Zlib(kPage)},
        {ServerTag::kMessages, Block(kText2), kText2},
        {ServerTag::kLargePayload, Sized(""), ""}}},
      {"block then acknowledgement",
       {{ServerTag::kMessages, Block(kText1), kText1}, {ServerTag::kAcknowledged, "<qm><ok>", ""}}},
      // Plain bodies end where the next known head begins: a server sends a
      // confirmation and the broadcast of the same message back to back.
      {"confirmation then its broadcast",
       {{ServerTag::kMessageConfirmed, "<qm><xj>" + kConfirmed, kConfirmed},
        {ServerTag::kMessages, Block(kText1), kText1}}},
      {"user online then a block",
       {{ServerTag::kUserOnline, "<qm><sc>" + kOnline, kOnline}, {ServerTag::kMessages, Block(kText2), kText2}}},
      {"block, acknowledgement, block",
       {{ServerTag::kMessages, Block(kText1), kText1},
        {ServerTag::kAcknowledged, "<qm><ok>", ""},
        {ServerTag::kMessages, Block(kText2), kText2}}},
      {"recall, recalled block, confirmation, offline",
       {{ServerTag::kMessageRecalled, "<qm><ch>" + kRecall, kRecall},
        {ServerTag::kMessages, Block(kText1) + "<ch>", kText1, true},
        {ServerTag::kMessageConfirmed, "<qm><xj>" + kConfirmed, kConfirmed},
        {ServerTag::kUserOffline,
         "<qm><xx>amy\x01"
         "40",
         "amy\x01"
         "40"}}},
      {"mute then a large payload then a kick",
       {{ServerTag::kUserMuted, "<qm><jy>bob", "bob"},
        {ServerTag::kLargePayload, Sized("<wj>ab"), "<wj>ab"},
        {ServerTag::kUserKicked, "<qm><tc>bob", "bob"}}},
      {"an unknown tag's body, then a kick notice",
       {{ServerTag::kUnknownTag, "<qm><zz>x<qm><cc>y", "x<qm><cc>y"}, {ServerTag::kUserKicked, "<qm><tc>bob", "bob"}}},
      // A message that acts begins for certain right after a whole block.
      {"an error notice, a block, an error, a block, a refusal",
       {{ServerTag::kErrorNotice, "<qm><er>busy", "busy"},
        {ServerTag::kMessages, Block(kText2), kText2},
        {ServerTag::kServerError, "<er><xy>down", "down"},
        {ServerTag::kMessages, Block(kText1), kText1},
        {ServerTag::kLoginRefused, "<dr><zz>wrong password", "wrong password"}}},
  };
}

std::string StreamOf(const StreamCase& c) {
  std::string stream;
  for (const Expected& m : c.messages) stream += m.bytes;
  return stream;
}

// Where the stream has a "<ch>" mark right after a block: a read that ends
// exactly before it is the one split a stream cannot show (see below).
std::vector<std::size_t> MarkSplits(const StreamCase& c) {
  std::vector<std::size_t> splits;
  std::size_t at = 0;
  for (const Expected& m : c.messages) {
    at += m.bytes.size();
    if (m.recalled) splits.push_back(at - 4);
  }
  return splits;
}

// Where text inside a plain body reads as a message head ("<qm><cc>" in the
// body of a tag not listed): a read that begins there is a message of its
// own, so a read that ends exactly before it cannot keep the body whole.
std::vector<std::size_t> HeadSplits(const StreamCase& c) {
  std::vector<std::size_t> splits;
  std::size_t at = 0;
  for (const Expected& m : c.messages) {
    if (BodyFormOf(m.tag) == ServerBodyForm::kPlain) {
      for (std::size_t i = kServerHeadSize; i < m.bytes.size(); ++i) {
        if (MatchMessageHead(std::string_view(m.bytes).substr(i)) == HeadMatch::kYes) splits.push_back(at + i);
      }
    }
    at += m.bytes.size();
  }
  return splits;
}

TEST(ServerStreamSplitter, CutsEveryStreamTheSameWhereverTheReadsEnd) {
  for (const StreamCase& c : StreamCases()) {
    const std::string stream = StreamOf(c);
    std::vector<std::size_t> mark_splits = MarkSplits(c);
    const std::vector<std::size_t> head_splits = HeadSplits(c);
    mark_splits.insert(mark_splits.end(), head_splits.begin(), head_splits.end());
    {
      SCOPED_TRACE(std::string(c.name) + ": one read");
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      ExpectMessages(FeedAndFlush(splitter, {stream}), c.messages);
      EXPECT_EQ(splitter.buffered(), 0u);
    }
    // Byte by byte splits a "<ch>" mark from its block, and begins a read
    // at every head.
    if (mark_splits.empty()) {
      SCOPED_TRACE(std::string(c.name) + ": byte by byte");
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      std::vector<std::string> reads;
      for (const char byte : stream) reads.emplace_back(1, byte);
      ExpectMessages(FeedAndFlush(splitter, reads), c.messages);
    }
    // Two reads, cut at every byte.
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
      if (std::find(mark_splits.begin(), mark_splits.end(), cut) != mark_splits.end()) continue;
      SCOPED_TRACE(std::string(c.name) + ": cut at " + std::to_string(cut));
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      ExpectMessages(FeedAndFlush(splitter, {stream.substr(0, cut), stream.substr(cut)}), c.messages);
      EXPECT_EQ(splitter.dropped(), 0u);
    }
  }
}

// Everything before a held plain message is handed on at once; the plain
// message itself waits for its next head or a flush.
TEST(ServerStreamSplitter, OnlyAPlainMessageThatEndsTheReadIsHeld) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  std::vector<ServerMessage> out;
  splitter.Feed("<qm><xj>" + kConfirmed + Block(kText1) + "<qm><jy>bo", out);
  ExpectMessages(out, {{ServerTag::kMessageConfirmed, "<qm><xj>" + kConfirmed, kConfirmed},
                       {ServerTag::kMessages, Block(kText1), kText1}});
  EXPECT_TRUE(splitter.Holding());
  out.clear();
  splitter.Feed("b", out);
  EXPECT_TRUE(out.empty());
  splitter.Flush(out);
  ExpectMessages(out, {{ServerTag::kUserMuted, "<qm><jy>bob", "bob"}});
  EXPECT_FALSE(splitter.Holding());
  out.clear();
  splitter.Flush(out);  // nothing held: nothing to hand on
  splitter.Feed(Block(kText2), out);
  ExpectMessages(out, {{ServerTag::kMessages, Block(kText2), kText2}});
  EXPECT_FALSE(splitter.Holding());
}

TEST(ServerStreamSplitter, EveryMessageOfALongCoalescedReadArrives) {
  constexpr int kCount = 100000;
  std::string read;
  for (int i = 0; i < kCount; ++i) read += "<qm><ok>";
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  const std::vector<ServerMessage> out = FeedAndFlush(splitter, {read});
  ASSERT_EQ(out.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(out.back().bytes, "<qm><ok>");
}

// A held body that never meets a head stops at the cap like any other.
TEST(ServerStreamSplitter, AHeldBodyPastTheCapIsDropped) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(64, &asked);
  ExpectMessages(FeedReads(splitter, {"<qm><jy>" + std::string(40, 'a'), std::string(40, 'b')}), {});
  EXPECT_EQ(splitter.dropped(), 1u);
  EXPECT_FALSE(splitter.Holding());
  ExpectMessages(FeedAndFlush(splitter, {"<qm><tc>bob"}), {{ServerTag::kUserKicked, "<qm><tc>bob", "bob"}});
}

TEST(ServerStreamSplitter, AMarkSplitFromItsBlockAtTheStreamEndArrivesAsAStrayRead) {
  const std::string block = Block(kText1);
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  ExpectMessages(FeedReads(splitter, {block, "<ch>"}),
                 {{ServerTag::kMessages, block, kText1}, {ServerTag::kStray, "<ch>", "<ch>"}});
}

// A body that comes in a later read than its head is still its body; the
// next known head ends it, also inside the same read.
TEST(ServerStreamSplitter, APlainBodyEndsAtTheNextKnownHeadInAnyRead) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  // Split inside the head: the head is waited for, then the body.
  ExpectMessages(FeedAndFlush(splitter, {"<q", "m><jy>", "bob"}), {{ServerTag::kUserMuted, "<qm><jy>bob", "bob"}});
  ExpectMessages(FeedAndFlush(splitter, {"<qm><gj>bob\x01"
                                         "40<qm><ok>"}),
                 {{ServerTag::kUserBackground,
                   "<qm><gj>bob\x01"
                   "40",
                   "bob\x01"
                   "40"},
                  {ServerTag::kAcknowledged, "<qm><ok>", ""}});
  ExpectMessages(FeedAndFlush(splitter, {"<er>", "<tc>kicked"}),
                 {{ServerTag::kServerError, "<er><tc>kicked", "kicked"}});
  ExpectMessages(FeedAndFlush(splitter, {"<dr>", "<g", "x>"}), {{ServerTag::kLoginRefused, "<dr><gx>", ""}});
  ExpectMessages(FeedAndFlush(splitter, {Block(kText1) + "<qm><xj>0\x01"
                                                         "77"}),
                 {{ServerTag::kMessages, Block(kText1), kText1},
                  {ServerTag::kMessageConfirmed,
                   "<qm><xj>0\x01"
                   "77",
                   "0\x01"
                   "77"}});
  EXPECT_EQ(splitter.buffered(), 0u);
}

// A line that goes quiet after the first bytes of a head: the message
// before it is handed on, and the head waits for the rest of itself.
TEST(ServerStreamSplitter, AFlushKeepsTheStartOfTheNextHead) {
  const std::string block = Block(kText1);
  const Expected plains[] = {
      {ServerTag::kAcknowledged, "<qm><ok>", ""},
      {ServerTag::kUserOnline, "<qm><sc>" + kOnline, kOnline},
      {ServerTag::kMessageConfirmed, "<qm><xj>" + kConfirmed, kConfirmed},
      {ServerTag::kUserMuted, "<qm><jy>bob", "bob"},
      {ServerTag::kServerError, "<er><xy>down", "down"},
  };
  for (const Expected& plain : plains) {
    for (std::size_t cut = 1; cut < kServerHeadSize; ++cut) {
      SCOPED_TRACE(plain.bytes + " then " + std::to_string(cut) + " bytes of a head");
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      std::vector<ServerMessage> out;
      splitter.Feed(plain.bytes + block.substr(0, cut), out);
      EXPECT_TRUE(out.empty());
      ASSERT_TRUE(splitter.Holding());
      splitter.Flush(out);
      ExpectMessages(out, {plain});
      EXPECT_FALSE(splitter.Holding());
      EXPECT_EQ(splitter.buffered(), cut);
      out.clear();
      splitter.Feed(block.substr(cut), out);
      ExpectMessages(out, {{ServerTag::kMessages, block, kText1}});
    }
  }
}

// A block whose read ends with the start of a possible mark is held like a
// plain message: a quiet line or a close hands it on unmarked.
TEST(ServerStreamSplitter, ABlockWaitingForItsMarkIsHeld) {
  const std::string block = Block(kText1);
  struct Case {
    std::string tail;  // after the block, in its read
    std::string next;  // the following read
    std::vector<Expected> after;
  };
  const Case cases[] = {
      {"<", "qm><ok>", {{ServerTag::kAcknowledged, "<qm><ok>", ""}}},
      {"<c", "h>", {{ServerTag::kStray, "<ch>", "<ch>"}}},
      {"<ch", "", {{ServerTag::kStray, "<ch", "<ch"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    AwaitedPayloads asked = AskedForAll();
    ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
    std::vector<ServerMessage> out;
    splitter.Feed(block + c.tail, out);
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(splitter.Holding());
    splitter.Flush(out);
    ExpectMessages(out, {{ServerTag::kMessages, block, kText1}});
    ExpectMessages(FeedAndFlush(splitter, {c.next}), c.after);
    EXPECT_EQ(splitter.buffered(), 0u);
  }
}

// Names and other fields may hold anything but 0x01: a head inside a field
// before the last one is part of that field, however the reads fall, unless
// a read begins with it (see AReadThatBeginsWithAHeadEndsAShortBody). A
// whole block ends a field (see AShortBodyCoalescedWithBlocksLosesNone).
TEST(ServerStreamSplitter, AHeadInsideAFieldIsPartOfIt) {
  const std::string block = Block(kText1);
  ASSERT_EQ(block.find('\x01'), std::string::npos);
  const std::string inside[] = {"<er><tc>x", "a<dr><ip>9", "a<dr><gx>b", "a<qm><ok>b", "x<qm><xi>" + Zlib("no block"),
                                "<q"};
  struct Layout {
    std::string tag;
    ServerTag kind;
    std::vector<std::string> fields;
  };
  const Layout layouts[] = {
      {"<sc>", ServerTag::kUserOnline, {"0", "eve", "50", "0", "40", "0"}},
      {"<gj>", ServerTag::kUserBackground, {"eve", "40"}},
      {"<gs>", ServerTag::kUserReturned, {"eve", "40"}},
      {"<xx>", ServerTag::kUserOffline, {"eve", "40"}},
      {"<xj>", ServerTag::kMessageConfirmed, {"0", "77"}},
      {"<ch>", ServerTag::kMessageRecalled, {"5", "77", "boss"}},
  };
  for (const Layout& layout : layouts) {
    for (std::size_t field = 0; field + 1 < layout.fields.size(); ++field) {
      for (const std::string& text : inside) {
        std::vector<std::string> fields = layout.fields;
        fields[field] += text;
        std::string body;
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (i > 0) body += '\x01';
          body += fields[i];
        }
        const std::string message = "<qm>" + layout.tag + body;
        SCOPED_TRACE(layout.tag + " field " + std::to_string(field) + " holding " + text);
        const Expected whole = {layout.kind, message, body};

        auto check = [&](const std::vector<std::string>& reads, bool flush_between, const std::string& how) {
          SCOPED_TRACE(how);
          AwaitedPayloads asked = AskedForAll();
          ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
          std::vector<ServerMessage> out;
          std::size_t fed = 0;
          std::size_t quiet_at = 0;  // where the line first went quiet inside the body
          for (const std::string& read : reads) {
            splitter.Feed(read, out);
            fed += read.size();
            if (flush_between && fed < message.size()) {
              splitter.Flush(out);
              if (quiet_at == 0 && fed >= kServerHeadSize) quiet_at = fed;
            }
          }
          splitter.Flush(out);
          EXPECT_EQ(splitter.buffered(), 0u);
          if (quiet_at == 0) {
            ExpectMessages(out, {whole});
            return;
          }
          // A quiet line inside the body hands the message on as it stands;
          // the rest of it comes as a stray read.
          ASSERT_FALSE(out.empty());
          EXPECT_EQ(out[0].tag, layout.kind);
          EXPECT_EQ(out[0].bytes, message.substr(0, quiet_at));
          std::string joined;
          for (const ServerMessage& m : out) joined += m.bytes;
          EXPECT_EQ(joined, message);
        };
        // Reads that begin with a head inside a field are the case given up.
        auto begins_head = [&](std::size_t at) {
          return at >= kServerHeadSize && MatchMessageHead(std::string_view(message).substr(at)) == HeadMatch::kYes;
        };
        for (const bool flush_between : {false, true}) {
          check({message}, flush_between, "whole");
          bool any_head = false;
          for (std::size_t at = 1; at < message.size(); ++at) any_head = any_head || begins_head(at);
          if (!any_head) {
            std::vector<std::string> bytes;
            for (const char byte : message) bytes.emplace_back(1, byte);
            check(bytes, flush_between, "byte by byte");
          }
          for (std::size_t cut = 1; cut < message.size(); ++cut) {
            if (begins_head(cut)) continue;
            check({message.substr(0, cut), message.substr(cut)}, flush_between, "cut at " + std::to_string(cut));
          }
        }
      }
    }
  }
}

// Where the last field is free text to the splitter, the bytes cannot tell
// a head inside it from a message coalesced after it: the head of a message
// that only changes the conversations or the users ends it there, and so
// does a whole block. A message that acts (a kick, a box, a login) is never
// taken from inside text: it stays part of the field. The fields before it
// stay whole.
TEST(ServerStreamSplitter, AHeadInAFreeTextLastFieldEndsTheMessage) {
  const std::string before_last[] = {
      "<qm><jy>",
      "<qm><tc>",
      "<qm><ch>5<qm><ok>\x01"
      "77\x01",
      "<qm><er>",
      "<dr><zz>",
      "<er><xy>",
      "<qm><xx>eve<qm><ok>\x01",
      "<qm><gj>eve<qm><ok>\x01",
      "<qm><gs>eve<qm><ok>\x01",
      "<qm><sc>0\x01"
      "eve<er><tc>\x01"
      "50\x01"
      "0\x01"
      "40\x01",
      "<qm><xj>0\x01",
      "<qm><zz>",
  };
  for (const std::string& head_and_fields : before_last) {
    const struct {
      std::string forged;
      bool ends;
    } kForged[] = {{"<qm><ok>", true},
                   {"<qm><jy>bob", true},
                   {Block(kText1), true},
                   {"<er><tc>x", false},
                   {"<qm><ff>", false},
                   {"<qm><xc>", false},
                   {"<dr><gx>", false},
                   {"<qm><jk>", false},
                   {"<qm><er>x", false},
                   {"<dr><ip>9", false},
                   {"<qm><yk>", false},
                   {"<qm><jb>", false},
                   {"<qm><dr>" + Zlib(kLogin), false}};
    for (const auto& [forged, ends] : kForged) {
      const std::string message = head_and_fields + "4";
      SCOPED_TRACE(message + " then " + forged.substr(0, 8));
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      const std::vector<ServerMessage> out = FeedAndFlush(splitter, {message + forged});
      if (!ends) {
        // Text, however it is cut: a program id that is no number shows a
        // short name ended at the head inside it.
        std::string joined;
        for (const ServerMessage& m : out) {
          EXPECT_TRUE(joined.empty() || !ServerTagActs(m.tag)) << m.bytes;
          joined += m.bytes;
        }
        EXPECT_EQ(joined, message + forged);
        EXPECT_EQ(out[0].tag, ServerTagOfHead(message));
        continue;
      }
      ASSERT_EQ(out.size(), 2u);
      EXPECT_EQ(out[0].bytes, message);
      EXPECT_EQ(out[1].bytes, forged);
      EXPECT_NE(out[1].tag, ServerTag::kStray);
    }
  }
}

// Short bodies, as the server sends them: each in a send of its own, so a
// pause, a close or the next read's head ends it. None costs what follows.
TEST(ServerStreamSplitter, AShortBodyIsHandedOnAsItStands) {
  const std::string shorts[] = {
      "<qm><xx>shorty",
      "<qm><gj>shorty",
      "<qm><gs>eve<qm><ok>",
      "<qm><xx>",
      "<qm><sc>0\x01"
      "ann\x01"
      "50\x01"
      "0",
      "<qm><sc>0\x01"
      "ann\x01"
      "50\x01"
      "0\x01"
      "40",
      "<qm><xj>0",
      "<qm><ch>0\x01"
      "91",
  };
  const std::string block = Block(kText1);
  const Expected ok = {ServerTag::kAcknowledged, "<qm><ok>", ""};
  const Expected marked = {ServerTag::kMessages, block + "<ch>", kText1, true};
  for (const std::string& bytes : shorts) {
    SCOPED_TRACE(bytes);
    const ServerMessage as_sent = ClassifyServerMessage(bytes);
    const Expected alone = {as_sent.tag, bytes, as_sent.payload};
    ASSERT_NE(alone.tag, ServerTag::kStray);
    {
      SCOPED_TRACE("then quiet");
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      std::vector<ServerMessage> out;
      splitter.Feed(bytes, out);
      EXPECT_TRUE(out.empty());
      EXPECT_TRUE(splitter.Holding());
      splitter.Flush(out);
      ExpectMessages(out, {alone});
      ExpectMessages(FeedAndFlush(splitter, {"<qm><ok>"}), {ok});
    }
    struct After {
      const char* what;
      std::vector<std::string> reads;
      std::vector<Expected> messages;
    };
    const After afters[] = {
        {"a block", {block + "<ch>"}, {marked}},
        {"an acknowledgement", {"<qm><ok>"}, {ok}},
        {"a head in two reads", {"<qm><o", "k>"}, {ok}},
        {"a head byte by byte", {"<", "q", "m", ">", "<", "o", "k", ">"}, {ok}},
        // A read may begin inside a name: what acts is not taken there.
        {"a refusal, as text", {"<dr>", "<zz>no"}, {{ServerTag::kStray, "<dr><zz>no", "<dr><zz>no"}}},
        {"its own kind, whole", {"<qm><sc>" + kOnline}, {{ServerTag::kUserOnline, "<qm><sc>" + kOnline, kOnline}}},
    };
    for (const After& after : afters) {
      SCOPED_TRACE(after.what);
      std::vector<std::string> reads = {bytes};
      reads.insert(reads.end(), after.reads.begin(), after.reads.end());
      std::vector<Expected> want = {alone};
      want.insert(want.end(), after.messages.begin(), after.messages.end());
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      ExpectMessages(FeedAndFlush(splitter, reads), want);
      EXPECT_EQ(splitter.buffered(), 0u);
    }
  }
}

// A short body coalesced in its read with a user line: the user line's
// fields fill the short body's, and its last field, which holds a number,
// then holds none, which shows that the body ended at the head inside it.
TEST(ServerStreamSplitter, AShortBodyBeforeAUserLineInItsReadEndsAtItsHead) {
  const std::string online = "<qm><sc>" + kOnline;
  const ShortBody shorts[] = {
      {"<qm><xx>shorty", ServerTag::kUserOffline},
      {"<qm><gs>eve", ServerTag::kUserReturned},
      {"<qm><sc>0\x01"
       "ann\x01"
       "50\x01"
       "0",
       ServerTag::kUserOnline},
      {"<qm><sc>0\x01"
       "ann",
       ServerTag::kUserOnline},
  };
  for (const auto& s : shorts) {
    for (const std::string& after : {std::string(), Block(kText1), std::string("<qm><ok>")}) {
      SCOPED_TRACE(s.body + " then " + after.substr(0, 8));
      ServerStreamSplitter splitter;
      std::vector<Expected> want = {{s.tag, s.body, s.body.substr(kServerHeadSize)},
                                    {ServerTag::kUserOnline, online, kOnline}};
      if (!after.empty()) want.push_back({ServerTagOfHead(after), after, after == "<qm><ok>" ? "" : kText1});
      ExpectMessages(FeedAndFlush(splitter, {s.body + online + after}), want);
    }
  }
}

// Thousands of messages after a short one, in one read: all arrive.
TEST(ServerStreamSplitter, AShortBodySwallowsNoLongReadAfterIt) {
  constexpr std::size_t kCount = 100000;
  std::string read;
  for (std::size_t i = 0; i < kCount; ++i) read += "<qm><ok>";
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  const std::vector<ServerMessage> out = FeedAndFlush(splitter, {"<qm><xx>shorty", read});
  ASSERT_EQ(out.size(), kCount + 1);
  EXPECT_EQ(out[0].bytes, "<qm><xx>shorty");
  EXPECT_EQ(out[1].bytes, "<qm><ok>");
  EXPECT_EQ(splitter.dropped(), 0u);
}

// The case given up: a segment that ends exactly before head-like text in a
// field before the last. The head ends the message there; a pause inside the
// field costs that message and hands the rest on as a stray read.
TEST(ServerStreamSplitter, AReadThatBeginsWithAHeadEndsAShortBody) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  ExpectMessages(FeedAndFlush(splitter, {"<qm><sc>0\x01"
                                         "eve",
                                         "<qm><ok>x\x01"
                                         "50"}),
                 {{ServerTag::kUserOnline,
                   "<qm><sc>0\x01"
                   "eve",
                   "0\x01"
                   "eve"},
                  {ServerTag::kAcknowledged,
                   "<qm><ok>x\x01"
                   "50",
                   "x\x01"
                   "50"}});
  // One byte later the same text is part of the name.
  ExpectMessages(FeedAndFlush(splitter, {"<qm><xx>eve<",
                                         "qm><ok>x\x01"
                                         "40"}),
                 {{ServerTag::kUserOffline,
                   "<qm><xx>eve<qm><ok>x\x01"
                   "40",
                   "eve<qm><ok>x\x01"
                   "40"}});
  std::vector<ServerMessage> out;
  splitter.Feed("<qm><xx>ev", out);
  splitter.Flush(out);
  splitter.Feed(
      "e\x01"
      "40<qm><ok>",
      out);
  splitter.Flush(out);
  ExpectMessages(out, {{ServerTag::kUserOffline, "<qm><xx>ev", "ev"},
                       {ServerTag::kStray,
                        "e\x01"
                        "40",
                        "e\x01"
                        "40"},
                       {ServerTag::kAcknowledged, "<qm><ok>", ""}});
}

TEST(ServerStreamSplitter, AStrayReadIsPassedOnAtOnce) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  ExpectMessages(FeedReads(splitter, {"<sj>answer"}), {{ServerTag::kStray, "<sj>answer", "<sj>answer"}});
  ExpectMessages(FeedReads(splitter, {"x"}), {{ServerTag::kStray, "x", "x"}});
  ExpectMessages(FeedReads(splitter, {"<"}), {});  // may still become a head
  EXPECT_EQ(splitter.buffered(), 1u);
  ExpectMessages(FeedReads(splitter, {"a>"}), {{ServerTag::kStray, "<a>", "<a>"}});
  // A known head ends a stray read too.
  ExpectMessages(FeedAndFlush(splitter, {"<sj>answer<qm><ok>"}),
                 {{ServerTag::kStray, "<sj>answer", "<sj>answer"}, {ServerTag::kAcknowledged, "<qm><ok>", ""}});
}

// Bytes that looked like the start of a head and were not, or "<qm>" with a
// tag that is none (or one not listed): a head beginning inside them is
// still a head.
TEST(ServerStreamSplitter, AHeadInsideBytesThatAreNoHeadStartsTheNextMessage) {
  const std::string block = Block(kText1);
  for (const std::string before : {"<", "<q", "<qm>x", "<qm><qm>", "<qm>ab<q", "<dr"}) {
    SCOPED_TRACE(before);
    std::vector<std::string> bytes;
    for (const char byte : before + block) bytes.emplace_back(1, byte);
    for (const std::vector<std::string>& reads : {std::vector<std::string>{before + block}, bytes}) {
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      const std::vector<ServerMessage> out = FeedAndFlush(splitter, reads);
      ASSERT_FALSE(out.empty());
      ExpectMessages({out.back()}, {{ServerTag::kMessages, block, kText1}});
      std::string strays;
      for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        EXPECT_TRUE(out[i].tag == ServerTag::kStray || out[i].tag == ServerTag::kUnknownTag);
        strays += out[i].bytes;
      }
      EXPECT_EQ(strays, before);
    }
  }
  // The start of a head kept by a quiet line turns out to be none.
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  std::vector<ServerMessage> out;
  splitter.Feed("<qm><jy>ab<qm><x", out);
  splitter.Flush(out);
  splitter.Feed("<qm><xi>", out);
  splitter.Feed(block.substr(8), out);
  ExpectMessages(out, {{ServerTag::kUserMuted, "<qm><jy>ab", "ab"},
                       {ServerTag::kStray, "<qm><x", "<qm><x"},
                       {ServerTag::kMessages, block, kText1}});
}

// The login's handler must run even for damaged data: the login window waits for it.
TEST(ServerStreamSplitter, ADamagedAcceptedLoginIsHandedOverWithNoData) {
  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
  const std::string bytes = "<qm><dr>\x78\x9c\xff\xff\xff\xff";
  ExpectMessages(FeedReads(splitter, {bytes}), {{ServerTag::kLoginAccepted, bytes, ""}});
  EXPECT_EQ(splitter.buffered(), 0u);
  ExpectMessages(FeedAndFlush(splitter, {"<qm><ok>"}), {{ServerTag::kAcknowledged, "<qm><ok>", ""}});
}

TEST(ServerStreamSplitter, AnIncompleteBodyWaitsWithinTheCap) {
  const std::string block = Block(kText2);
  ServerStreamSplitter splitter(block.size());
  ExpectMessages(FeedReads(splitter, {block.substr(0, block.size() - 1)}), {});
  EXPECT_EQ(splitter.buffered(), block.size() - 1);
  ExpectMessages(FeedReads(splitter, {block.substr(block.size() - 1)}), {{ServerTag::kMessages, block, kText2}});

  // A stream that never ends is dropped once it passes the cap.
  std::string endless = "<qm><xi>" + Zlib(std::string(100000, 'q'));
  endless.resize(endless.size() - 8);
  ServerStreamSplitter small(64);
  ExpectMessages(FeedReads(small, {endless}), {});
  EXPECT_EQ(small.dropped(), 1u);
  EXPECT_EQ(small.buffered(), 0u);

  AwaitedPayloads asked = AskedForAll();
  ServerStreamSplitter sized(100, &asked);
  ExpectMessages(FeedReads(sized, {"<qm><ym>101|"}), {{ServerTag::kStray, "<qm><ym>101|", "<qm><ym>101|"}});
  EXPECT_EQ(sized.dropped(), 1u);
  ExpectMessages(FeedReads(sized, {"<qm><ym>100|"}), {});
  EXPECT_EQ(sized.dropped(), 1u);
  EXPECT_EQ(sized.buffered(), 12u);
}

// Reads that hold several messages, as a window that lags gets them: a
// short body before blocks in the same read costs none of them, wherever
// the reads end.
TEST(ServerStreamSplitter, AShortBodyCoalescedWithBlocksLosesNone) {
  const std::string block = Block(kText1), marked = Block(kText2) + "<ch>";
  const Expected first = {ServerTag::kMessages, block, kText1};
  const Expected second = {ServerTag::kMessages, marked, kText2, true};
  const Expected ok = {ServerTag::kAcknowledged, "<qm><ok>", ""};
  const ShortBody shorts[] = {
      {"<qm><xx>shorty", ServerTag::kUserOffline},
      {"<qm><gj>", ServerTag::kUserBackground},
      {"<qm><sc>0\x01"
       "ann",
       ServerTag::kUserOnline},
      {"<qm><sc>0\x01x\x01"
       "50\x01"
       "0",
       ServerTag::kUserOnline},
      {"<qm><xj>0", ServerTag::kMessageConfirmed},
      {"<qm><ch>5\x01"
       "77",
       ServerTag::kMessageRecalled},
  };
  for (const auto& s : shorts) {
    const Expected alone = {s.tag, s.body, s.body.substr(kServerHeadSize)};
    const struct {
      const char* what;
      std::string after;
      std::vector<Expected> messages;
    } afters[] = {
        {"two blocks", block + marked, {first, second}},
        {"a block and an acknowledgement", block + "<qm><ok>", {first, ok}},
        {"one block", block, {first}},
        {"a marked block and an acknowledgement", marked + "<qm><ok>", {second, ok}},
        {"five blocks", block + block + block + block + block, {first, first, first, first, first}},
    };
    for (const auto& after : afters) {
      SCOPED_TRACE(s.body + " then " + after.what);
      std::vector<Expected> want = {alone};
      want.insert(want.end(), after.messages.begin(), after.messages.end());
      const std::string stream = s.body + after.after;
      for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        const std::size_t marked_at = stream.find(marked);
        if (marked_at != std::string::npos && cut == marked_at + marked.size() - 4)
          continue;  // a mark split from its block
        SCOPED_TRACE("cut at " + std::to_string(cut));
        AwaitedPayloads asked = AskedForAll();
        ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
        const std::vector<std::string> reads =
            cut == 0 ? std::vector<std::string>{stream}
                     : std::vector<std::string>{stream.substr(0, cut), stream.substr(cut)};
        ExpectMessages(FeedAndFlush(splitter, reads), want);
        EXPECT_EQ(splitter.buffered(), 0u);
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// A read that begins with a message head is a message of its own, a tag not
// listed included: it changes no held message before it.
TEST(ServerStreamSplitter, AReadThatBeginsWithAnUnknownTagEndsAHeldBody) {
  const struct {
    std::string held;
    Expected as_sent;
  } helds[] = {
      {"<qm><jy>bob", {ServerTag::kUserMuted, "<qm><jy>bob", "bob"}},
      {"<qm><tc>bob", {ServerTag::kUserKicked, "<qm><tc>bob", "bob"}},
      {"<qm><ch>5\x01"
       "77\x01"
       "boss",
       {ServerTag::kMessageRecalled,
        "<qm><ch>5\x01"
        "77\x01"
        "boss",
        "5\x01"
        "77\x01"
        "boss"}},
      {"<qm><xx>shorty", {ServerTag::kUserOffline, "<qm><xx>shorty", "shorty"}},
  };
  const struct {
    std::vector<std::string> reads;
    Expected unknown;
  } unknowns[] = {
      {{"<qm><zz>x"}, {ServerTag::kUnknownTag, "<qm><zz>x", "x"}},
      {{"<qm><q1>"}, {ServerTag::kUnknownTag, "<qm><q1>", ""}},
      {{"<qm><z", "z>x"}, {ServerTag::kUnknownTag, "<qm><zz>x", "x"}},
      {{"<", "q", "m><AB>y"}, {ServerTag::kUnknownTag, "<qm><AB>y", "y"}},
  };
  for (const auto& h : helds) {
    for (const auto& u : unknowns) {
      SCOPED_TRACE(h.held + " then " + u.unknown.bytes);
      std::vector<std::string> reads = {h.held};
      reads.insert(reads.end(), u.reads.begin(), u.reads.end());
      AwaitedPayloads asked = AskedForAll();
      ServerStreamSplitter splitter(kMaxServerMessageBytes, &asked);
      ExpectMessages(FeedAndFlush(splitter, reads), {h.as_sent, u.unknown});
    }
  }
}

}  // namespace
}  // namespace cb
