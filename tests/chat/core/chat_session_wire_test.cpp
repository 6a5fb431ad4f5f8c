// Bytes users choose, relayed faithfully by the server, reaching the chat
// session through the stream splitter: names and program ids that hold
// message heads act as nothing, and cost no message after them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/core/chat_session.h"
#include "common/core/code_page.h"
#include "common/core/compressed_text.h"
#include "tests/chat/core/chat_rig.h"
#include "tests/chat/core/session_seed.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

constexpr double kNow = 46368.5;  // 2026-12-12 12:00

class ChatSessionWireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<test::ChatRig>();
    rig_->host.now = kNow;
    UserRecord own;
    own.Name = L"me";
    UserRecord eve;
    eve.Name = L"eve";
    ChatSessionSeed::Users(rig_->session) = {own, eve};
    ChatSessionSeed::Conversations(rig_->session).assign(1, Conversation{});
    ChatSessionSeed::Conversations(rig_->session)[0].Name = "group0";
    rig_->host.conversation = 0;
  }

  // `count` blocks of conversation 0 from the next id on.
  std::vector<std::string> Blocks(int count) {
    std::vector<std::string> blocks;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t id = ++id_;
      blocks.push_back(test::Block(0, id, "block " + std::to_string(id), "bob"));
    }
    return blocks;
  }

  // Nothing acted: no box, no close, no login handled, reconnecting allowed,
  // no update fetched, and the store holds each of `stored` once, in order
  // (a recall goes between them).
  void ExpectNothingActed(const std::vector<std::string>& stored) {
    const test::RecordingChatHost& host = rig_->host;
    EXPECT_TRUE(host.boxes.empty()) << (host.boxes.empty() ? "" : WideToUtf8(host.boxes[0].text));
    EXPECT_EQ(host.window_closes, 0);
    EXPECT_EQ(host.login_closes, 0);
    EXPECT_TRUE(host.login_errors.empty());
    EXPECT_FALSE(host.no_reconnect);
    EXPECT_FALSE(host.disconnect_explained);
    EXPECT_EQ(host.component_updates, 0);
    std::size_t at = 0;
    for (const std::string& block : stored) {
      at = rig_->store.find(block, at);
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(rig_->store.find(block, at + 1), std::string::npos);
    }
  }

  std::unique_ptr<test::ChatRig> rig_;
  std::uint32_t id_ = 100;
};

// A name that holds a head in each of the notices that carry one, and a
// program id that ends in one.
std::vector<std::string> NoticesHolding(const std::string& head) {
  return {
      "<qm><jy>eve" + head,
      "<qm><tc>eve" + head,
      "<qm><ch>5\x01"
      "77\x01"
      "eve" +
          head,
      "<qm><sc>0\x01"
      "eve" +
          head +
          "\x01"
          "50\x01"
          "0\x01"
          "40\x01"
          "0",
      "<qm><xx>eve" + head + "\x01" + "40",
      "<qm><gj>eve\x01"
      "40" +
          head,
  };
}

// A name or program id that ends in a block's or a login's head: alone, then
// five blocks in reads of their own with pauses, every block arrives; merged
// with twenty blocks in one read, every block arrives. Nothing reaches the
// login handler.
TEST_F(ChatSessionWireTest, ANameEndingInACompressedHeadCostsNoLaterBlock) {
  for (const std::string head : {"<qm><xi>", "<qm><dr>"}) {
    for (const std::string& notice : NoticesHolding(head)) {
      SCOPED_TRACE(notice);
      SetUp();
      std::vector<std::string> stored;
      rig_->Receive(notice);
      for (const std::string& block : Blocks(5)) {
        rig_->Receive(block);
        stored.push_back(block);
      }
      std::string merged = notice + "x";
      for (const std::string& block : Blocks(20)) {
        merged += block;
        stored.push_back(block);
      }
      rig_->Receive(merged);
      EXPECT_EQ(ChatSessionSeed::Conversations(rig_->session)[0].MessageCount, 25);
      ExpectNothingActed(stored);
    }
  }
}

// A name holding what would end the session, show a box or refuse the login
// acts as nothing in a mute, a kick, a recall or a user-list notice, alone or
// merged with blocks in its read; the blocks all arrive.
TEST_F(ChatSessionWireTest, ANameHoldingAMessageThatActsIsOnlyAName) {
  for (const std::string head : {"<er><tc>", "<qm><ff>", "<qm><xc>", "<dr><gx>", "<qm><er>", "<dr><ip>9"}) {
    for (const std::string& notice : NoticesHolding(head + "x")) {
      for (const bool merged : {false, true}) {
        SCOPED_TRACE(notice + (merged ? ", merged with blocks" : ", alone"));
        SetUp();
        std::vector<std::string> stored;
        std::string read = notice;
        for (const std::string& block : Blocks(3)) {
          read += block;
          stored.push_back(block);
        }
        if (merged) {
          rig_->Receive(read);
        } else {
          rig_->Receive(notice);
          rig_->Receive(read.substr(notice.size()));
        }
        EXPECT_EQ(ChatSessionSeed::Conversations(rig_->session)[0].MessageCount, 3);
        ExpectNothingActed(stored);
      }
    }
  }
}

// The server's own messages that act still do where a message begins for
// certain: in a read of their own, or right after a whole block.
TEST_F(ChatSessionWireTest, AKickInAReadOfItsOwnOrAfterABlockStillActs) {
  rig_->Receive("<er><tc>");
  EXPECT_EQ(rig_->host.window_closes, 1);
  SetUp();
  rig_->Receive(Blocks(1)[0] + "<qm><ff>");
  EXPECT_EQ(rig_->host.boxes.size(), 1u);
  EXPECT_EQ(ChatSessionSeed::Conversations(rig_->session)[0].MessageCount, 1);
}

// A tab page answer is taken while its request is awaited, and only once.
TEST_F(ChatSessionWireTest, AnInformationPageIsTakenOnlyWhileAsked) {
  const std::string page = "<qm><ym>";
  rig_->host.tab = 2;
  rig_->session.ShowTabPage(rig_->host, 2);
  EXPECT_FALSE(rig_->session.Awaited.empty());
  const std::string answer = CompressText(
      "0\x01"
      "2\x01<p>faq</p>");
  const std::string message = page + std::to_string(answer.size()) + "|" + answer;
  rig_->Receive(message);
  EXPECT_EQ(ChatSessionSeed::Conversations(rig_->session)[0].CachedPages[2], "<p>faq</p>");
  EXPECT_TRUE(rig_->session.Awaited.empty());
  // The same answer again, nobody asking: dropped whole.
  ChatSessionSeed::Conversations(rig_->session)[0].CachedPages[2].clear();
  rig_->Receive(message);
  EXPECT_EQ(ChatSessionSeed::Conversations(rig_->session)[0].CachedPages[2], "");
}

}  // namespace
}  // namespace cb
