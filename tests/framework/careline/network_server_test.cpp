/*
 * Exercises the listening side of the network control over real loopback connections. Each test
 * starts the server on a port chosen by the system, connects TestClient sockets to it, and
 * compares what the clients read with the events recorded in Seen(). The server works on a thread
 * of its own, so results are awaited with test::WaitFor before they are checked. Two tests replace
 * the event handling with ScriptCallback, which runs on the server thread and shares the global
 * `script` with the test; they must set its fields before a client connects.
 */
#include <winsock2.h>

#include "framework/careline/network_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/framework/careline/net_event_owner.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

using testing::CountCode;
using testing::Pattern;
using testing::Seen;
using testing::SeenEvent;

// A test client on 127.0.0.1. Reads never block: the server thread may be
// waiting for this thread to handle one of its events.
class TestClient {
 public:
  // Connects while the socket still blocks and makes it non-blocking only afterwards: a
  // non-blocking connect would report WSAEWOULDBLOCK and leave connected_ false. The system
  // completes the connection from the listen queue, so connected() does not mean that the server
  // has accepted it; tests wait for that separately.
  explicit TestClient(std::uint16_t port) {
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = inet_addr("127.0.0.1");
    where.sin_port = htons(port);
    connected_ = connect(s_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    u_long non_blocking = 1;
    ioctlsocket(s_, FIONBIO, &non_blocking);
  }
  ~TestClient() { Close(); }
  bool connected() const { return connected_; }
  const std::string& received() const { return received_; }
  bool closed() const { return closed_; }

  void Send(const std::string& bytes) { send(s_, bytes.data(), static_cast<int>(bytes.size()), 0); }
  // Resetting the handle makes a second call do nothing, so a test may close early and the
  // destructor still runs correctly.
  void Close() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = INVALID_SOCKET;
  }
  // Takes what has arrived; true once the server has closed the connection.
  bool Poll() {
    char buffer[8192];
    // Drains the socket, since one recv gives at most 8192 bytes: 30000 bytes need at least four
    // reads.
    while (!closed_) {
      const int n = recv(s_, buffer, sizeof buffer, 0);
      if (n > 0) {
        received_.append(buffer, static_cast<std::size_t>(n));
      } else if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        break;
      } else {
        // Reached when recv gives 0, the orderly close, and on errors other than "nothing there
        // yet", such as a reset. Data read before that stays in received_.
        closed_ = true;
      }
    }
    return closed_;
  }
  bool WaitClosed() {
    return test::WaitFor([&] { return Poll(); });
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
  bool connected_ = false;
  bool closed_ = false;
  std::string received_;
};

class NetworkServerTest : public testing::RecordedNetworkTest {
 protected:
  void SetUp() override {
    RecordedNetworkTest::SetUp();
    net_.SetServerPort(0);  // any free port
    net_.SetSendChunkSize(4096);
    net_.SetMaxConnectionsPerAddress(32);
  }
  // Stops the server while the base fixture is still set up. A test that has already stopped it
  // does no harm, because a second StopListening just gives 0.
  void TearDown() override {
    net_.StopListening();
    RecordedNetworkTest::TearDown();
  }
  // Gives the real port, which must be read back from the socket because port 0 was asked for.
  // EXPECT is used since an ASSERT cannot return from a function with a value.
  std::uint16_t StartServer() {
    const UINT_PTR s = net_.Listen();
    EXPECT_NE(s, 0u);
    return testing::BoundPort(s);
  }
  // The server's socket for the client accepted as the `n`th (from 1).
  UINT_PTR AcceptedSocket(int n) {
    // Counts the accept events in the order they were recorded; 0 means fewer than `n` were seen.
    int seen = 0;
    for (const SeenEvent& e : Seen()) {
      if (e.code == static_cast<UINT>(NetEventCode::ServerAccepted) && ++seen == n) return e.socket;
    }
    return 0;
  }
  bool WaitAccepted(int count) {
    return test::WaitFor([&] { return CountCode(NetEventCode::ServerAccepted) >= count; });
  }
  // Searches from the newest event back. The pointer leads into the recorded list, so use it
  // before more events arrive or the list is cleared; it is null when no such event was seen,
  // which is why callers wait for the count first.
  const SeenEvent* LastOf(NetEventCode code) {
    for (auto e = Seen().rbegin(); e != Seen().rend(); ++e) {
      if (e->code == static_cast<UINT>(code)) return &*e;
    }
    return nullptr;
  }
};

