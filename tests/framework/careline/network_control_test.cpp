/*
 * Drives a NetworkControl against a local server and reads what its owner window was told from the
 * shared Seen() list. A connection has a receive thread whose events are handled on the test's
 * thread, so the tests wait with helpers that pump messages; events of Connect, Send and Request
 * calls are already in the list when those return. Connect keeps its socket in a field that
 * GetClientSocket reads, while Request works on a socket of its own. Server connections are
 * numbered from 0 in order of arrival.
 */
#include <winsock2.h>

#include "framework/careline/network_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "common/core/protocol_frame.h"
#include "framework/careline/adapter_list.h"
#include "tests/framework/careline/net_event_owner.h"
#include "tests/support/win/chat_stand_in_server.h"
#include "tests/support/win/pump.h"

namespace cb {
namespace {

using testing::AfterAnswer;
using testing::ChatAnswer;
using testing::ChatStandInServer;
using testing::CountCode;
using testing::JoinedData;
using testing::Pattern;
using testing::Seen;
using testing::SeenEvent;

constexpr int kNetworkId = 121;

std::string ReceivedBytes() { return JoinedData(NetEventCode::ClientReceived); }

// A port on 127.0.0.1 that refuses connections: bound, never listening.
class RefusingPort {
 public:
  // The socket stays bound for the object's lifetime, so no other program can take the port and
  // start to listen on it.
  RefusingPort() {
    s_ = static_cast<SOCKET>(testing::BindLoopback(SOCK_STREAM));
    port_ = testing::BoundPort(s_);
  }
  ~RefusingPort() { closesocket(s_); }
  std::uint16_t port() const { return port_; }

 private:
  SOCKET s_;
  std::uint16_t port_ = 0;
};

class NetworkControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Seen().clear();
    owner_ = testing::CreateRecordingOwner();
    ASSERT_NE(owner_, nullptr);
    ASSERT_TRUE(server_.listening());
    net_.SetOwner(owner_);
    net_.SetId(kNetworkId);
  }
  // The order matters. The watch ends first, as it points to net_. The connection is then closed
  // and waited for with messages pumped, since its receive thread may be waiting for this thread
  // to handle an event. The owner window goes only after the last messages are through, and the
  // adapter list is reset so that it can't reach into the next test.
  void TearDown() override {
    testing::WatchConnection(nullptr);
    net_.Disconnect();
    test::WaitFor([&] { return net_.GetClientSocket() == 0; }, 5000);
    server_.Stop();
    test::PumpUntilIdle();
    DestroyWindow(owner_);
    SetAdapterListForTesting({});
  }
  // Waits for at least this many events of the code and pumps meanwhile; false after 10 seconds.
  bool WaitForCode(NetEventCode code, int count = 1) {
    return test::WaitFor([&] { return CountCode(code) >= count; }, 10000);
  }

  HWND owner_ = nullptr;
  ChatStandInServer server_;
  NetworkControl net_;
};

// An owner that lets its connection go while reads wait (one raised and not
// yet taken, more unread at this end): the field is clear at once, every
// byte reaches the drain in order on the receive thread, none reaches the
// owner as its connection's, and the connection then ends.
TEST_F(NetworkControlTest, AConnectionLetGoHandsEveryByteNotTakenToItsDrain) {
  const std::string sent = Pattern(30000);
  server_.AnswerOnConnect({sent, {}, 0, AfterAnswer::kKeepOpen});
  const UINT_PTR s = net_.Connect("127.0.0.1", server_.port());
  ASSERT_NE(s, 0u);
  // The receive thread waits on its first read for this thread, which does
  // not look at its messages until the rest has arrived.
  const DWORD deadline = GetTickCount() + 10000;
  while (net_.ReceivedBytes() + net_.WaitingBytes() < sent.size() && GetTickCount() < deadline) Sleep(5);
  // What the thread has read and what still lies in the socket add up to the whole, so no byte is
  // counted twice or lost between the two.
  ASSERT_EQ(net_.ReceivedBytes() + net_.WaitingBytes(), sent.size());
  ASSERT_LT(net_.HandledBytes(), net_.ReceivedBytes());  // a read raised, not yet handled

  // The drain runs on the receive thread while this one waits, hence the lock around the text and
  // the atomic flag. Both are captured by reference and must outlive the drain.
  std::mutex lock;
  std::string drained;
  std::atomic<bool> done{false};
  ASSERT_TRUE(net_.DrainTo(
      [&](std::string_view read) {
        const std::lock_guard<std::mutex> hold(lock);
        drained += read;
      },
      [&] { done = true; }));
  EXPECT_EQ(net_.GetClientSocket(), 0u);
  // The first call took the connection out of the field, so there is nothing left to hand over.
  EXPECT_FALSE(net_.DrainTo([](std::string_view) {}, [] {}));
  // The read on its way is dispatched now; the owner does not take it.
  ASSERT_TRUE(test::WaitFor([&] { return done.load(); }, 10000));
  {
    const std::lock_guard<std::mutex> hold(lock);
    // The drain gets the read already raised for the owner first, then the unread rest, so the
    // text is complete and in order.
    EXPECT_EQ(drained, sent);
  }
  // The owner has let the connection go, so its end is reported to the drain's second function and
  // not as an event.
  EXPECT_EQ(CountCode(NetEventCode::ClientClosed), 0);
  EXPECT_TRUE(server_.WaitForPeerClosed(0));
}

