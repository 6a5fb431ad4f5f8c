/*
 * Runs the request code against real sockets on loopback addresses, with a listener in the same
 * process playing the server. A typical test starts a StandInServer, points the server table at
 * its address, puts the server's port in front of the request and checks both ends: the reply
 * returned and the requests recorded. Time limits are tested either with short real limits given
 * to ServerExchange or with hooks that replace the clock and the wait inside NetCallWithWait.
 * Table and hooks outlive a test, so the fixture resets both. The last two tests add an owner
 * window and check the panel painted during the wait.
 */
#include "common/win/server_request.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/core/compressed_text.h"
#include "common/core/date_text.h"
#include "common/core/protocol_frame.h"
#include "common/core/scrambled_text.h"
#include "common/core/server_request_rules.h"
#include "framework/gdiplus_session.h"
#include "framework/wait_panel.h"
#include "tests/common/win/stand_in_server.h"

namespace cb {
namespace {

using testing::ServerBehaviour;
using testing::StandInServer;
using Clock = std::chrono::steady_clock;

// Points the ServerTable at loopback addresses and restores everything after.
class ServerRequestTest : public ::testing::Test {
 protected:
  void SetTable(const char* a, const char* b, const char* c) {
    // The table holds its addresses scrambled, so plain test addresses have to be scrambled before
    // they go in.
    SetServerTableForTesting({ScrambleText(a), ScrambleText(b), ScrambleText(c)});
  }
  void TearDown() override {
    SetServerTableForTesting({});
    // The hooks capture locals of the test body by reference, and those are gone once the body has
    // returned, so no hook may stay installed.
    SetNetWaitHooksForTesting({});
  }
  // The request as the port rule wants it for a server on `port`.
  static std::string ToPort(std::uint16_t port, const std::string& frame) { return std::to_string(port) + frame; }
  static long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }
};

// The nonce and fields of a "DSLB" frame as the stand-in server received it.
void ReadTipBoardRequest(const std::string& request, std::string& nonce, std::vector<std::string>& fields) {
  FrameParts parts;
  // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
  // the call in ASSERT_NO_FATAL_FAILURE before they use the fields.
  ASSERT_TRUE(ReadProtocolFrame(request, "qmtx", parts));
  EXPECT_EQ(parts.command, "DSLB");
  ASSERT_TRUE(ParsePlainBody(UncompressText(parts.body), nonce, fields));
}

// Servers send the text as UTF-8 while the tests expect code page 936 back, so a match also proves
// the conversion.
const std::string kTipText = "\xe4\xbb\x8a\xe6\x97\xa5\xe6\x8f\x90\xe7\xa4\xba";  // 今日提示 (UTF-8)

TEST_F(ServerRequestTest, TipBoardRequestGetsAnOkReply) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "//qm//ok" + CompressText(kTipText));
  ASSERT_TRUE(server.listening());
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  const std::string frame = BuildTipBoardRequest(40, 46366.29513888889, "0.25");

  // The port is written as decimal digits directly before the frame, for example "50123qmtx...",
  // and the frame's first letter ends the number.
  const std::string reply = NetCallWithWait(nullptr, ToPort(server.port(), frame));

  // The server records a request before it answers, so the list is complete once the reply is
  // here. One entry also shows that an answer ends the walk through the three table slots.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], frame);  // the port prefix is not sent
  std::string nonce;
  std::vector<std::string> fields;
  ASSERT_NO_FATAL_FAILURE(ReadTipBoardRequest(server.Requests()[0], nonce, fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"40", "46366.29513888889"}));
  std::string text;
  ASSERT_TRUE(ReadTipBoardReply(reply, text));
  EXPECT_EQ(text, "\xbd\xf1\xc8\xd5\xcc\xe1\xca\xbe");  // 今日提示 in code page 936
}