TEST_F(NetworkServerTest, BeforeListenNothingRunsThenClientsAreCountedFoundAndServed) {
  EXPECT_EQ(net_.GetClientCount(), 0);
  EXPECT_EQ(net_.FindClient(1234), 0);
  EXPECT_FALSE(net_.SendToClient(1234, "x"));
  EXPECT_FALSE(net_.CloseClient(1234));

  const std::uint16_t port = StartServer();
  // Listening again while the server runs gives the same socket and starts nothing new.
  EXPECT_EQ(net_.Listen(), net_.GetServerSocket());
  EXPECT_EQ(net_.GetClientCount(), 0);
  TestClient first(port);
  ASSERT_TRUE(first.connected());
  ASSERT_TRUE(WaitAccepted(1));
  // Connects only after the first accept, so that events 1 and 2 surely belong to `first` and
  // `second`.
  TestClient second(port);
  ASSERT_TRUE(WaitAccepted(2));
  EXPECT_EQ(net_.GetClientCount(), 2);
  const UINT_PTR a = AcceptedSocket(1);
  const UINT_PTR b = AcceptedSocket(2);
  EXPECT_EQ(net_.FindClient(a), 1);
  EXPECT_EQ(net_.FindClient(b), 2);
  EXPECT_EQ(net_.FindClient(net_.GetServerSocket()), 0);  // the listener is no client
  EXPECT_EQ(net_.FindClient(a + b + 4), 0);
  const SeenEvent& accepted = Seen()[0];
  EXPECT_EQ(accepted.peer_address, "127.0.0.1");
  EXPECT_EQ(accepted.id_from, 121u);

  first.Send("hello");
  ASSERT_TRUE(test::WaitFor([&] { return CountCode(NetEventCode::ServerReceived) == 1; }));
  EXPECT_EQ(LastOf(NetEventCode::ServerReceived)->data, "hello");
  EXPECT_EQ(LastOf(NetEventCode::ServerReceived)->socket, a);
  EXPECT_TRUE(net_.SendToClient(b, "to the second"));
  // A closed connection also ends this wait, so a failure shows at once in the comparison below
  // and not after the full timeout.
  EXPECT_TRUE(test::WaitFor([&] { return second.Poll() || second.received() == "to the second"; }));
  EXPECT_EQ(second.received(), "to the second");
  EXPECT_EQ(first.received(), "");
}

// The limit counts the connections already held, and one is refused only when they exceed it:
// limit 0 keeps one client and refuses the second, limit 1 keeps two and refuses the third.
TEST_F(NetworkServerTest, PerAddressLimitRefusesTheConnectionPastIt) {
  for (const int limit : {0, 1}) {
    SCOPED_TRACE(limit);
    Seen().clear();
    net_.StopListening();
    // The next StartServer must open a new listener; while the old one is there, Listen would just
    // hand it back.
    test::WaitFor([&] { return net_.GetServerSocket() == 0; });
    net_.SetMaxConnectionsPerAddress(limit);
    const std::uint16_t port = StartServer();
    std::vector<std::unique_ptr<TestClient>> kept;
    for (int i = 0; i <= limit; ++i) {
      kept.push_back(std::make_unique<TestClient>(port));
      ASSERT_TRUE(WaitAccepted(i + 1));
    }
    TestClient refused(port);
    // A refused client still connects at the TCP level; the refusal shows as a close by the
    // server, with no accept event.
    ASSERT_TRUE(refused.connected());
    EXPECT_TRUE(refused.WaitClosed());
    EXPECT_EQ(CountCode(NetEventCode::ServerAccepted), limit + 1);
    EXPECT_EQ(net_.GetClientCount(), limit + 1);
    for (auto& client : kept) EXPECT_FALSE(client->Poll());
  }
}