TEST_F(NetworkControlTest, ReadsOfAtMost4096AddUpInOrderThenOneClose) {
  const std::string sent = Pattern(10000);
  // A first piece above one read, then smaller ones.
  server_.AnswerOnConnect({sent, {5000, 100, 2000}, 0, AfterAnswer::kClose});
  const UINT_PTR s = net_.Connect("127.0.0.1", server_.port());
  ASSERT_NE(s, 0u);
  EXPECT_EQ(net_.GetClientSocket(), s);
  ASSERT_TRUE(WaitForCode(NetEventCode::ClientClosed));
  // Pumping on after the close gives a second close event the time to show up.
  test::PumpFor(100);

  EXPECT_EQ(ReceivedBytes(), sent);
  // 10000 bytes need at least three reads of 4096, and the close makes four events. TCP may join
  // or split the pieces, so no exact count can be asked for.
  ASSERT_GE(Seen().size(), 4u);  // the 5000-byte piece alone takes two reads
  for (std::size_t i = 0; i < Seen().size(); ++i) {
    const SeenEvent& e = Seen()[i];
    SCOPED_TRACE(i);
    // The header names the owner's own window as the sender; the id is what tells controls apart.
    EXPECT_EQ(e.from, owner_);
    EXPECT_EQ(e.id_from, static_cast<UINT_PTR>(kNetworkId));
    EXPECT_EQ(e.wparam, static_cast<WPARAM>(kNetworkId));
    EXPECT_EQ(e.socket, s);
    EXPECT_EQ(e.value, 0);
    const bool last = i + 1 == Seen().size();
    EXPECT_EQ(e.code, static_cast<UINT>(last ? NetEventCode::ClientClosed : NetEventCode::ClientReceived));
    if (!last) {
      EXPECT_GE(e.data.size(), 1u);
      EXPECT_LE(e.data.size(), kNetReadSize);
    }
  }
  // Waited for, not read at once: the close event can be handled before the receive thread is done
  // with the field.
  EXPECT_TRUE(test::WaitFor([&] { return net_.GetClientSocket() == 0; }));
}

TEST_F(NetworkControlTest, EventRecordStartsWithAPointerWideHeader) {
  // Owners get an NMHDR pointer and cast it to NetEvent, which holds only while the header sits at
  // offset 0.
  static_assert(offsetof(NetEvent, header) == 0);
  // A narrower id would shift the notification code behind it, and an owner reading a plain NMHDR
  // would find the wrong value.
  static_assert(sizeof(NetEvent::header.idFrom) == sizeof(void*));
  static_assert(std::is_same_v<decltype(NMHDR::idFrom), UINT_PTR>);
}

