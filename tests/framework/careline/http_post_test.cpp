/*
 * Posts to a local HTTP server run by the fixture and compares both sides: what the server
 * received and what HttpPost returned. The answer is set before each post, since the call returns
 * only with the reply or with nothing. A failure shows only as an empty string, which is also what
 * an empty reply gives.
 */
#include "framework/careline/http_post.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/win/chat_stand_in_server.h"

namespace cb {
namespace {

using testing::ChatStandInServer;
using testing::HttpAnswer;

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 13 repeats every 256 bytes and i / 256 moves each such block on by one, so a lost or
  // swapped block shows.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 256) & 0xFF);
  return bytes;
}

class HttpPostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.listening()); }
  std::string Url(const char* path = "/<qm><cc>") const {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
  }
  ChatStandInServer server_;
};

TEST_F(HttpPostTest, PostsTheExactBinaryBodyWithTheAgentAndFormHeader) {
  // The explicit length 9 carries the literal past its zero byte, which would otherwise end it
  // after "x".
  const std::string body = std::string("x\0\x01\xff\x80zlib", 9) + Bytes(3000);
  server_.AnswerHttp({200, "fine"});
  EXPECT_EQ(HttpPost(Url(), body, "", "", ""), "fine");
  ASSERT_TRUE(server_.WaitForHttpRequests(1));
  const auto request = server_.HttpRequests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/<qm><cc>");
  EXPECT_EQ(request.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.Header("Referer"), "");
  EXPECT_EQ(request.body, body);
}

TEST_F(HttpPostTest, RepliesComeBackWholeWhateverTheStatus) {
  struct Case {
    int status;
    std::size_t size;
  };
  for (const Case c : {Case{200, 10000}, Case{200, 0}, Case{404, 300}, Case{500, 5000}}) {
    SCOPED_TRACE(c.status);
    const std::string body = Bytes(c.size);
    server_.AnswerHttp({c.status, body});
    EXPECT_EQ(HttpPost(Url(), "q", "", "", ""), body);
  }
}

TEST_F(HttpPostTest, ATornOrOversizedReplyGivesNothing) {
  server_.AnswerHttp({200, Bytes(10000), 6000});  // the server closes after 6000 of 10000 bytes
  EXPECT_EQ(HttpPost(Url(), "q", "", "", ""), "");
  server_.AnswerHttp({200, Bytes(10000)});
  // A reply above the cap is dropped whole, not cut to 8192 bytes; one of exactly the cap, as in
  // the next call, still passes.
  EXPECT_EQ(HttpPost(Url(), "q", "", "", "", 8192), "");
  EXPECT_EQ(HttpPost(Url(), "q", "", "", "", 10000).size(), 10000u);
}

TEST_F(HttpPostTest, NoServerGivesNothing) {
  // The port is noted while the server still runs, so that the post goes to an address it has just
  // left.
  const std::uint16_t port = server_.port();
  server_.Stop();
  EXPECT_EQ(HttpPost("http://127.0.0.1:" + std::to_string(port) + "/x", "q", "", "", ""), "");
  EXPECT_EQ(HttpPost("", "q", "", "", ""), "");
}

}  // namespace
}  // namespace cb