TEST_F(NetworkServerTest, ASilentClientIsDroppedWithValueTwo) {
  net_.SetIdleTimeout(200);
  TestClient client(StartServer());
  ASSERT_TRUE(WaitAccepted(1));
  EXPECT_TRUE(client.WaitClosed());
  ASSERT_TRUE(test::WaitFor([] { return CountCode(NetEventCode::ServerClosed) == 1; }));
  // The value tells who ended the connection: 2 in the tests where the server drops the client, 0
  // where the client closes first.
  EXPECT_EQ(LastOf(NetEventCode::ServerClosed)->value, 2);
  // Waited for separately, because the client may leave the count a little later than its close
  // event is seen.
  EXPECT_TRUE(test::WaitFor([&] { return net_.GetClientCount() == 0; }));
}

TEST_F(NetworkServerTest, NoIdleDropWhileDataIsQueuedOrUnsent) {
  net_.SetIdleTimeout(200);
  net_.SetSendChunkSize(100);  // 300 sends: far longer than the idle time
  TestClient client(StartServer());
  ASSERT_TRUE(WaitAccepted(1));
  const std::string data = Pattern(30000);
  // Two calls, so that 20000 bytes wait in the queue while the first 10000 go out in 100 chunks.
  // Neither state may count as idle.
  ASSERT_TRUE(net_.SendToClient(AcceptedSocket(1), data.substr(0, 10000)));
  ASSERT_TRUE(net_.SendToClient(AcceptedSocket(1), data.substr(10000)));
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_EQ(client.received(), data);
  ASSERT_EQ(CountCode(NetEventCode::ServerClosed), 1);
  EXPECT_EQ(LastOf(NetEventCode::ServerClosed)->value, 2);
}

TEST_F(NetworkServerTest, CloseClientTakesEffectAfterTheQueuedDataWhateverTheChunk) {
  // A chunk below 1 would never send anything: 4096 is used instead.
  for (const int chunk : {512, 0}) {
    SCOPED_TRACE(chunk);
    Seen().clear();
    net_.SetSendChunkSize(chunk);
    // The server keeps running into the second round, so the new chunk size also has to work
    // without a restart. Since Seen() was cleared, the new client is again number 1.
    if (net_.GetServerSocket() == 0) StartServer();
    TestClient client(testing::BoundPort(net_.GetServerSocket()));
    ASSERT_TRUE(WaitAccepted(1));
    const UINT_PTR s = AcceptedSocket(1);
    // With chunks of 512 this takes 20 sends, 19 full ones and 272 bytes; with 4096 it takes
    // three. The close asked for below must wait for all of them and for "tail".
    const std::string data = Pattern(10000);
    ASSERT_TRUE(net_.SendToClient(s, data));
    ASSERT_TRUE(net_.SendToClient(s, "tail"));
    ASSERT_TRUE(net_.CloseClient(s));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(client.received(), data + "tail");
    ASSERT_EQ(CountCode(NetEventCode::ServerClosed), 1);
    EXPECT_EQ(LastOf(NetEventCode::ServerClosed)->value, 2);
    EXPECT_TRUE(test::WaitFor([&] { return net_.GetClientCount() == 0; }));
  }
}

TEST_F(NetworkServerTest, AClientThatClosesIsDropped) {
  TestClient client(StartServer());
  ASSERT_TRUE(WaitAccepted(1));
  client.Close();
  ASSERT_TRUE(test::WaitFor([] { return CountCode(NetEventCode::ServerClosed) == 1; }));
  EXPECT_EQ(LastOf(NetEventCode::ServerClosed)->value, 0);
  EXPECT_TRUE(test::WaitFor([&] { return net_.GetClientCount() == 0; }));
}

TEST_F(NetworkServerTest, StopListeningClosesEveryClientWithoutEvents) {
  TestClient client(StartServer());
  ASSERT_TRUE(WaitAccepted(1));
  const UINT_PTR listener = net_.GetServerSocket();
  EXPECT_EQ(net_.StopListening(), listener);
  EXPECT_EQ(net_.StopListening(), 0u);
  // Checked without waiting: the clients are gone by the time StopListening returns.
  EXPECT_EQ(net_.GetClientCount(), 0);
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_EQ(CountCode(NetEventCode::ServerClosed), 0);
}

