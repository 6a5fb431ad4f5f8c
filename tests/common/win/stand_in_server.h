// A stand-in for the maker's servers in the request tests: a TCP listener on
// a loopback address that reads one request per connection (a packet frame
// by its own length, anything else as it comes) and answers as told.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cb::testing {

enum class ServerBehaviour {
  kAnswer,       // sends `answer` after `delay_ms`, then closes
  kNeverAnswer,  // reads the request and keeps the connection open until Stop
  kCloseSilently,
  kFlood,    // sends `flood_bytes` bytes, then closes
  kTrickle,  // sends one byte every `trickle_ms`, `flood_bytes` in all, until the peer is gone
};

class StandInServer {
 public:
  // Listens on `address` ("127.0.0.1"...) at `port` (0: any free port).
  StandInServer(const char* address, std::uint16_t port, ServerBehaviour behaviour, std::string answer = {});
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  bool listening() const { return listener_ != ~std::uintptr_t{0}; }
  std::uint16_t port() const { return port_; }
  int delay_ms = 0;
  std::size_t flood_bytes = 5u << 20;
  int trickle_ms = 100;

  // The requests received so far and the number of answers sent.
  std::vector<std::string> Requests();
  int answers_sent() const { return answers_sent_; }
  // Set when a trickled byte could no longer be sent: the client has closed.
  bool peer_gone() const { return peer_gone_; }
  void Stop();

 private:
  void Run();
  void Serve(std::uintptr_t connection);

  std::uintptr_t listener_ = ~std::uintptr_t{0};
  std::uint16_t port_ = 0;
  ServerBehaviour behaviour_;
  std::string answer_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> answers_sent_{0};
  std::atomic<bool> peer_gone_{false};
  std::mutex lock_;
  std::vector<std::string> requests_;
  std::vector<std::uintptr_t> held_;
  std::thread thread_;
};

}  // namespace cb::testing
