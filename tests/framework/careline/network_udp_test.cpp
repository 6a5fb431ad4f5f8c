/*
 * Exchanges real datagrams on loopback between the network control and Peer, a plain socket owned
 * by the test. Sending is checked by what Peer receives, receiving and failures by the events
 * recorded in Seen(). The start and stop tests also take the set of thread ids before StartUdp and
 * compare it later, to show that one receiving thread appears and goes away again.
 */
#include <winsock2.h>

#include "framework/careline/network_control.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "tests/framework/careline/net_event_owner.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

using testing::BoundPort;
using testing::CountCode;
using testing::Pattern;
using testing::Seen;

// The ids of this process's threads. Tests compare sets, not counts: in a
// whole test program, threads of earlier tests may end while one runs.
std::set<DWORD> ThreadsOfThisProcess() {
  std::set<DWORD> ids;
  // A thread snapshot covers the whole system whatever process id is passed, hence the owner check
  // in the loop.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is filled in first.
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return ids;
}

// How many threads run now that did not run in `before`.
int NewThreadsSince(const std::set<DWORD>& before) {
  // If {1, 2} ran before and {2, 3} run now, this gives 1, although the number of threads has not
  // changed.
  int count = 0;
  for (DWORD id : ThreadsOfThisProcess()) count += before.count(id) == 0;
  return count;
}

// The test's side of the exchange: a datagram socket on 127.0.0.1.
class Peer {
 public:
  Peer() {
    // Bound from the start, so the port is known and datagrams that arrive before Receive is
    // called wait in the socket's buffer.
    s_ = static_cast<SOCKET>(testing::BindLoopback(SOCK_DGRAM));
    port_ = BoundPort(s_);
  }
  ~Peer() { closesocket(s_); }
  std::uint16_t port() const { return port_; }
  // The datagrams that arrive, each within `ms` of the previous one.
  std::vector<std::string> Receive(std::size_t count, int ms = 10000) {
    std::vector<std::string> got;
    // Larger than any UDP datagram can be; recv would fail on one that did not fit.
    std::vector<char> buffer(65536);
    // Gives fewer than `count` when the time runs out, so callers compare the size before they
    // index.
    while (got.size() < count && test::WaitFor([&] { return Readable(); }, ms)) {
      const int n = recv(s_, buffer.data(), static_cast<int>(buffer.size()), 0);
      if (n < 0) break;
      // A result of 0 is an empty datagram here, not a close as with TCP, and is kept as an empty
      // string.
      got.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    }
    return got;
  }
  void SendTo(std::uint16_t port, const std::string& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    to.sin_port = htons(port);
    sendto(s_, bytes.data(), static_cast<int>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }

 private:
  bool Readable() {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s_, &set);
    // A zero timeout makes select only look; the waiting is left to test::WaitFor.
    timeval none{0, 0};
    return select(0, &set, nullptr, nullptr, &none) == 1;
  }
  SOCKET s_;
  std::uint16_t port_ = 0;
};

class NetworkUdpTest : public testing::RecordedNetworkTest {
 protected:
  void TearDown() override {
    net_.StopUdp();
    RecordedNetworkTest::TearDown();
  }

  Peer peer_;
};

TEST_F(NetworkUdpTest, StartTwiceGivesTheSameSocketAndOneThread) {
  const std::set<DWORD> before = ThreadsOfThisProcess();
  const UINT_PTR first = net_.StartUdp();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(net_.GetUdpSocket(), first);
  ASSERT_TRUE(test::WaitFor([&] { return NewThreadsSince(before) == 1; }));
  EXPECT_EQ(net_.StartUdp(), first);
  // Gives a wrongly started second thread time to show up before the count is taken.
  test::PumpFor(200);
  EXPECT_EQ(NewThreadsSince(before), 1);

  peer_.SendTo(BoundPort(first), "ping");
  ASSERT_TRUE(test::WaitFor([] { return CountCode(NetEventCode::UdpReceived) == 1; }));
  const testing::SeenEvent& e = Seen()[0];
  EXPECT_EQ(e.data, "ping");
  EXPECT_EQ(e.peer_address, "127.0.0.1");
  EXPECT_EQ(e.peer_port, peer_.port());
  EXPECT_EQ(e.socket, 0u);
  EXPECT_EQ(e.id_from, 121u);
}