TEST_F(NetworkControlTest, WithoutAConnectionSendAndDisconnectGiveMinusOneAndNoEvent) {
  EXPECT_EQ(net_.Send("data"), -1);
  EXPECT_EQ(net_.Disconnect(), -1);
  test::PumpFor(50);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(NetworkControlTest, SentFramesReachTheServerDecodedAndTheProbeRaw) {
  ASSERT_NE(net_.Connect("127.0.0.1", server_.port()), 0u);
  const std::string frame =
      BuildProtocolFrame(kChatMagic, "XIXI", BuildPlainBody("0.5", {"3", "\xe4\xbd\xa0\xe5\xa5\xbd", "45000.5"}));
  // The explicit length counts 4 + 4 + 4 bytes; without it the literal would end at its first zero
  // byte.
  const std::string probe = std::string("<qm>\x0c\0\0\0<sj>", 12);
  const std::string upload = BuildProtocolFrame(kChatMagic, "TUPI", "0\x01name.jpg\x01bytes", false);
  // All in one send: the server must still tell the frames apart.
  const std::string all = frame + probe + upload;
  // Send returns the number of bytes sent, which here must be all of them.
  EXPECT_EQ(net_.Send(all), static_cast<int>(all.size()));
  ASSERT_TRUE(server_.WaitForFrames(0, 3));
  const auto frames = server_.Frames(0);
  EXPECT_EQ(frames[0].command, "XIXI");
  EXPECT_TRUE(frames[0].decoded);
  EXPECT_EQ(frames[0].nonce, "0.5");
  EXPECT_EQ(frames[0].fields, (std::vector<std::string>{"3", "\xe4\xbd\xa0\xe5\xa5\xbd", "45000.5"}));
  // The raw bytes are compared as well, so a frame cut at the wrong place shows even if its
  // command was read correctly.
  EXPECT_EQ(frames[0].raw, frame);
  EXPECT_EQ(frames[1].command, "<sj>");
  EXPECT_FALSE(frames[1].decoded);
  EXPECT_EQ(frames[1].raw, probe);
  EXPECT_EQ(frames[2].command, "TUPI");
  EXPECT_FALSE(frames[2].decoded);
  EXPECT_EQ(frames[2].raw, upload);
  EXPECT_EQ(CountCode(NetEventCode::ClientError), 0);
}

TEST_F(NetworkControlTest, ScriptedAnswerArrivesAndPushedBytesFollow) {
  const std::string login = BuildProtocolFrame(kChatMagic, "DRCL", BuildPlainBody("0.1", {"user", "hash", "40"}));
  // The answer waits for a frame with the command DRCL and then goes out in pieces of 4 and 3
  // bytes before the rest.
  server_.Answer("DRCL", {"<qm><dl>ok", {4, 3}, 0, AfterAnswer::kKeepOpen});
  ASSERT_NE(net_.Connect("127.0.0.1", server_.port()), 0u);
  net_.Send(login);
  // The joined bytes are compared because the pieces may come in any number of events.
  ASSERT_TRUE(test::WaitFor([] { return ReceivedBytes() == "<qm><dl>ok"; }));
  ASSERT_TRUE(server_.Push(0, "pushed"));
  EXPECT_TRUE(test::WaitFor([] { return ReceivedBytes() == "<qm><dl>okpushed"; }));
  EXPECT_EQ(CountCode(NetEventCode::ClientClosed), 0);
}

TEST_F(NetworkControlTest, RefusedConnectRaisesClientErrorWithTheWinsockCode) {
  RefusingPort refusing;
  EXPECT_EQ(net_.Connect("127.0.0.1", refusing.port()), 0u);
  EXPECT_EQ(net_.GetClientSocket(), 0u);
  ASSERT_EQ(Seen().size(), 1u);  // raised on this thread, before Connect returned
  EXPECT_EQ(Seen()[0].code, static_cast<UINT>(NetEventCode::ClientError));
  EXPECT_EQ(Seen()[0].value, WSAECONNREFUSED);
  // No connection came about, so the event has no socket to name.
  EXPECT_EQ(Seen()[0].socket, 0u);
}

TEST_F(NetworkControlTest, AConnectThatIsNeverAcceptedGivesUpAfterTheTimeOut) {
  // A listener whose one-place queue is full drops further connection requests.
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = inet_addr("127.0.0.1");
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  int size = sizeof where;
  // The bind asked for port 0; this writes the port the system chose back into the address, which
  // the fillers and the Connect below use.
  getsockname(listener, reinterpret_cast<sockaddr*>(&where), &size);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<SOCKET> fillers;
  // Four requests are more than the queue takes, so it is full before the control tries.
  for (int i = 0; i < 4; ++i) {
    const SOCKET filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Non-blocking, since a connect the listener doesn't answer would hold up the test itself.
    u_long non_blocking = 1;
    ioctlsocket(filler, FIONBIO, &non_blocking);
    connect(filler, reinterpret_cast<sockaddr*>(&where), sizeof where);
    fillers.push_back(filler);
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net_.Connect("127.0.0.1", ntohs(where.sin_port)), 0u);
  // Three times the time-out leaves room for a slow machine and still catches a wait for the
  // system's own, longer limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kNetConnectTimeoutMs * 3));
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].code, static_cast<UINT>(NetEventCode::ClientError));
  EXPECT_EQ(Seen()[0].value, WSAETIMEDOUT);
  for (SOCKET filler : fillers) closesocket(filler);
  closesocket(listener);
}

