// Test helpers of the stream splitter's tests: message bytes, what a message
// must come out as, the requests a client made, and feeding reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "chat/core/awaited_payloads.h"
#include "chat/core/server_stream.h"
#include "tests/chat/core/chat_wire_bytes.h"

namespace cb::stream_test {

using testing_wire::Zlib;

inline std::string Block(std::string_view text) { return "<qm><xi>" + Zlib(text); }
inline std::string Sized(std::string_view payload) {
  return "<qm><ym>" + std::to_string(payload.size()) + "|" + std::string(payload);
}

// What a message must come out as: its tag, its bytes and its payload.
struct Expected {
  ServerTag tag;
  std::string bytes;
  std::string payload;
  bool recalled = false;
};

// What a client asked for whose answers the tests send: pages, the file
// "img\a.png" and two downloads.
inline AwaitedPayloads AskedForAll() {
  AwaitedPayloads asked;
  asked.AwaitPage(1, 2);
  asked.AwaitPage(1, 3);
  asked.AwaitResource("&img\\a.png");
  asked.AwaitResource("#a");
  asked.AwaitResource("#b");
  return asked;
}

inline std::vector<ServerMessage> FeedReads(ServerStreamSplitter& splitter, const std::vector<std::string>& reads) {
  std::vector<ServerMessage> out;
  for (const std::string& read : reads) splitter.Feed(read, out);
  return out;
}

// The reads, then the line goes quiet: a held plain message is handed on.
inline std::vector<ServerMessage> FeedAndFlush(ServerStreamSplitter& splitter, const std::vector<std::string>& reads) {
  std::vector<ServerMessage> out = FeedReads(splitter, reads);
  splitter.Flush(out);
  EXPECT_FALSE(splitter.Holding());
  return out;
}

inline void ExpectMessages(const std::vector<ServerMessage>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].tag, want[i].tag);
    EXPECT_EQ(got[i].bytes, want[i].bytes);
    EXPECT_EQ(got[i].payload, want[i].payload);
    EXPECT_EQ(got[i].recalled_mark, want[i].recalled);
  }
}

inline const std::string kText1 =
    "0\x01"
    "46368.5\x01"
    "bob\x01"
    "0\x01"
    "10\x01"
    "77\x01"
    "hello\x01"
    "0\x01"
    "40";
inline const std::string kText2 =
    "3\x01"
    "46368.6\x01"
    "amy\x01"
    "2\x01"
    "99\x01"
    "78\x01" +
    std::string(3000, 'z') +
    "\x01"
    "1\x01"
    "40";
inline const std::string kLogin =
    "me\x01"
    "5\x01"
    "users and groups";
inline const std::string kPage =
    "1\x01"
    "2\x01<p>page</p>";

inline const std::string kConfirmed =
    "0\x01"
    "77";
inline const std::string kOnline =
    "amy\x01"
    "120\x01"
    "0\x01"
    "40\x01"
    "0\x01"
    "0";
inline const std::string kRecall =
    "5\x01"
    "77\x01"
    "boss";

// A plain body short of its separators, and its tag.
struct ShortBody {
  std::string body;
  ServerTag tag;
};

}  // namespace cb::stream_test