TEST_F(ServerRequestTest, FetchTipBoardTextSendsDslbWithTheLocalTime) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "//qm//ok" + CompressText(kTipText));
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  SYSTEMTIME before;
  // Taken before the call, so the time sent cannot be earlier than this day.
  GetLocalTime(&before);
  EXPECT_EQ(FetchTipBoardText(40, server.port()), "\xbd\xf1\xc8\xd5\xcc\xe1\xca\xbe");
  ASSERT_EQ(server.Requests().size(), 1u);
  std::string nonce;
  std::vector<std::string> fields;
  ASSERT_NO_FATAL_FAILURE(ReadTipBoardRequest(server.Requests()[0], nonce, fields));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], "40");
  const double sent = std::stod(fields[1]);
  const double day = static_cast<double>(DaySerial(before.wYear, before.wMonth, before.wDay));
  EXPECT_GE(sent, day);
  // Two days instead of one leave room for midnight passing between the two clock readings: begun
  // on day 100, the request may carry 101.0, which is still below 102.
  EXPECT_LT(sent, day + 2);
  const double value = std::stod(nonce);
  EXPECT_GE(value, 0.0);
  EXPECT_LT(value, 1.0);
}

TEST_F(ServerRequestTest, FetchTipBoardTextIgnoresOtherAnswers) {
  // The reply lacks the "//qm//ok" start, so it must give an empty text and not be shown as a tip.
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "//qm//no");
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  EXPECT_EQ(FetchTipBoardText(40, server.port()), "");
}

TEST_F(ServerRequestTest, FirstAnsweringServerOfTheTableIsUsed) {
  StandInServer silent("127.0.0.1", 0, ServerBehaviour::kCloseSilently);
  ASSERT_TRUE(silent.listening());
  // The table holds addresses without ports and the port comes with the request, so all three
  // servers need the same port number. They can share it because each binds a different loopback
  // address.
  StandInServer second("127.0.0.2", silent.port(), ServerBehaviour::kAnswer, "second");
  StandInServer third("127.0.0.3", silent.port(), ServerBehaviour::kAnswer, "third");
  ASSERT_TRUE(second.listening());
  ASSERT_TRUE(third.listening());
  SetTable("127.0.0.1", "127.0.0.2", "127.0.0.3");

  // The first server reads the request and closes without a byte. That empty reply counts as no
  // answer and moves the call on to the second, whose answer keeps the third from being asked.
  EXPECT_EQ(NetCallWithWait(nullptr, ToPort(silent.port(), "qmtxping")), "second");
  EXPECT_EQ(silent.Requests().size(), 1u);
  EXPECT_EQ(second.Requests().size(), 1u);
  EXPECT_TRUE(third.Requests().empty());
}

TEST_F(ServerRequestTest, RefusingServerMovesOnToTheNext) {
  StandInServer answering("127.0.0.1", 0, ServerBehaviour::kAnswer, "//qm//ok");
  ASSERT_TRUE(answering.listening());
  // Nothing listens on 127.0.0.4 at that port: the connection is refused.
  SetTable("127.0.0.4", "http://127.0.0.1:9/ignored", "127.0.0.5");
  const auto start = Clock::now();
  // The second table entry is a whole URL. Getting the answer shows that only its host is used and
  // that the port comes from the request, not from the 9 in the URL.
  EXPECT_EQ(NetCallWithWait(nullptr, ToPort(answering.port(), "qmtxping")), "//qm//ok");
  EXPECT_LT(MillisecondsSince(start), 10000);
}

TEST_F(ServerRequestTest, NoServerReachableGivesEmpty) {
  // Opened only to learn a port number that was free a moment ago. After Stop, the connections to
  // it are refused.
  StandInServer probe("127.0.0.1", 0, ServerBehaviour::kCloseSilently);
  const std::uint16_t port = probe.port();
  probe.Stop();  // the port is now closed everywhere
  SetTable("127.0.0.1", "127.0.0.2", "127.0.0.3");
  EXPECT_EQ(NetCallWithWait(nullptr, ToPort(port, "qmtxping")), "");
}

TEST_F(ServerRequestTest, GarbageIsReturnedAndRefusedByTheReplyCheck) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "garbage\x01\xff");
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  // NetCallWithWait hands back whatever bytes arrive. Judging them is left to ReadTipBoardReply,
  // which is why the same reply passes here and is refused below.
  const std::string reply = NetCallWithWait(nullptr, ToPort(server.port(), "qmtxping"));
  EXPECT_EQ(reply, "garbage\x01\xff");
  std::string text;
  EXPECT_FALSE(ReadTipBoardReply(reply, text));
  // This reply has the right start but a body that does not unpack, so the check has to look past
  // the prefix. It listens on the same port number, and the table alone decides which server is
  // reached.
  StandInServer bad_body("127.0.0.2", server.port(), ServerBehaviour::kAnswer, "//qm//ok\x78\x9c\x01\x02");
  SetTable("127.0.0.2", "127.0.0.2", "127.0.0.2");
  EXPECT_FALSE(ReadTipBoardReply(NetCallWithWait(nullptr, ToPort(server.port(), "qmtxping")), text));
}

