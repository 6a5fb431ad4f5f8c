/*
 * Drives RunBackgroundPoll against a fake host on the test's own thread, so schedules of several
 * simulated minutes run without real waiting. A test scripts the host's fields, lets the loop run
 * until stop_at or until it ends by itself, then reads what the host recorded: probes and posts
 * with their second, the store's contents, announced totals, sounds and updates. A server must be
 * known before anything is posted, so most tests about replies start from PollingHost and skip the
 * search. The shared message count is tested separately, with a second real thread.
 */
#include "chat/core/background_poll_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chat/core/chat_frames.h"
#include "common/core/compressed_text.h"
#include "tests/chat/core/store_fixtures.h"

namespace cb {
namespace {

// A host on a simulated clock: each Sleep is one second of it. Records what
// the thread does, with the second it happened at.
struct FakeHost : PollHost {
  // Script.
  bool folder_ok = true;
  std::string server;                  // CurrentServer
  std::vector<std::string> answering;  // addresses that answer the probe
  PollAccount account;
  PollAccount saved;  // what "setup.ini" holds
  bool disabled = false;
  bool window = false;
  int window_until = -1;  // the chat window exists until this second
  bool update_pending = false;
  std::string reply;  // every POST's answer
  bool update_writes = true;
  int stop_at = 2000;  // seconds of simulated time
  std::vector<bool> store_takes;  // per append, whether the store takes it (true once they run out)

  // Record.
  int now = 0;
  struct Probe {
    int at;
    std::string server;
    std::string data;
  };
  std::vector<Probe> probes;
  struct Post {
    int at;
    std::string url;
    std::string body;
  };
  std::vector<Post> posts;
  std::string store;
  std::string kept;  // what the store did not take, kept for later
  std::uint32_t count = 0;
  // The total after each addition, not the number of messages added.
  std::vector<std::uint32_t> notified;
  int sounds = 0;
  std::vector<std::string> updates;
  int resources = 0;

  bool InitDataFolder() override { return folder_ok; }
  void InitServiceResources() override { ++resources; }
  std::string CurrentServer() override { return server; }
  void SetCurrentServer(std::string s) override { server = std::move(s); }
  std::string ServerAddress(int slot) override { return "slot" + std::to_string(slot); }
  std::uint16_t ServerPort() override { return 1818; }
  std::string Request(const std::string& s, std::uint16_t, const std::string& data) override {
    probes.push_back({now, s, data});
    for (const auto& a : answering) {
      if (a == s) return "<sj>ok";
    }
    return "";
  }
  bool Sleep(std::uint32_t ms) override {
    EXPECT_EQ(ms, 1000u);
    // The clock moves before the check: with stop_at 11 the tenth sleep returns true and the loop
    // can still poll at second 10, while the eleventh returns false and stops it.
    return ++now < stop_at;
  }
  PollAccount Account() override { return account; }
  void TakeSavedAccount() override {
    account.user = saved.user;
    account.password_hash = saved.password_hash;
  }
  std::string LocalIP() override { return "10.1.2.3"; }
  void TakeGuestName(std::string name) override {
    account.user = std::move(name);
    account.guest = true;
  }
  bool BackgroundDisabled() override { return disabled; }
  bool ChatWindowExists() override { return window || now < window_until; }
  bool UpdatePending() override { return update_pending; }
  // Tied to the simulated clock, so a request sent at second 21 carries the time 1700000021.
  std::int32_t UnixNow() override { return 1700000000 + now; }
  std::string Version() override { return "1.5.10"; }
  std::string Post(const std::string& url, const std::string& body) override {
    posts.push_back({now, url, body});
    return reply;
  }
  bool AppendToStore(std::string_view blocks) override {
    const bool takes = store_takes.empty() || store_takes.front();
    if (!store_takes.empty()) store_takes.erase(store_takes.begin());
    if (takes) store.append(blocks);
    return takes;
  }
  void KeepForLater(std::string_view blocks) override { kept.append(blocks); }
  std::string StoreKept() override {
    // With nothing kept the append is not tried, so a poll that brings messages uses up one entry
    // of store_takes, and two when there are leftovers to store first.
    if (kept.empty() || !AppendToStore(kept)) return {};
    return std::exchange(kept, {});
  }
  std::uint32_t AddNewMessages(std::uint32_t n) override {
    // Goes through the real AddNewMessageCount, so its upper limit applies here too; a local
    // atomic is enough because the loop runs on one thread.
    std::atomic<std::uint32_t> total{count};
    return count = AddNewMessageCount(total, n);
  }
  void NotifyHost(std::uint32_t total) override { notified.push_back(total); }
  void PlayMessageSound() override { ++sounds; }
  bool WriteUpdate(const std::string& image) override {
    updates.push_back(image);
    return update_writes;
  }

