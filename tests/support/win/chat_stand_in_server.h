// A stand-in for the chat server in the tests: a TCP listener on 127.0.0.1
// at any free port, in the test process, serving many connections at once.
//
// A connection whose first bytes are "POST " is an HTTP request: its path,
// headers and body are recorded and the scripted HTTP answer goes back, then
// the connection closes. Any other connection carries "<qm>" frames: each is
// recorded (decoded with FrameReader, UncompressText and ParsePlainBody; the
// upload TUPI and the 12-byte probe are kept raw) and answered by the script
// of its command, if any. Tests can also push bytes to a live connection,
// stall its reading, or drop it.
//
// Connections are numbered from 0 in the order they were accepted. Every
// wait is bounded; nothing throws out of the server's threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cb::testing {

// One frame as the server read it.
struct ChatFrameSeen {
  std::string command;              // "DRCL", "<sj>"...; "" for bytes that were no frame
  std::string raw;                  // the whole frame as sent (or the stray bytes)
  bool decoded = false;             // the body inflated and its checksum held
  std::string nonce;                // of a decoded body
  std::vector<std::string> fields;  // of a decoded body
};

enum class AfterAnswer { kKeepOpen, kClose, kReset };

// The answer to one command: `bytes`, sent in pieces of the sizes in
// `reads` (the rest as one last piece), each a separate send with a short
// pause, after `delay_ms`; then the connection stays open, is closed or is
// reset.
struct ChatAnswer {
  std::string bytes;
  std::vector<std::size_t> reads{};
  int delay_ms = 0;
  AfterAnswer after = AfterAnswer::kKeepOpen;
};

// The answer to every HTTP POST: the status and the body (Content-Length is
// the body's size). With `cut_after` below the body's size only that many
// body bytes are sent before the connection closes.
struct HttpAnswer {
  int status = 200;
  std::string body;
  std::size_t cut_after = std::string::npos;
};

struct HttpRequestSeen {
  std::string method;
  std::string path;                                          // as sent ("/<qm><cc>")
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;
  std::string Header(std::string_view name) const;  // first match, any case; "" when absent
};

class ChatStandInServer {
 public:
  ChatStandInServer();
  ~ChatStandInServer();
  ChatStandInServer(const ChatStandInServer&) = delete;
  ChatStandInServer& operator=(const ChatStandInServer&) = delete;

  bool listening() const { return listener_ != ~std::uintptr_t{0}; }
  std::uint16_t port() const { return port_; }

  // Scripts: the answer to every frame of `command`, and to a new
  // connection before it sent anything (no bytes and kKeepOpen: none).
  // A close waits (bounded) for the peer to close too, reading what it
  // still sends, so it never turns into a reset.
  void Answer(const std::string& command, ChatAnswer answer);
  void AnswerOnConnect(ChatAnswer answer);
  void AnswerHttp(HttpAnswer answer);

  // The connections accepted so far (HTTP ones included).
  int ConnectionCount();
  // Waits up to `timeout_ms` until connection `index` exists and has sent
  // `count` frames; true when it has.
  bool WaitForFrames(int index, std::size_t count, int timeout_ms = 10000);
  std::vector<ChatFrameSeen> Frames(int index);
  // Everything connection `index` sent, as received.
  std::string RawBytes(int index);
  // True once connection `index` saw its peer close (or fail).
  bool PeerClosed(int index);
  bool WaitForPeerClosed(int index, int timeout_ms = 10000);

  // Sends `bytes` on a live connection; false when it is gone.
  bool Push(int index, std::string_view bytes);
  // Stops (or resumes) reading connection `index`, so the peer's sends
  // eventually block.
  void Stall(int index, bool stalled = true);
  // Ends connection `index`: closed, or reset with `reset`.
  void Drop(int index, bool reset = false);

  bool WaitForHttpRequests(std::size_t count, int timeout_ms = 10000);
  std::vector<HttpRequestSeen> HttpRequests();

  void Stop();

 private:
  struct Connection;
  void Run();
  void Serve(Connection& connection);
  void ServeHttp(Connection& connection, std::string bytes);
  void Record(Connection& connection, std::string frame_bytes, const std::string& command, const std::string& body);
  void SendAnswer(Connection& connection, const ChatAnswer& answer);
  void DrainUntilPeerCloses(Connection& connection);
  // Closes (or resets) the connection; the caller holds its send lock.
  void End(Connection& connection, bool reset);
  Connection* Find(int index);

  std::uintptr_t listener_ = ~std::uintptr_t{0};
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::map<std::string, ChatAnswer> answers_;
  ChatAnswer on_connect_;
  HttpAnswer http_answer_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<HttpRequestSeen> http_requests_;
  std::thread thread_;
};

}  // namespace cb::testing