TEST_F(ServerRequestTest, FarTooMuchIsRefused) {
  StandInServer flood("127.0.0.1", 0, ServerBehaviour::kFlood);
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  // The flood is 5 MiB, more than the default max_reply allows. A reply over the limit is dropped
  // whole and not cut to size.
  EXPECT_EQ(ServerExchange("127.0.0.1", flood.port(), "qmtxping"), "");
  ExchangeLimits roomy;
  // 6 MiB is 6291456 bytes, above the 5242880 sent. The flood goes out in 64 KiB blocks, exactly
  // 80 of them, so the size received can be compared exactly.
  roomy.max_reply = 6u << 20;
  EXPECT_EQ(ServerExchange("127.0.0.1", flood.port(), "qmtxping", roomy).size(), flood.flood_bytes);
}

TEST_F(ServerRequestTest, ExchangeSendsABlankForAnEmptyRequest) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "ok");
  EXPECT_EQ(ServerExchange("127.0.0.1", server.port(), ""), "ok");
  ASSERT_EQ(server.Requests().size(), 1u);
  // An empty request still puts one byte on the wire, a single blank.
  EXPECT_EQ(server.Requests()[0], " ");
}

TEST_F(ServerRequestTest, ExchangeTimesOutOnASilentServer) {
  // This server keeps the connection open, so nothing but the client's own time limit can end the
  // exchange.
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kNeverAnswer);
  ExchangeLimits quick;
  quick.timeout_ms = 300;
  const auto start = Clock::now();
  EXPECT_EQ(ServerExchange("127.0.0.1", server.port(), "qmtxping", quick), "");
  // The lower bound sits 50 ms under the limit to allow for coarse timers. It rules out an
  // exchange that failed early for another reason.
  EXPECT_GE(MillisecondsSince(start), 250);
  EXPECT_LT(MillisecondsSince(start), 5000);
}

// A server that keeps every single receive busy with one byte at a time.
TEST_F(ServerRequestTest, TricklingServerEndsAtTheExchangesDeadline) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kTrickle);
  server.flood_bytes = 100;  // 10 s at 100 ms a byte
  ExchangeLimits limits;
  // The limit has to cover the exchange as a whole. A limit on each receive would never run out
  // with a byte every 100 ms, and the call would last the full 10 s.
  limits.timeout_ms = 1000;
  const auto start = Clock::now();
  const std::string reply = ServerExchange("127.0.0.1", server.port(), "qmtxping", limits);
  EXPECT_GE(MillisecondsSince(start), 900);
  EXPECT_LT(MillisecondsSince(start), 4000);
  EXPECT_FALSE(reply.empty());  // what arrived before the deadline is kept
  // About eight bytes are expected: the server waits 200 ms for the request to end, then sends one
  // byte per 100 ms until the deadline at 1000 ms.
  EXPECT_LT(reply.size(), 40u);
  EXPECT_EQ(reply.find_first_not_of('T'), std::string::npos);
}

TEST_F(ServerRequestTest, TricklingServerLosesTheConnectionWhenTheCallerGivesUp) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kTrickle);
  server.flood_bytes = 300;  // 30 s at 100 ms a byte
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  std::uint32_t now = 0;
  NetWaitHooks hooks;
  hooks.tick_count = [&] { return now; };
  hooks.wait = [&](int) {
    Sleep(50);
    // The clock stands still until the server has recorded the request, then jumps past the 60000
    // ms limit. This way the caller gives up with a connection open, however slow the machine is.
    if (!server.Requests().empty()) now += 60001;  // gives up once connected
  };
  SetNetWaitHooksForTesting(hooks);
  EXPECT_EQ(NetCallWithWait(nullptr, ToPort(server.port(), "qmtxping")), "");
  const auto gaveUp = Clock::now();
  // The server notices a closed connection only when a later send fails, so this polls for up to
  // 10 s. Left alone, the trickle would go on for 30 s, so an earlier end comes from the client
  // closing.
  for (int i = 0; i < 1000 && !server.peer_gone(); ++i) Sleep(10);
  EXPECT_TRUE(server.peer_gone());
  EXPECT_LT(MillisecondsSince(gaveUp), 5000);
  EXPECT_EQ(server.Requests().size(), 1u);  // no other server of the table was tried
}