TEST_F(NetworkControlTest, UnresolvedHostIsNeverTriedAsAnAddress) {
  // 0.0.0.0 would reach the local host on some stacks.
  EXPECT_EQ(net_.Request("", server_.port(), "x"), "");
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].code, static_cast<UINT>(NetEventCode::ClientError));
  EXPECT_EQ(Seen()[0].value, WSAEADDRNOTAVAIL);
  EXPECT_EQ(server_.ConnectionCount(), 0);
}

TEST_F(NetworkControlTest, DisconnectWakesTheReceiveThreadWhichClosesTheSocket) {
  const UINT_PTR s = net_.Connect("127.0.0.1", server_.port());
  ASSERT_NE(s, 0u);
  // The server must have accepted the connection first, or there would be no peer 0 whose end can
  // be awaited.
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 1; }));
  // Disconnect hands back the socket it let go and clears the field at once; the closing and its
  // event follow from the receive thread. A second call therefore finds nothing and gives -1.
  EXPECT_EQ(net_.Disconnect(), static_cast<INT_PTR>(s));
  EXPECT_EQ(net_.GetClientSocket(), 0u);
  EXPECT_EQ(net_.Disconnect(), -1);
  ASSERT_TRUE(WaitForCode(NetEventCode::ClientClosed));
  EXPECT_TRUE(server_.WaitForPeerClosed(0));
  EXPECT_EQ(net_.Send("late"), -1);
}

TEST_F(NetworkControlTest, ConnectOverALiveConnectionClosesItAndTheOldThreadLeavesTheNewOne) {
  const UINT_PTR first = net_.Connect("127.0.0.1", server_.port());
  ASSERT_NE(first, 0u);
  const UINT_PTR second = net_.Connect("127.0.0.1", server_.port());
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(server_.WaitForPeerClosed(0));
  // The old thread's end names its own socket and leaves the new connection in place.
  ASSERT_TRUE(WaitForCode(NetEventCode::ClientClosed));
  EXPECT_EQ(Seen().back().socket, first);
  // Time for the old thread to finish. If it cleared the field without checking that its own
  // socket is still there, the new connection would be lost here.
  test::PumpFor(300);
  EXPECT_EQ(net_.GetClientSocket(), second);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 2; }));
  ASSERT_TRUE(server_.Push(1, "still here"));
  ASSERT_TRUE(test::WaitFor([] { return ReceivedBytes() == "still here"; }));
  for (const SeenEvent& e : Seen()) {
    if (e.code == static_cast<UINT>(NetEventCode::ClientReceived)) {
      // Data must come under the new socket only; an owner tells the two connections apart by this
      // value.
      EXPECT_EQ(e.socket, second);
    }
  }
  EXPECT_EQ(net_.Send("hello"), 5);
  EXPECT_TRUE(test::WaitFor([&] { return server_.RawBytes(1) == "hello"; }));
}

TEST_F(NetworkControlTest, AResetConnectionEndsOnceAndClearsTheField) {
  ASSERT_NE(net_.Connect("127.0.0.1", server_.port()), 0u);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 1; }));
  server_.Drop(0, true);
  // A reset is reported as an end like any other, so an owner needs no separate case for it.
  ASSERT_TRUE(WaitForCode(NetEventCode::ClientClosed));
  EXPECT_TRUE(test::WaitFor([&] { return net_.GetClientSocket() == 0; }));
  EXPECT_EQ(net_.Send("after"), -1);
}

