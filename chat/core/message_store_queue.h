// Appends to the message store on a thread of its own. Whoever hands bytes
// over (the chat window's handlers, the background poll) never waits for the
// store's locks: while another process holds the data folder's lock (a
// rewrite of its own, however long), the bytes wait here, in order, and are
// appended once the lock comes, never without it. Window-free.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "chat/core/message_store_file.h"

namespace cb {

class MessageStoreQueue {
 public:
  // How long the worker waits before it asks again for a lock that was busy.
  static constexpr std::chrono::milliseconds kRetryWait{50};

  explicit MessageStoreQueue(MessageStoreFile file);
  // Stores what is still waiting (Flush with no bound would hang on a lock
  // that never comes: give it `kCloseWait`), then ends the worker.
  ~MessageStoreQueue();
  MessageStoreQueue(const MessageStoreQueue&) = delete;
  MessageStoreQueue& operator=(const MessageStoreQueue&) = delete;

  // Hands the bytes over to be appended as they are; returns at once.
  void Post(std::string bytes);
  // Waits until everything posted before the call is stored (or could not
  // be written) or `wait` has passed; true when nothing is left waiting.
  bool Flush(std::chrono::milliseconds wait);
  // Appends posted and not yet stored.
  std::size_t Waiting() const;
  // Appends that could not be written (a full disk) and were let go.
  std::size_t Failed() const;

  static constexpr std::chrono::milliseconds kCloseWait{10000};

 private:
  void Work();

  MessageStoreFile file_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  std::size_t failed_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace cb