TEST_F(ServerRequestTest, NeverAnsweringServerCostsMillisecondsWithAnInjectedClock) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kNeverAnswer);
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  // Starting at 1000 shows that the limit applies to elapsed time. After six waits the clock reads
  // 61000 but only 60000 ms have passed, so a seventh wait must follow.
  std::uint32_t now = 1000;
  int waits = 0;
  NetWaitHooks hooks;
  hooks.tick_count = [&] { return now; };
  hooks.wait = [&](int) {
    ++waits;
    now += 10000;
    Sleep(1);
  };
  SetNetWaitHooksForTesting(hooks);
  const auto start = Clock::now();
  EXPECT_EQ(NetCallWithWait(nullptr, ToPort(server.port(), "qmtxping")), "");
  EXPECT_LT(MillisecondsSince(start), 2000);
  EXPECT_EQ(waits, 7);  // 70000 ms is the first reading past 60000
}

TEST_F(ServerRequestTest, LateReplyAfterTheCallerGaveUpChangesNothing) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "late");
  // Set before the call, because the server's thread reads it while it serves the connection. The
  // request is recorded ahead of this delay, which gives the hook 400 ms to make the caller give
  // up first.
  server.delay_ms = 400;
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  std::uint32_t now = 0;
  NetWaitHooks hooks;
  hooks.tick_count = [&] { return now; };
  hooks.wait = [&](int) {
    Sleep(20);
    if (!server.Requests().empty()) now += 60001;  // gives up once the request is out
  };
  SetNetWaitHooksForTesting(hooks);
  std::string reply = NetCallWithWait(nullptr, ToPort(server.port(), "qmtxping"));
  EXPECT_EQ(reply, "");
  // The server answers after the caller has gone; the caller's text stays.
  for (int i = 0; i < 200 && server.answers_sent() == 0; ++i) Sleep(10);
  EXPECT_EQ(server.answers_sent(), 1);
  // Gives the abandoned exchange time to receive the answer and do whatever it still does with it
  // before the text is checked again.
  Sleep(200);
  EXPECT_EQ(reply, "");
}

TEST_F(ServerRequestTest, FireAndForgetReturnsAtOnceAndStillSends) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "ignored");
  // The answer comes long after the call has returned, with room for a
  // loaded machine between the two.
  server.delay_ms = 1500;
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  const auto start = Clock::now();
  EXPECT_EQ(NetCallWithWait(kFireAndForget, ToPort(server.port(), "qmtxping")), "");
  // A call that waited for the answer would need at least the 1500 ms of the delay.
  EXPECT_LT(MillisecondsSince(start), 1000);
  // Waiting for the answer keeps the server alive until the request has arrived; it is recorded
  // before the answer is counted.
  for (int i = 0; i < 500 && server.answers_sent() == 0; ++i) Sleep(10);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], "qmtxping");
}

TEST(ResolveHost, DottedAddressesAndUrls) {
  // Addresses come back in network byte order, hence htonl: 0x7F000001 is 127.0.0.1.
  EXPECT_EQ(ResolveHost("127.0.0.1"), htonl(0x7F000001));
  EXPECT_EQ(ResolveHost("  127.0.0.2  "), htonl(0x7F000002));
  // Scheme, port and path are cut away and only the host is resolved.
  EXPECT_EQ(ResolveHost("http://127.0.0.3:8080/path"), htonl(0x7F000003));
  EXPECT_EQ(ResolveHost("localhost"), htonl(0x7F000001));
  // Zero stands for no address, both for an empty text and for a URL without a host.
  EXPECT_EQ(ResolveHost(""), 0u);
  EXPECT_EQ(ResolveHost("://"), 0u);
}

// --- The waiting panel -------------------------------------------------------

