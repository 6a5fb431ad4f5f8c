/*
 * Accepts loopback connections on one thread and serves each on a thread of its own, while the
 * test scripts answers and reads the records. Serve tells HTTP from frames by the first bytes, and
 * records a request before answering it, so a peer that has its reply can count on the record
 * being there. The server's lock_ guards scripts, records and the connection list; a connection's
 * send_lock guards its sends and its close. Where both are held, send_lock is taken first, so
 * never take it while holding lock_. winsock2.h must come before windows.h, which can otherwise
 * pull in the conflicting winsock.h.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/support/win/chat_stand_in_server.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "common/core/compressed_text.h"
#include "common/core/protocol_frame.h"

namespace cb::testing {

namespace {

constexpr std::string_view kPost = "POST ";
// A frame of the chat server's size cap; the stand-in refuses nothing smaller.
constexpr std::size_t kMaxFrame = 64u << 20;

// True also when the peer has closed, which the following recv then reports as 0 or less; on a
// listening socket it means a connection is waiting. Timeout and error both give false. 2500 ms
// becomes 2 s and 500000 us. Winsock ignores the first argument of select.
bool Readable(SOCKET s, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &limit) == 1;
}

bool SendAllBytes(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    // send takes an int length and may accept only part of it, so the loop offers at most 1 MiB
    // and moves on by what was really taken.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 20));
    const int sent = send(s, bytes.data(), chunk, 0);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string LittleEndian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values, which a plain char above 0x7F can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Tests the condition before the deadline, so a timeout of 0 still checks once. The callers'
// conditions take lock_ themselves, so it must not be held here.
template <typename Done>
bool WaitUntil(Done done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(5);
  }
}

}  // namespace

std::string HttpRequestSeen::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& [key, value] : headers) {
    if (Lower(key) == wanted) return value;
  }
  return {};
}

// Shared by the connection's own thread and the test's calls. The atomics are read without a lock,
// but `ended` is set under send_lock, once the socket is closed, so whoever holds that lock and
// sees it false may still use the socket.
struct ChatStandInServer::Connection {
  SOCKET socket = INVALID_SOCKET;
  std::mutex send_lock;  // sends, and the close, of this socket
  std::thread thread;
  std::vector<ChatFrameSeen> frames;  // under the server's lock
  std::string raw;                    // under the server's lock
  std::atomic<bool> stalled{false};
  std::atomic<int> drop{0};  // 1 close, 2 reset, asked by Drop
  std::atomic<bool> peer_closed{false};
  std::atomic<bool> ended{false};
};

ChatStandInServer::ChatStandInServer() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = 0;
  where.sin_addr.s_addr = inet_addr("127.0.0.1");
  // On failure listener_ keeps its initial value, so listening() is false, port() is 0 and no
  // thread starts.
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(s, SOMAXCONN) != 0) {
    if (s != INVALID_SOCKET) closesocket(s);
    return;
  }
  int size = sizeof where;
  // Binding to port 0 lets the system choose a free port; this reads back which one it took.
  getsockname(s, reinterpret_cast<sockaddr*>(&where), &size);
  port_ = ntohs(where.sin_port);
  // Set before the thread starts, because Run reads it without a lock.
  listener_ = s;
  thread_ = std::thread(&ChatStandInServer::Run, this);
}

ChatStandInServer::~ChatStandInServer() { Stop(); }

void ChatStandInServer::Stop() {
  // Only the first call does the work, so the destructor may follow an explicit Stop.
  if (stopping_.exchange(true)) return;
  // The accepting thread must end first: it adds to connections_ and assigns each connection's
  // thread, and both are used below without lock_.
  if (thread_.joinable()) thread_.join();
  if (listening()) closesocket(static_cast<SOCKET>(listener_));
  // No new connection appears once the accepting thread has ended.
  for (auto& connection : connections_) {
    if (connection->thread.joinable()) connection->thread.join();
  }
}

void ChatStandInServer::Answer(const std::string& command, ChatAnswer answer) {
  std::lock_guard<std::mutex> hold(lock_);
  answers_[command] = std::move(answer);
}

void ChatStandInServer::AnswerOnConnect(ChatAnswer answer) {
  std::lock_guard<std::mutex> hold(lock_);
  on_connect_ = std::move(answer);
}

void ChatStandInServer::AnswerHttp(HttpAnswer answer) {
  std::lock_guard<std::mutex> hold(lock_);
  http_answer_ = std::move(answer);
}

int ChatStandInServer::ConnectionCount() {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(connections_.size());
}

// The pointer stays good after the lock is released: connections are never erased, and growth of
// the vector moves only the owning pointers.
ChatStandInServer::Connection* ChatStandInServer::Find(int index) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index < 0 || static_cast<std::size_t>(index) >= connections_.size()) return nullptr;
  return connections_[static_cast<std::size_t>(index)].get();
}

bool ChatStandInServer::WaitForFrames(int index, std::size_t count, int timeout_ms) {
  return WaitUntil([&] { return Frames(index).size() >= count; }, timeout_ms);
}

std::vector<ChatFrameSeen> ChatStandInServer::Frames(int index) {
  Connection* connection = Find(index);
  if (connection == nullptr) return {};
  std::lock_guard<std::mutex> hold(lock_);
  return connection->frames;
}

std::string ChatStandInServer::RawBytes(int index) {
  Connection* connection = Find(index);
  if (connection == nullptr) return {};
  std::lock_guard<std::mutex> hold(lock_);
  return connection->raw;
}

// Only the connection's thread notices the close, by reading, so a stalled connection reports it
// no earlier than its resumption.
bool ChatStandInServer::PeerClosed(int index) {
  Connection* connection = Find(index);
  return connection != nullptr && connection->peer_closed;
}

bool ChatStandInServer::WaitForPeerClosed(int index, int timeout_ms) {
  return WaitUntil([&] { return PeerClosed(index); }, timeout_ms);
}

// Waits while a scripted answer is being sent, so pushed bytes never land between its pieces.
bool ChatStandInServer::Push(int index, std::string_view bytes) {
  Connection* connection = Find(index);
  if (connection == nullptr) return false;
  std::lock_guard<std::mutex> hold(connection->send_lock);
  return !connection->ended && SendAllBytes(connection->socket, bytes);
}

void ChatStandInServer::Stall(int index, bool stalled) {
  if (Connection* connection = Find(index)) connection->stalled = stalled;
}

// Only leaves a request: the connection's own thread closes the socket, so it is never closed in
// the middle of a recv. The wait of up to 5 s lets the caller usually find the connection ended on
// return.
void ChatStandInServer::Drop(int index, bool reset) {
  Connection* connection = Find(index);
  if (connection == nullptr) return;
  connection->drop = reset ? 2 : 1;
  WaitUntil([&] { return connection->ended.load(); }, 5000);
}

bool ChatStandInServer::WaitForHttpRequests(std::size_t count, int timeout_ms) {
  return WaitUntil([&] { return HttpRequests().size() >= count; }, timeout_ms);
}

std::vector<HttpRequestSeen> ChatStandInServer::HttpRequests() {
  std::lock_guard<std::mutex> hold(lock_);
  return http_requests_;
}

void ChatStandInServer::Run() {
  const SOCKET listener = static_cast<SOCKET>(listener_);
  while (!stopping_) {
    // The short wait lets the loop notice stopping_ about every 20 ms instead of blocking in
    // accept.
    if (!Readable(listener, 20)) continue;
    const SOCKET accepted = accept(listener, nullptr, nullptr);
    if (accepted == INVALID_SOCKET) continue;
    const BOOL no_delay = TRUE;
    // Without this, Nagle's algorithm could hold back a small piece and join it with the next,
    // undoing the separate sends of ChatAnswer::reads.
    setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
    auto connection = std::make_unique<Connection>();
    connection->socket = accepted;
    // Refers to the heap object, which stays in place when its owner moves into connections_.
    Connection& served = *connection;
    {
      std::lock_guard<std::mutex> hold(lock_);
      connections_.push_back(std::move(connection));
    }
    served.thread = std::thread([this, &served] {
      // An exception leaving a std::thread would terminate the whole test process.
      try {
        Serve(served);
      } catch (...) {}
      std::lock_guard<std::mutex> hold(served.send_lock);
      // Serve can return with the socket open (peer closed, server stopping) or already closed by
      // End or ServeHttp; the check avoids a second close.
      if (!served.ended) closesocket(served.socket);
      served.ended = true;
    });
  }
}

void ChatStandInServer::Serve(Connection& connection) {
  const SOCKET s = connection.socket;
  ChatAnswer greeting;
  {
    std::lock_guard<std::mutex> hold(lock_);
    greeting = on_connect_;
  }
  // An answer without bytes still counts when it asks for a close or a reset.
  if (!greeting.bytes.empty() || greeting.after != AfterAnswer::kKeepOpen) {
    SendAnswer(connection, greeting);
    if (connection.ended) return;
  }

  FrameReader reader(kChatMagic, kMaxFrame);
  std::string undecided;  // first bytes, until they tell HTTP from frames
  bool frames = false;
  std::vector<char> buffer(64 * 1024);
  while (!stopping_ && !connection.ended) {
    // Checked before the stall, so a stalled connection can still be dropped.
    if (const int drop = connection.drop.load()) {
      std::lock_guard<std::mutex> hold(connection.send_lock);
      End(connection, drop == 2);
      return;
    }
    if (connection.stalled) {
      Sleep(10);
      continue;
    }
    if (!Readable(s, 20)) continue;
    const int received = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (received <= 0) {
      connection.peer_closed = true;
      return;
    }
    std::string bytes(buffer.data(), static_cast<std::size_t>(received));
    {
      std::lock_guard<std::mutex> hold(lock_);
      connection.raw.append(bytes);
    }
    if (!frames) {
      undecided.append(bytes);
      // Compares only as many bytes as have arrived: "PO" matches the first 2 of 5 and waits for
      // more, while "<q" differs at once and means frames.
      const std::size_t known = std::min(undecided.size(), kPost.size());
      if (undecided.compare(0, known, kPost.substr(0, known)) == 0) {
        if (undecided.size() < kPost.size()) continue;
        ServeHttp(connection, std::move(undecided));
        return;
      }
      frames = true;
      // Hands over everything held back so far, not just the last chunk, or the first frame would
      // lose its beginning.
      bytes = std::move(undecided);
    }
    FrameStatus status = reader.Feed(bytes);
    while (status == FrameStatus::kComplete) {
      FrameParts parts = reader.Take();
      // The reader returns the frame in parts, so the whole is rebuilt. The length counts 12 bytes
      // besides the body: a 300-byte body gives 312, stored as 38 01 00 00.
      const std::string whole =
          parts.magic + LittleEndian32(static_cast<std::uint32_t>(parts.body.size() + 12)) + parts.command + parts.body;
      Record(connection, whole, parts.command, parts.body);
      ChatAnswer answer;
      bool scripted = false;
      {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = answers_.find(parts.command);
        if (found != answers_.end()) {
          // Copied so that lock_ is free during the delays and pauses of SendAnswer.
          answer = found->second;
          scripted = true;
        }
      }
      if (scripted) {
        SendAnswer(connection, answer);
        if (connection.ended) return;
      }
      // One recv may bring several frames; feeding nothing asks for the next one already buffered.
      status = reader.Feed({});
    }
    if (status == FrameStatus::kBadMagic || status == FrameStatus::kBadLength) {
      // Stray bytes are recorded with an empty command and count in WaitForFrames. The reset lets
      // the next chunk start a new frame.
      ChatFrameSeen stray;
      stray.raw = bytes;
      std::lock_guard<std::mutex> hold(lock_);
      connection.frames.push_back(std::move(stray));
      reader.Reset();
    }
  }
}

void ChatStandInServer::Record(Connection& connection, std::string frame_bytes, const std::string& command,
                               const std::string& body) {
  ChatFrameSeen seen;
  seen.command = command;
  seen.raw = std::move(frame_bytes);
  // The upload goes uncompressed and the probe has no body: both stay raw.
  if (command != "TUPI" && !body.empty()) {
    // Decoding runs before lock_ is taken, so a large body doesn't hold up other connections. An
    // empty result or a failed parse leaves `decoded` false, with the raw frame still recorded.
    const std::string plain = UncompressText(body, kMaxFrame);
    seen.decoded = !plain.empty() && ParsePlainBody(plain, seen.nonce, seen.fields);
  }
  std::lock_guard<std::mutex> hold(lock_);
  connection.frames.push_back(std::move(seen));
}

void ChatStandInServer::SendAnswer(Connection& connection, const ChatAnswer& answer) {
  // Sleeps before taking send_lock, so a Push during the delay goes out ahead of the answer.
  if (answer.delay_ms > 0) Sleep(static_cast<DWORD>(answer.delay_ms));
  std::lock_guard<std::mutex> hold(connection.send_lock);
  if (connection.ended) return;
  const SOCKET s = connection.socket;
  std::string_view rest = answer.bytes;
  // Ten bytes with reads {3, 4} go out as 3, 4 and then 3. A size beyond what is left sends just
  // the rest.
  for (std::size_t size : answer.reads) {
    if (rest.empty()) break;
    const std::string_view piece = rest.substr(0, size);
    if (!SendAllBytes(s, piece)) break;
    rest.remove_prefix(piece.size());
    // Lets the peer read each piece on its own before the next one comes.
    Sleep(30);
  }
  if (!rest.empty()) SendAllBytes(s, rest);
  if (answer.after != AfterAnswer::kKeepOpen) End(connection, answer.after == AfterAnswer::kReset);
}

void ChatStandInServer::End(Connection& connection, bool reset) {
  const SOCKET s = connection.socket;
  if (reset) {
    // Lingering with a zero timeout makes closesocket discard unsent data and send a reset instead
    // of an orderly close.
    const linger abort_now{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort_now), sizeof abort_now);
  } else {
    // Ends only the sending side: the peer receives all queued data and then end of stream, and
    // can still send while the drain reads.
    shutdown(s, SD_SEND);
    DrainUntilPeerCloses(connection);
  }
  closesocket(s);
  // Set last, because Drop takes it as the sign that the close is done.
  connection.ended = true;
}

void ChatStandInServer::DrainUntilPeerCloses(Connection& connection) {
  // Unread bytes at the close would make it a reset: read (and record) what
  // the peer still sends until it closes too, for a bounded time.
  char buffer[4096];
  // The 2 s limit holds for each wait, so a silent peer ends the drain after 2 s.
  while (Readable(connection.socket, 2000)) {
    const int received = recv(connection.socket, buffer, sizeof buffer, 0);
    if (received <= 0) {
      connection.peer_closed = true;
      return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    connection.raw.append(buffer, static_cast<std::size_t>(received));
  }
}

void ChatStandInServer::ServeHttp(Connection& connection, std::string bytes) {
  const SOCKET s = connection.socket;
  std::vector<char> buffer(64 * 1024);
  // Gets the next chunk into both the request and the raw record; false after 5 s of silence, a
  // close or an error. The bytes passed in were already recorded by Serve.
  auto read_more = [&] {
    if (!Readable(s, 5000)) return false;
    const int received = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (received <= 0) return false;
    bytes.append(buffer.data(), static_cast<std::size_t>(received));
    std::lock_guard<std::mutex> hold(lock_);
    connection.raw.append(buffer.data(), static_cast<std::size_t>(received));
    return true;
  };
  std::size_t head_end;
  while ((head_end = bytes.find("\r\n\r\n")) == std::string::npos) {
    // A head that never completes gets no reply and no request record; the connection's thread
    // closes the socket.
    if (!read_more()) return;
  }
  HttpRequestSeen request;
  std::string_view head = std::string_view(bytes).substr(0, head_end);
  // find gives npos when there are no headers, and min turns that into the end of the head.
  const std::size_t line_end = std::min(head.find("\r\n"), head.size());
  const std::string_view request_line = head.substr(0, line_end);
  const std::size_t first_blank = request_line.find(' ');
  const std::size_t last_blank = request_line.rfind(' ');
  request.method.assign(request_line.substr(0, first_blank));
  // In "POST /<qm><cc> HTTP/1.1" the blanks are at 4 and 14, giving the 9 characters between them.
  // Taking the last blank keeps any blanks inside the path; with a single blank the path stays
  // empty.
  if (first_blank != std::string_view::npos && last_blank > first_blank) {
    request.path.assign(request_line.substr(first_blank + 1, last_blank - first_blank - 1));
  }
  head.remove_prefix(line_end);
  std::size_t content_length = 0;
  while (!head.empty()) {
    head.remove_prefix(std::min<std::size_t>(2, head.size()));  // the CR LF before each header
    const std::size_t end = std::min(head.find("\r\n"), head.size());
    const std::string_view line = head.substr(0, end);
    head.remove_prefix(end);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    // std::stoul throws on a value that is no number; the catch in Run's thread then ends the
    // connection without a reply.
    if (Lower(line.substr(0, colon)) == "content-length") content_length = std::stoul(std::string(value));
  }
  const std::size_t body_start = head_end + 4;
  while (bytes.size() < body_start + content_length) {
    // If the peer stops early, the request is still recorded and answered, with the shorter body.
    if (!read_more()) break;
  }
  request.body = bytes.substr(body_start, content_length);
  HttpAnswer answer;
  {
    std::lock_guard<std::mutex> hold(lock_);
    http_requests_.push_back(request);
    answer = http_answer_;
  }
  std::string reply =
      "HTTP/1.1 " + std::to_string(answer.status) + " " + ReasonOf(answer.status) +
      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(answer.body.size()) +
      "\r\nConnection: close\r\n\r\n";
  // The header announces the full size even when the body is cut: 10 bytes with cut_after 4
  // announce 10 and send 4. The default npos sends everything.
  reply.append(answer.body, 0, std::min(answer.cut_after, answer.body.size()));
  // Held until `ended` is set, so no Push can write into the reply or to the closed socket.
  std::lock_guard<std::mutex> hold(connection.send_lock);
  SendAllBytes(s, reply);
  shutdown(s, SD_SEND);
  DrainUntilPeerCloses(connection);
  closesocket(s);
  connection.ended = true;
}

}  // namespace cb::testing