TEST_F(NetworkControlTest, ASendToAPeerThatStopsReadingTimesOutAndEndsTheConnectionTheOwnerKnows) {
  const UINT_PTR s = net_.Connect("127.0.0.1", server_.port());
  ASSERT_NE(s, 0u);
  ASSERT_TRUE(test::WaitFor([&] { return server_.ConnectionCount() == 1; }));
  server_.Stall(0);
  // From here on each record also notes the control's connection at the moment the owner handled
  // the event.
  testing::WatchConnection(&net_);
  // Far more than the loopback buffers hold: the send blocks until its time-out.
  const std::string flood(64u << 20, 'F');
  const auto start = std::chrono::steady_clock::now();
  const int sent = net_.Send(flood);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kNetSendTimeoutMs * 3));
  // The result is the part sent before the time-out, not -1, so a caller has to compare it with
  // the size to notice a broken send.
  EXPECT_GE(sent, 0);
  EXPECT_LT(static_cast<std::size_t>(sent), flood.size());
  // The error, then the end, both raised by the send while the connection
  // was still the one in the field, so an owner that acts only on its own
  // connection's end (as the chat window does) acts on this one.
  ASSERT_GE(Seen().size(), 2u);
  EXPECT_EQ(Seen()[0].code, static_cast<UINT>(NetEventCode::ClientError));
  EXPECT_EQ(Seen()[0].value, WSAETIMEDOUT);
  EXPECT_EQ(Seen()[1].code, static_cast<UINT>(NetEventCode::ClientClosed));
  EXPECT_EQ(Seen()[1].socket, s);
  // The field still held the socket while the owner handled the close.
  EXPECT_EQ(Seen()[1].connection, s);
  // Ended when the send returns, the owner having done nothing.
  EXPECT_EQ(net_.GetClientSocket(), 0u);
  EXPECT_EQ(net_.Send("late"), -1);
  // The receive thread's own end follows, naming a socket no longer in the field.
  ASSERT_TRUE(WaitForCode(NetEventCode::ClientClosed, 2));
  // An owner can thus get two closes for one socket. The second finds the field empty, and an
  // owner that compares the socket with its current connection passes over it.
  EXPECT_EQ(Seen().back().socket, s);
  EXPECT_EQ(Seen().back().connection, 0u);
  // The receive thread adds only its close; the time-out is reported once.
  EXPECT_EQ(CountCode(NetEventCode::ClientError), 1);
  testing::WatchConnection(nullptr);
  // A new connection works as before.
  server_.Stall(0, false);
  ASSERT_NE(net_.Connect("127.0.0.1", server_.port()), 0u);
  EXPECT_EQ(net_.Send("again"), 5);
  EXPECT_TRUE(test::WaitFor([&] { return server_.RawBytes(1) == "again"; }));
}

TEST_F(NetworkControlTest, RequestSendsOneBlankForEmptyDataAndReturnsTheWholeReply) {
  const std::string reply = Pattern(9000);
  server_.AnswerOnConnect({reply, {3000}, 100, AfterAnswer::kClose});
  // The reply has no length of its own: Request reads on until the server closes, then returns all
  // of it.
  EXPECT_EQ(net_.Request("127.0.0.1", server_.port(), ""), reply);
  EXPECT_TRUE(server_.WaitForPeerClosed(0));
  EXPECT_EQ(server_.RawBytes(0), " ");
  EXPECT_EQ(ReceivedBytes(), reply);
  for (const SeenEvent& e : Seen()) {
    EXPECT_EQ(e.code, static_cast<UINT>(NetEventCode::ClientReceived));
    EXPECT_LE(e.data.size(), kNetReadSize);
    // The events name the socket of the request, although the field below stays 0.
    EXPECT_NE(e.socket, 0u);
  }
  EXPECT_EQ(net_.GetClientSocket(), 0u);  // the connection is not touched
}

TEST_F(NetworkControlTest, RequestToAPeerThatClosesSilentlyReturnsNothing) {
  server_.AnswerOnConnect({"", {}, 100, AfterAnswer::kClose});
  EXPECT_EQ(net_.Request("127.0.0.1", server_.port(), "ask"), "");
  // With no byte received there is no event either, so the empty result is the only sign.
  EXPECT_EQ(CountCode(NetEventCode::ClientReceived), 0);
}

TEST_F(NetworkControlTest, RequestReplyAboveTheCapGivesNothing) {
  server_.AnswerOnConnect({Pattern(5000), {}, 100, AfterAnswer::kClose});
  // 5000 bytes exceed the cap of 4096; the reply is dropped whole, not cut.
  EXPECT_EQ(net_.Request("127.0.0.1", server_.port(), "ask", 4096), "");
}

TEST_F(NetworkControlTest, RequestToASilentPeerEndsAfterTheReceiveTimeout) {
  // The peer reads the request and never answers nor closes.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net_.Request("127.0.0.1", server_.port(), "ask"), "");
  const auto waited = std::chrono::steady_clock::now() - start;
  // The peer keeps the connection open, so only the receive time-out can end the call.
  EXPECT_LT(waited, std::chrono::milliseconds(kNetReceiveTimeoutMs * 3));
  EXPECT_EQ(server_.RawBytes(0), "ask");
}