LRESULT CALLBACK PanelOwnerProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // A private message that counts itself in the int whose address the window carries in
  // GWLP_USERDATA. It must not reach the window before SetUp has stored that address.
  if (message == WM_APP + 7) {
    *reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) += 1;
    return 0;
  }
  return DefWindowProcW(hwnd, message, w, l);
}

// Adds a visible owner window for the panel to the table and hook handling of ServerRequestTest.
class WaitPanelTest : public ServerRequestTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartGdiplus());
    WNDCLASSW wc{};
    wc.lpfnWndProc = PanelOwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"cb_wait_panel_owner";
    // The class stays registered for the life of the process, so the second test's call fails and
    // the existing class is used. Success is judged by the window alone.
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 400, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&posted_));
  }
  void TearDown() override {
    DestroyWindow(owner_);
    // Overriding TearDown hides the base version, so it is called here to reset table and hooks.
    ServerRequestTest::TearDown();
  }
  HWND owner_ = nullptr;
  int posted_ = 0;
};

TEST_F(WaitPanelTest, ElapsedTextsAndTheWindowLimit) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kNeverAnswer);
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  // Readings of the clock: the start, then one per frame.
  const std::vector<std::uint32_t> readings = {5000,         5000 + 20,      5000 + 59900,
                                               5000 + 60000, 5000 + 1800000, 5000 + 1800060};
  std::size_t next = 0;
  NetWaitHooks hooks;
  // Each call hands out the next reading and then repeats the last one, so the result depends on
  // the clock being read once at the start and once per frame.
  hooks.tick_count = [&] { return readings[std::min(next++, readings.size() - 1)]; };
  hooks.wait = [](int) {};
  std::vector<std::string> frames;
  hooks.frame_painted = [&](const std::string& text) { frames.push_back(text); };
  SetNetWaitHooksForTesting(hooks);

  // With an owner window the limit is 30 minutes instead of 60 s. Elapsed 20 ms shows as "0.0s",
  // 59900 as "59.9s" and 60000 as "1n0.0s"; the reading past the limit paints no frame.
  EXPECT_EQ(NetCallWithWait(owner_, ToPort(server.port(), "qmtxping"), StartWaitPanel), "");
  // 18000 tenths is still waited for; 18001 (1800060 ms) is not.
  EXPECT_EQ(frames, (std::vector<std::string>{"0.0s", "59.9s", "1n0.0s", "30n0.0s"}));
}

TEST_F(WaitPanelTest, PaintsTheDotsOverTheOwnerAndKeepsMessagesFlowing) {
  StandInServer server("127.0.0.1", 0, ServerBehaviour::kAnswer, "//qm//ok");
  server.delay_ms = 400;
  SetTable("127.0.0.1", "127.0.0.1", "127.0.0.1");
  // Posted, not sent, so it stays in the queue until something pumps messages. The test never
  // does, so the count can only come from the wait.
  PostMessageW(owner_, WM_APP + 7, 0, 0);
  COLORREF first_dot = CLR_INVALID;
  NetWaitHooks hooks;  // the real clock and the real pumping wait
  hooks.frame_painted = [&](const std::string&) {
    // Samples the first frame only, since the dots move on with each step.
    if (first_dot != CLR_INVALID) return;
    // After one step the first dot (red) is at 4 degrees: centre (115, 64) of
    // the panel, whose corner is 60 left and 80 above the client centre.
    RECT client;
    GetClientRect(owner_, &client);
    HDC dc = GetDC(owner_);
    const SpinnerPoint centre = SpinnerDotCentre(4);
    // In a client area of 380 x 360 the corner is at (130, 100), so the pixel read is (245, 164).
    first_dot = GetPixel(dc, client.right / 2 - 60 + centre.x, client.bottom / 2 - 80 + centre.y);
    ReleaseDC(owner_, dc);
  };
  SetNetWaitHooksForTesting(hooks);

  EXPECT_EQ(NetCallWithWait(owner_, ToPort(server.port(), "qmtxping"), StartWaitPanel), "//qm//ok");
  EXPECT_EQ(posted_, 1);  // dispatched while waiting
  // If no frame was painted, the colour is still CLR_INVALID and this fails too.
  EXPECT_EQ(first_dot, RGB(255, 0, 0));
}

}  // namespace
}  // namespace cb
