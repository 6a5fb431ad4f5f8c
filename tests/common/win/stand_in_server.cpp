/*
 * Plays a small TCP server for the request tests. The constructor binds and listens, then starts
 * one thread that accepts connections and serves them one after another. Each request is read and
 * recorded under the lock before the chosen behaviour decides what goes back, so a test that has
 * an answer can also see its request. Stop ends the thread first and closes the sockets
 * afterwards.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/common/win/stand_in_server.h"

#include <windows.h>

#include "common/core/protocol_frame.h"

namespace cb::testing {

namespace {

bool Readable(SOCKET s, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // A closed connection also counts as readable; the recv that follows then returns 0.
  return select(0, &set, nullptr, nullptr, &limit) == 1;
}

// One request: a frame up to its declared length; anything else until the
// client pauses for 200 ms.
std::string ReadRequest(SOCKET s) {
  std::string bytes;
  char buffer[4096];
  while (Readable(s, 200)) {
    const int n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Eight bytes hold the four-letter tag and the length, so neither is looked at earlier.
    if (bytes.size() >= 8 && (bytes.compare(0, 4, "qmtx") == 0 || bytes.compare(0, 4, "<qm>") == 0)) {
      // The length is little-endian and counts the whole frame: bytes 2C 01 00 00 mean 300. The
      // casts keep bytes from 0x80 up from turning negative. In "qmtxping" the letters "ping" give
      // a length over 1.7 billion, so that request ends by the pause instead.
      const std::uint32_t length = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 |
                                   static_cast<unsigned char>(bytes[6]) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
      if (bytes.size() >= length) break;
    }
  }
  return bytes;
}

}  // namespace

StandInServer::StandInServer(const char* address, std::uint16_t port, ServerBehaviour behaviour, std::string answer)
    : behaviour_(behaviour), answer_(std::move(answer)) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = inet_addr(address);
  // On failure listener_ keeps its initial value, so listening() is false and no thread is
  // started.
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(s, 8) != 0) {
    if (s != INVALID_SOCKET) closesocket(s);
    return;
  }
  int size = sizeof where;
  // With port 0 the system picks the port, and only the bound socket can tell which.
  getsockname(s, reinterpret_cast<sockaddr*>(&where), &size);
  port_ = ntohs(where.sin_port);
  // Must be set before the thread starts, because Run reads it first.
  listener_ = s;
  thread_ = std::thread(&StandInServer::Run, this);
}

StandInServer::~StandInServer() { Stop(); }

void StandInServer::Stop() {
  // Only the first call does the work, so the destructor may follow an explicit Stop.
  if (stopping_.exchange(true)) return;
  // Joined before anything is closed, as the thread still uses the listener and may add to held_.
  if (thread_.joinable()) thread_.join();
  if (listening()) closesocket(static_cast<SOCKET>(listener_));
  std::lock_guard<std::mutex> hold(lock_);
  for (std::uintptr_t s : held_) closesocket(static_cast<SOCKET>(s));
  held_.clear();
}

std::vector<std::string> StandInServer::Requests() {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

void StandInServer::Run() {
  const SOCKET listener = static_cast<SOCKET>(listener_);
  while (!stopping_) {
    // The short wait lets the loop notice stopping_ within about 20 ms when no client comes.
    if (!Readable(listener, 20)) continue;
    const SOCKET connection = accept(listener, nullptr, nullptr);
    if (connection == INVALID_SOCKET) continue;
    Serve(connection);
  }
}

void StandInServer::Serve(std::uintptr_t handle) {
  const SOCKET s = static_cast<SOCKET>(handle);
  const std::string request = ReadRequest(s);
  {
    std::lock_guard<std::mutex> hold(lock_);
    requests_.push_back(request);
  }
  if (behaviour_ == ServerBehaviour::kNeverAnswer) {
    std::lock_guard<std::mutex> hold(lock_);
    // Kept open so that the client sees neither data nor a close until Stop.
    held_.push_back(s);
    return;
  }
  if (delay_ms > 0) Sleep(static_cast<DWORD>(delay_ms));
  if (behaviour_ == ServerBehaviour::kAnswer) {
    send(s, answer_.data(), static_cast<int>(answer_.size()), 0);
  } else if (behaviour_ == ServerBehaviour::kTrickle) {
    for (std::size_t sent = 0; sent < flood_bytes && !stopping_; ++sent) {
      // Sending fails some time after the client has closed, which is how a trickle learns that
      // its peer is gone.
      if (send(s, "T", 1, 0) != 1) {
        peer_gone_ = true;
        break;
      }
      Sleep(static_cast<DWORD>(trickle_ms));
    }
  } else if (behaviour_ == ServerBehaviour::kFlood) {
    const std::string block(64 * 1024, 'F');
    for (std::size_t sent = 0; sent < flood_bytes; sent += block.size()) {
      if (send(s, block.data(), static_cast<int>(block.size()), 0) <= 0) break;
    }
  }
  // Counts every connection that gets this far, including silent closes and failed sends.
  ++answers_sent_;
  shutdown(s, SD_SEND);
  closesocket(s);
}

}  // namespace cb::testing
