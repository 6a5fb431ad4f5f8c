// Appends to the message store on a thread of its own. Whoever hands bytes
// over (the chat window's handlers) never waits for the store's locks: while
// another process holds the data folder's lock (a rewrite of its own,
// however long), the bytes wait here, in order, and are appended once the
// lock comes, never without it.
//
// Every append is first written to the queue's journal (a pending file
// beside the store, chat/core/pending_appends.h), so what was handed over
// outlives a close while the lock is held elsewhere and a kill: the next
// login stores what the journal still keeps. Past kMaxWaitingBytes in
// memory, appends go to the journal alone and wait there for the next login.
// Window-free.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "chat/core/message_store_file.h"
#include "chat/core/pending_appends.h"

namespace cb {

// The longest the window's thread waits for the queue (a login, a clear).
inline constexpr std::chrono::milliseconds kStoreSettleWait{1000};

class MessageStoreQueue {
 public:
  // The worker's longest wait for the folder's lock before it looks again
  // whether it is asked to stop: also about the longest a close waits for it.
  static constexpr std::chrono::milliseconds kLockSlice{100};
  // How long the worker waits before it asks again for a lock that was busy.
  static constexpr std::chrono::milliseconds kRetryWait{50};
  // Bytes held in memory; beyond them appends wait in the journal only.
  static constexpr std::size_t kMaxWaitingBytes = 8u << 20;

  // Null `journal`: nothing outlives the queue (tests of the order alone).
  explicit MessageStoreQueue(MessageStoreFile file, std::unique_ptr<PendingFile> journal = nullptr);
  // Ends the worker without waiting for the lock: what is not stored stays
  // in the journal for the next login.
  ~MessageStoreQueue();
  MessageStoreQueue(const MessageStoreQueue&) = delete;
  MessageStoreQueue& operator=(const MessageStoreQueue&) = delete;

  // Hands the bytes over to be appended as they are; returns at once. False
  // when they could be neither journalled nor held (they are then held
  // unjournalled when there is room, else lost).
  bool Post(std::string bytes);
  // Waits until everything posted before the call is stored (or could not
  // be written) or `wait` has passed; true when nothing is left waiting.
  bool Flush(std::chrono::milliseconds wait);
  // Takes the message blocks of conversation `index` out of every append
  // still waiting (and out of the journal), so that a clear's rewrite is not
  // undone by an append that comes after it. Waits for an append being
  // written to end, at most `wait`; false when it did not.
  bool DropConversation(std::int32_t index, std::chrono::milliseconds wait);
  // Appends posted and not yet stored (in memory or in the journal alone).
  std::size_t Waiting() const;
  // Their bytes, in order.
  std::string WaitingBytes() const;
  // Appends that could not be written (a full disk) and were let go.
  std::size_t Failed() const;

 private:
  void Work();

  MessageStoreFile file_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  std::size_t waiting_bytes_ = 0;
  std::size_t journal_only_ = 0;  // appends past the cap, in the journal alone
  PendingJournal journal_;
  std::size_t failed_ = 0;
  bool writing_ = false;  // the front is being appended
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace cb