// Events raised on the server thread itself, for the tests that must act
// while it is inside one.
struct CallbackScript {
  NetworkControl* net = nullptr;
  std::atomic<bool> stop_on_find{false};
  // Length to ask for when less has arrived; 0 turns this off, as no size is below it.
  std::atomic<int> wanted{0};
  std::vector<std::string> received;  // touched by the server thread only until the test reads it
  // Raised after the push into `received`, so a test that has seen the count may read that entry.
  std::atomic<int> received_count{0};
};
CallbackScript script;

void ScriptCallback(NetEventCode code, std::int32_t, NetEvent& record) {
  if (code == NetEventCode::ServerAccepted && script.stop_on_find) {
    // Holds the server thread here until a FindClient question is queued
    // for it, then stops the server, so the question is never answered.
    MSG msg;
    const DWORD start = GetTickCount();
    // PM_NOREMOVE leaves the question in the queue. The 10 second bound keeps a failing test from
    // hanging the server thread.
    while (!PeekMessageW(&msg, nullptr, NetServerFindMessage, NetServerFindMessage, PM_NOREMOVE) &&
           GetTickCount() - start < 10000) {
      Sleep(5);
    }
    script.net->StopListening();
  }
  if (code == NetEventCode::ServerReceived) {
    script.received.push_back(record.data);
    if (static_cast<int>(record.data.size()) < script.wanted) record.wanted_length = script.wanted;
    ++script.received_count;
  }
}

TEST_F(NetworkServerTest, FindClientEndsWhenTheServerStopsBeforeAnswering) {
  script.net = &net_;
  script.stop_on_find = true;
  net_.SetCallback(ScriptCallback);
  TestClient client(StartServer());
  ASSERT_TRUE(client.connected());
  std::atomic<bool> done{false};
  std::atomic<int> index{-1};
  // Asks from another thread, as FindClient blocks its caller while this thread has to go on
  // pumping. It first waits for a client, or for a server already stopped, so that the loop always
  // has an end.
  std::thread asking([&] {
    while (net_.GetClientCount() == 0 && net_.GetServerSocket() != 0) Sleep(1);
    index = net_.FindClient(4321);
    done = true;
  });
  // Well inside FindClient's own bound: the wait ends because the thread did.
  const bool ended = test::WaitFor([&] { return done.load(); }, kNetFindTimeoutMs / 2);
  // A std::thread destroyed while joinable terminates the process, and joining one that never
  // returns would hang, so the failing case detaches.
  ended ? asking.join() : asking.detach();
  ASSERT_TRUE(ended);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(net_.GetServerSocket(), 0u);
  // `script` outlives the test; left set, it would stop the server of a later test that uses the
  // callback.
  script.stop_on_find = false;
}

TEST_F(NetworkServerTest, AWantedLengthMakesTheNextReadsCompleteTheData) {
  script.received.clear();
  script.received_count = 0;
  script.wanted = 10;
  net_.SetCallback(ScriptCallback);
  TestClient client(StartServer());
  ASSERT_TRUE(test::WaitFor([&] { return net_.GetClientCount() == 1; }));
  // "abc" has 3 of 10 bytes, so the callback asks for 10 and the next event brings "abcdefg", then
  // "abcdefghij". That is complete, so "k" starts afresh. Waiting after each send keeps TCP from
  // merging the pieces into one read.
  client.Send("abc");
  ASSERT_TRUE(test::WaitFor([] { return script.received_count == 1; }));
  client.Send("defg");
  ASSERT_TRUE(test::WaitFor([] { return script.received_count == 2; }));
  client.Send("hij");
  ASSERT_TRUE(test::WaitFor([] { return script.received_count == 3; }));
  client.Send("k");
  ASSERT_TRUE(test::WaitFor([] { return script.received_count == 4; }));
  EXPECT_EQ(script.received, (std::vector<std::string>{"abc", "abcdefg", "abcdefghij", "k"}));
}

}  // namespace
}  // namespace cb
