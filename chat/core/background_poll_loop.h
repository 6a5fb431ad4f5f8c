// The background poll thread's schedule, over a host that does the work:
// finding a chat server that answers the probe, then polling it over HTTP
// while the chat window is closed. Window-free: the host supplies the
// state, the network, the files and the one-second sleep, so tests run hours
// of the schedule in an instant.
//
// The schedule counts seconds in one counter, preset 170:
// - Search (only when no server is known): each second the counter goes up;
//   past 180 the probe goes to slot 1, then slot 2 until one answers "<sj>".
//   The slot loop leaves the counter at the last slot tried (3 after two
//   failures), so the first probe goes out after 10 s and, while no slot
//   answers, the next ones every 178 s.
// - Poll: the counter starts again at 170 and goes up each second; past 180
//   it drops to 0 and, unless the poll is switched off or the chat window
//   exists, one poll runs: the first about 10 s after the search, then every
//   181 s. A pending update (the update file exists) ends the thread there,
//   without a request.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "chat/core/poll_requests.h"

namespace cb {

inline constexpr int kPollCounterPreset = 170;
inline constexpr int kPollCounterDue = 180;  // a turn comes when the counter passes this
inline constexpr std::uint32_t kPollStepMs = 1000;
// NewMessageCount stops here: a host may read the count as a signed number.
inline constexpr std::uint32_t kMaxNewMessageCount = 0x7FFFFFFF;

class PollHost {
 public:
  virtual ~PollHost() = default;

  // Finds or makes the data folder; false ends the thread.
  virtual bool InitDataFolder() = 0;
  // Fills the server table (first use: the icon font and the message-box hook).
  virtual void InitServiceResources() = 0;
  virtual std::string CurrentServer() = 0;
  virtual void SetCurrentServer(std::string server) = 0;
  // The address of server slot 1 or 2.
  virtual std::string ServerAddress(int slot) = 0;
  // The chat port (1818, or the override's).
  virtual std::uint16_t ServerPort() = 0;
  // One exchange with the server on a socket of its own (the probe): the
  // reply, "" on failure.
  virtual std::string Request(const std::string& server, std::uint16_t port, const std::string& data) = 0;
  // Waits `ms`; false asks the thread to end (tests; the product never does).
  virtual bool Sleep(std::uint32_t ms) = 0;

  // The account the exports registered; the saved one when it is empty.
  virtual PollAccount Account() = 0;
  virtual void TakeSavedAccount() = 0;
  virtual std::string LocalIP() = 0;
  // Makes an account still without a name the guest `name`'s.
  virtual void TakeGuestName(std::string name) = 0;

  virtual bool BackgroundDisabled() = 0;
  virtual bool ChatWindowExists() = 0;
  virtual bool UpdatePending() = 0;
  virtual std::int32_t UnixNow() = 0;
  virtual std::string Version() = 0;
  // POSTs the body to the URL: the reply body, "" on failure.
  virtual std::string Post(const std::string& url, const std::string& body) = 0;

  // Appends message blocks to the store as they came; false when they are
  // not in it (the lock stayed busy, the write failed).
  virtual bool AppendToStore(std::string_view blocks) = 0;
  // Keeps blocks the store did not take beside it, for a later poll or the
  // next login.
  virtual void KeepForLater(std::string_view blocks) = 0;
  // Stores what earlier polls kept, as far as the store takes it now: the
  // bytes stored.
  virtual std::string StoreKept() = 0;
  // Adds to NewMessageCount (AddNewMessageCount) and returns the new total.
  virtual std::uint32_t AddNewMessages(std::uint32_t count) = 0;
  // Posts HostNotification with the total.
  virtual void NotifyHost(std::uint32_t total) = 0;
  virtual void PlayMessageSound() = 0;
  // Writes the library as the update file (whole, or not at all).
  virtual bool WriteUpdate(const std::string& image) = 0;
};

// How a poll thread ended.
enum class PollEnd {
  kNoDataFolder,
  kUpdatePending,  // the update file existed at a poll time
  kUpdateWritten,  // the server sent an update, now written
  kStopped,        // the host's Sleep asked it to end
};

// Runs the thread until it ends.
PollEnd RunBackgroundPoll(PollHost& host);

// Adds `count` to `total` at once, stopping at kMaxNewMessageCount; the new total.
std::uint32_t AddNewMessageCount(std::atomic<std::uint32_t>& total, std::uint32_t count);

// One poll with the current account; true when it wrote an update (the
// thread then ends). The host's state says whether a poll is due. Only
// messages now in the store are counted and sounded: a reply the store does
// not take is kept, and counted by the poll that stores it.
bool PollOnce(PollHost& host);

}  // namespace cb