TEST_F(NetworkUdpTest, DataGoesAsDatagramsOf4096AndEmptyDataAsOneEmptyDatagram) {
  const std::string data = Pattern(10000);
  // The first round sends with no endpoint started, the second through the running one; both must
  // cut the data alike.
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "on the endpoint" : "on a socket of its own");
    if (started) {
      ASSERT_NE(net_.StartUdp(), 0u);
    }
    // -1 is the success result of this call; a failed send gives 0, as the unresolved host test
    // shows.
    EXPECT_EQ(net_.SendUdpData("127.0.0.1", peer_.port(), data), -1);
    const std::vector<std::string> got = peer_.Receive(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].size(), 4096u);
    EXPECT_EQ(got[1].size(), 4096u);
    // 10000 - 2 * 4096 = 1808. Joining the parts below also checks their order.
    EXPECT_EQ(got[2].size(), 1808u);
    EXPECT_EQ(got[0] + got[1] + got[2], data);

    EXPECT_TRUE(net_.SendUdp("127.0.0.1", peer_.port(), ""));
    // One empty string, which differs from the empty vector that a missing datagram would give.
    EXPECT_EQ(peer_.Receive(1), std::vector<std::string>{""});
  }
  EXPECT_EQ(CountCode(NetEventCode::UdpError), 0);
}

TEST_F(NetworkUdpTest, AsyncSendArrives) {
  net_.SendUdpAsync("127.0.0.1", peer_.port(), "later");
  EXPECT_EQ(peer_.Receive(1), std::vector<std::string>{"later"});
}

TEST_F(NetworkUdpTest, UnresolvedHostIsNeverTriedAsAnAddress) {
  EXPECT_EQ(net_.SendUdpData("", peer_.port(), "x"), 0);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].code, static_cast<UINT>(NetEventCode::UdpError));
  EXPECT_EQ(Seen()[0].value, WSAEADDRNOTAVAIL);
  // A short wait, since nothing should come and the default would cost 10 seconds.
  EXPECT_TRUE(peer_.Receive(1, 200).empty());
}

TEST_F(NetworkUdpTest, StopClosesTheSocketSoThePortIsFreeAndTheThreadEnds) {
  const std::set<DWORD> before = ThreadsOfThisProcess();
  const UINT_PTR first = net_.StartUdp();
  ASSERT_NE(first, 0u);
  // Has to be read before StopUdp, which closes the socket.
  const std::uint16_t port = BoundPort(first);
  EXPECT_EQ(net_.StopUdp(), first);
  EXPECT_EQ(net_.GetUdpSocket(), 0u);
  EXPECT_EQ(net_.StopUdp(), 0u);
  // The thread may end a little after StopUdp returns, so this waits.
  EXPECT_TRUE(test::WaitFor([&] { return NewThreadsSince(before) == 0; }));

  net_.SetUdpPort(port);  // bound again at once: the old socket is closed
  const UINT_PTR second = net_.StartUdp();
  ASSERT_NE(second, 0u);
  EXPECT_EQ(BoundPort(second), port);
  peer_.SendTo(port, "once");
  ASSERT_TRUE(test::WaitFor([] { return CountCode(NetEventCode::UdpReceived) == 1; }));
  // Leaves time for a second event, which would mean that the one datagram was reported twice.
  test::PumpFor(300);
  EXPECT_EQ(CountCode(NetEventCode::UdpReceived), 1);
  EXPECT_EQ(CountCode(NetEventCode::UdpError), 0);
}

TEST_F(NetworkUdpTest, ABindFailureRaisesUdpErrorAndGivesZero) {
  net_.SetUdpPort(peer_.port());  // taken by the peer
  EXPECT_EQ(net_.StartUdp(), 0u);
  EXPECT_EQ(net_.GetUdpSocket(), 0u);
  // Exactly one event, and already recorded when StartUdp returns: there is no wait before this
  // check.
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].code, static_cast<UINT>(NetEventCode::UdpError));
  EXPECT_EQ(Seen()[0].value, WSAEADDRINUSE);
}

}  // namespace
}  // namespace cb