  std::vector<int> ProbeTimes(const std::string& slot) const {
    std::vector<int> at;
    for (const auto& p : probes) {
      if (p.server == slot) at.push_back(p.at);
    }
    return at;
  }
  std::vector<int> PostTimes() const {
    std::vector<int> at;
    for (const auto& p : posts) at.push_back(p.at);
    return at;
  }
  // The plain fields of POST `i`.
  std::string PostText(std::size_t i) const { return UncompressText(posts.at(i).body); }
};

// A host whose server is known and whose account is set: it polls at
// seconds 10, 191, 372... with `reply` as every answer.
FakeHost PollingHost(std::string reply, int stop_at) {
  FakeHost host;
  host.server = "s";
  host.account.user = "alice";
  host.reply = std::move(reply);
  host.stop_at = stop_at;
  return host;
}

// No slot answers, so the server stays unknown for the whole run. The rounds fall at 10, 188, 366
// and 544; the next would be at 722, past the stop at 600.
TEST(BackgroundPoll, ProbesSlotOneThenTwoAfterTenSecondsThenEvery178) {
  FakeHost host;
  host.stop_at = 600;
  EXPECT_EQ(RunBackgroundPoll(host), PollEnd::kStopped);
  // All four rounds of searching share one initialisation.
  EXPECT_EQ(host.resources, 1);
  EXPECT_EQ(host.ProbeTimes("slot1"), (std::vector<int>{10, 188, 366, 544}));
  EXPECT_EQ(host.ProbeTimes("slot2"), (std::vector<int>{10, 188, 366, 544}));
  ASSERT_FALSE(host.probes.empty());
  EXPECT_EQ(host.probes[0].server, "slot1");  // slot 1 first
  EXPECT_EQ(host.probes[0].data, BuildProbeFrame());
  EXPECT_EQ(host.server, "");
  EXPECT_TRUE(host.posts.empty());
}

TEST(BackgroundPoll, TheFirstSlotThatAnswersIsKeptAndPolledTenSecondsLaterThenEvery181) {
  FakeHost host;
  host.answering = {"slot2"};
  host.account = {"alice", "0123456789abcdef0123456789abcdef", 40};
  host.stop_at = 600;
  RunBackgroundPoll(host);
  EXPECT_EQ(host.probes.size(), 2u);
  EXPECT_EQ(host.server, "slot2");
  // Found at second 10; the search sleeps once more, then ten seconds pass.
  EXPECT_EQ(host.PostTimes(), (std::vector<int>{21, 202, 383, 564}));
  EXPECT_EQ(host.posts[0].url, "http://slot2:1818/<qm><cc>");
  EXPECT_EQ(host.PostText(0), PollRequestText(host.account, 1700000021, "1.5.10"));
}

TEST(BackgroundPoll, AKnownServerIsNotSearchedAgain) {
  FakeHost host;
  host.server = "known";
  host.account.user = "alice";
  host.stop_at = 20;
  RunBackgroundPoll(host);
  EXPECT_TRUE(host.probes.empty());
  EXPECT_EQ(host.resources, 0);
  EXPECT_EQ(host.PostTimes(), (std::vector<int>{10}));
}

TEST(BackgroundPoll, NoPollWhileDisabledOrWhileTheChatWindowExistsButTheProbeStillRuns) {
  for (const bool disabled : {true, false}) {
    SCOPED_TRACE(disabled ? "BackgroundDisable" : "chat window open");
    FakeHost host;
    host.answering = {"slot1"};
    host.disabled = disabled;
    host.window = !disabled;
    host.stop_at = 1000;
    RunBackgroundPoll(host);
    // One probe is enough to find the server, so the empty post list shows that the polls were
    // held back, not that there was no server to ask.
    EXPECT_EQ(host.probes.size(), 1u);
    EXPECT_TRUE(host.posts.empty());
  }
}

// The bound allows for a loop that notices the closing only at its next poll time. The latest
// bound is 200 + 181 = 381, well before the stop at 600, so a missing post means that polling did
// not resume.
TEST(BackgroundPoll, AfterTheChatWindowClosesTheNextPollFollowsWithin181Seconds) {
  for (const int closed_at : {15, 21, 100, 200}) {
    SCOPED_TRACE(closed_at);
    FakeHost host = PollingHost("", 600);
    host.window_until = closed_at;
    RunBackgroundPoll(host);
    ASSERT_FALSE(host.posts.empty());
    EXPECT_GE(host.posts[0].at, closed_at);
    EXPECT_LE(host.posts[0].at, closed_at + 181);
  }
}

TEST(BackgroundPoll, AGuestIsPolledUnderTheGuestNameWithAnEmptyHash) {
  FakeHost host;
  host.server = "s";
  host.stop_at = 11;
  RunBackgroundPoll(host);
  ASSERT_EQ(host.posts.size(), 1u);
  // Neither the account nor the saved one has a name, so the name comes from LocalIP. The account
  // holds it as UTF-8, while the request below carries it in code page 936.
  EXPECT_EQ(host.account, (PollAccount{GuestUserName("10.1.2.3"), "", 0, true}));
  // "[游客登录]" in code page 936.
  EXPECT_TRUE(host.PostText(0).starts_with("[\xD3\xCE\xBF\xCD\xB5\xC7\xC2\xBC]10.1.2.3,," +
                                           std::to_string(1700000010) + ",,"));
}

TEST(BackgroundPoll, ASavedAccountIsTakenBeforeTheGuestName) {
  FakeHost host;
  host.server = "s";
  host.saved = {"saved", "ffffffffffffffffffffffffffffffff", 0};
  host.stop_at = 11;
  RunBackgroundPoll(host);
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_TRUE(host.PostText(0).starts_with("saved,ffffffffffffffffffffffffffffffff,"));
}

// The total starts at 5, so two polls of two blocks announce 7 and then 9, with one sound per poll
// rather than per message. The head in front of the blocks stays out of the store.
TEST(BackgroundPoll, TwoBlocksAreStoredCountedAsTwoAndAnnounced) {
  const std::string blocks = test::Block(0, 1) + test::Block(0, 2);
  FakeHost host = PollingHost("<qm><cc>" + blocks, 200);
  host.count = 5;
  RunBackgroundPoll(host);
  ASSERT_EQ(host.posts.size(), 2u);
  EXPECT_EQ(host.store, blocks + blocks);
  EXPECT_EQ(host.notified, (std::vector<std::uint32_t>{7, 9}));
  EXPECT_EQ(host.sounds, 2);
}

// Another process holds the store through a poll: its messages are kept,
// neither counted nor sounded, and are counted (once) by the poll that
// stores them, with that poll's own.
TEST(BackgroundPoll, MessagesTheStoreDidNotTakeAreKeptAndCountedWhenStored) {
  const std::string blocks = test::Block(0, 1) + test::Block(0, 2);
  FakeHost host = PollingHost("<qm><cc>" + blocks, 400);
  // First poll: refused. Second poll: the kept blocks are refused again,
  // its own reply too. Third: both kept replies, then its own.
  host.store_takes = {false, false, false};
  RunBackgroundPoll(host);
  ASSERT_EQ(host.posts.size(), 3u);
  EXPECT_EQ(host.store, blocks + blocks + blocks);
  EXPECT_EQ(host.kept, "");
  // The third poll counts the four kept blocks and two of its own, which makes 6 in one
  // announcement with one sound.
  EXPECT_EQ(host.notified, (std::vector<std::uint32_t>{6}));
  EXPECT_EQ(host.sounds, 1);
}

TEST(BackgroundPoll, RepliesWithoutMessagesChangeNothing) {
  for (const std::string reply : {"", "<qm><cc>", "<qm><cc>no blocks here", "<qm><ok>", "HTTP error"}) {
    SCOPED_TRACE(reply);
    FakeHost host = PollingHost(reply, 200);
    EXPECT_EQ(RunBackgroundPoll(host), PollEnd::kStopped);
    EXPECT_EQ(host.posts.size(), 2u);
    EXPECT_EQ(host.store, "");
    EXPECT_TRUE(host.notified.empty());
    EXPECT_EQ(host.sounds, 0);
  }
}

// A hostile reply of markers and junk adds nothing to the count or the
// store; around a block, only the block is stored and counted.
TEST(BackgroundPoll, JunkInAReplyIsNeitherCountedNorStored) {
  // The markers add 1,000,000 bytes without one whole block, so a loop that took each marker for a
  // message would announce at least 250,000 of them.
  std::string markers;
  for (int i = 0; i < 250000; ++i) markers += "<qm>";
  FakeHost junk = PollingHost("<qm><cc><qm><cc>" + markers, 11);
  RunBackgroundPoll(junk);
  ASSERT_EQ(junk.posts.size(), 1u);
  EXPECT_EQ(junk.store, "");
  EXPECT_TRUE(junk.notified.empty());
  EXPECT_EQ(junk.sounds, 0);

  const std::string block = test::Block(0, 1);
  FakeHost mixed = PollingHost("<qm><cc><qm><cc>" + markers + block + "junk<qm><xi>junk", 11);
  RunBackgroundPoll(mixed);
  EXPECT_EQ(mixed.store, block);
  EXPECT_EQ(mixed.notified, std::vector<std::uint32_t>{1});
}

// Two threads add at the same time: 3 + 10000 x 1 + 10000 x 2 = 30003. A separate read and write
// would lose additions whenever the threads interleave, and leave the total lower.
TEST(AddNewMessageCount, AddsAtOnceAndStopsAtTheLargestSignedCount) {
  std::atomic<std::uint32_t> total{0};
  EXPECT_EQ(AddNewMessageCount(total, 3), 3u);
  std::thread other([&] {
    for (int i = 0; i < 10000; ++i) AddNewMessageCount(total, 1);
  });
  for (int i = 0; i < 10000; ++i) AddNewMessageCount(total, 2);
  other.join();
  EXPECT_EQ(total.load(), 30003u);

  total = kMaxNewMessageCount - 1;
  EXPECT_EQ(AddNewMessageCount(total, 5), kMaxNewMessageCount);
  // In 32 bits, adding 0xFFFFFFFF wraps round to one less than the old value, so a limit checked
  // only on the wrapped sum would let the count drop by one instead of holding.
  EXPECT_EQ(AddNewMessageCount(total, 0xFFFFFFFFu), kMaxNewMessageCount);
  EXPECT_EQ(AddNewMessageCount(total, 0), kMaxNewMessageCount);
}

TEST(BackgroundPoll, AnUpdateIsWrittenAndEndsTheThread) {
  const std::string image = "MZ" + std::string(3000, 'p');
  FakeHost host = PollingHost("<qm><up>" + CompressText(image), 2000);
  EXPECT_EQ(RunBackgroundPoll(host), PollEnd::kUpdateWritten);
  EXPECT_EQ(host.updates, std::vector<std::string>{image});
  EXPECT_EQ(host.posts.size(), 1u);
}

// Four bad tails are tried: nothing at all, bytes that are no zlib stream, a stream cut in half,
// and a whole stream whose content does not begin with MZ.
TEST(BackgroundPoll, AnUpdateThatIsNoWholeImageIsNotWrittenAndPollingGoesOn) {
  std::string image = "MZ";
  // The bytes repeat only every 251 positions, so the packed stream stays long enough for half of
  // it to be a real cut rather than a bare header.
  for (int i = 0; i < 3000; ++i) image += static_cast<char>(i * 7919 % 251);
  const std::string packed = CompressText(image);
  for (const std::string& rest :
       {std::string(), std::string("not zlib"), packed.substr(0, packed.size() / 2), CompressText("ELF")}) {
    FakeHost host = PollingHost("<qm><up>" + rest, 200);
    EXPECT_EQ(RunBackgroundPoll(host), PollEnd::kStopped);
    EXPECT_TRUE(host.updates.empty());
    EXPECT_EQ(host.posts.size(), 2u);
  }
}

// The pending update is acted on when a poll is due, not during the search: the probe at 10, one
// more sleep, then ten seconds give second 21. stop_at is left at 2000, so the loop ended by
// itself.
TEST(BackgroundPoll, APendingUpdateEndsTheThreadAtItsFirstPollTimeWithoutARequest) {
  FakeHost host;
  host.answering = {"slot1"};
  host.update_pending = true;
  EXPECT_EQ(RunBackgroundPoll(host), PollEnd::kUpdatePending);
  EXPECT_TRUE(host.posts.empty());
  EXPECT_EQ(host.now, 21);
}

// The folder check comes before the first sleep, as the clock still at 0 shows.
TEST(BackgroundPoll, NoDataFolderEndsTheThreadAtOnce) {
  FakeHost host;
  host.folder_ok = false;
  EXPECT_EQ(RunBackgroundPoll(host), PollEnd::kNoDataFolder);
  EXPECT_TRUE(host.probes.empty());
  EXPECT_EQ(host.now, 0);
}

}  // namespace
}  // namespace cb