TEST_F(NetworkControlTest, WithAnOwnerThatIsNoWindowNothingIsSentAndTheOperationsWork) {
  // The handle is made and destroyed at once, which leaves a value that names no window.
  HWND gone = testing::CreateRecordingOwner();
  DestroyWindow(gone);
  net_.SetOwner(gone);
  server_.AnswerOnConnect({"hi", {}, 0, AfterAnswer::kKeepOpen});
  ASSERT_NE(net_.Connect("127.0.0.1", server_.port()), 0u);
  EXPECT_EQ(net_.Send("abc"), 3);
  EXPECT_TRUE(test::WaitFor([&] { return server_.RawBytes(0) == "abc"; }));
  server_.AnswerOnConnect({"reply", {}, 0, AfterAnswer::kClose});
  EXPECT_EQ(net_.Request("127.0.0.1", server_.port(), "q"), "reply");
  RefusingPort refusing;
  // The refused connect would raise an error event; without a window to take it, the call must
  // still return.
  EXPECT_EQ(net_.Request("127.0.0.1", refusing.port(), "q"), "");
  net_.Disconnect();
  EXPECT_TRUE(test::WaitFor([&] { return net_.GetClientSocket() == 0; }));
  test::PumpFor(50);
  EXPECT_TRUE(Seen().empty());
}

// At namespace scope because the callback is a plain function with no object to record into. It
// outlives the test, which therefore clears it first.
std::vector<std::pair<NetEventCode, std::string>> callback_events;
void RecordingCallback(NetEventCode code, std::int32_t, NetEvent& record) {
  callback_events.emplace_back(code, record.data);
}

TEST_F(NetworkControlTest, ACallbackTakesTheEventsInsteadOfTheOwner) {
  callback_events.clear();
  net_.SetCallback(RecordingCallback);
  server_.AnswerOnConnect({"data", {}, 0, AfterAnswer::kClose});
  EXPECT_EQ(net_.Request("127.0.0.1", server_.port(), "q"), "data");
  ASSERT_EQ(callback_events.size(), 1u);
  EXPECT_EQ(callback_events[0].first, NetEventCode::ClientReceived);
  EXPECT_EQ(callback_events[0].second, "data");
  // The callback replaces the owner; an event must not reach both.
  EXPECT_TRUE(Seen().empty());
}

TEST_F(NetworkControlTest, GetLocalIpTakesTheFirstAdapterWithARealGateway) {
  struct Case {
    const char* name;
    bool readable;
    std::vector<AdapterEntry> adapters;
    const char* expected;
  };
  const Case cases[] = {
      {"gateway 0.0.0.0 and empty skipped",
       true,
       {{"169.254.1.1", "0.0.0.0"}, {"10.0.0.5", ""}, {"192.168.1.20", "192.168.1.1"}, {"10.1.1.1", "10.1.1.254"}},
       "192.168.1.20"},
      {"none qualifies", true, {{"10.0.0.5", "0.0.0.0"}}, ""},
      {"no adapters", true, {}, ""},
      {"list unreadable", false, {{"10.0.0.5", "10.0.0.1"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the case's adapters in place of the system's list. Returning false means the list could
    // not be read, and the entries filled in must then be ignored, as the last case checks with an
    // adapter that would qualify.
    SetAdapterListForTesting([&c](std::vector<AdapterEntry>& adapters) {
      adapters = c.adapters;
      return c.readable;
    });
    EXPECT_EQ(net_.GetLocalIP(), c.expected);
  }
}

TEST_F(NetworkControlTest, AddressTexts) {
  EXPECT_EQ(net_.ResolveAddress("127.0.0.1"), "127.0.0.1");
  // A whole URL is accepted: scheme, port and path are cut off before the host is resolved.
  EXPECT_EQ(net_.ResolveAddress("http://127.0.0.2:1818/x"), "127.0.0.2");
  EXPECT_EQ(net_.ResolveAddress(""), "");
  // With false the first part goes into the lowest byte, with true into the highest.
  EXPECT_EQ(net_.AddressFromText("1.2.3.4", false), 0x04030201u);
  EXPECT_EQ(net_.AddressFromText("1.2.3.4", true), 0x01020304u);
  // 300 is 0x12C and keeps 0x2C; 10 is 0x0A in the lowest byte, which gives 0x2C0A.
  EXPECT_EQ(net_.AddressFromText("10.300", false), 0x2C0Au);   // 300 cut to its low byte, missing parts 0
  EXPECT_EQ(net_.AddressFromText("7x.8", true), 0x07080000u);  // each part's leading integer
}

}  // namespace
}  // namespace cb
