#include "chat/core/message_store_queue.h"

#include <utility>

namespace cb {

MessageStoreQueue::MessageStoreQueue(MessageStoreFile file) : file_(std::move(file)) {
  worker_ = std::thread([this] { Work(); });
}

MessageStoreQueue::~MessageStoreQueue() {
  Flush(kCloseWait);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void MessageStoreQueue::Post(std::string bytes) {
  if (bytes.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(bytes));
  }
  changed_.notify_all();
}

bool MessageStoreQueue::Flush(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, wait, [this] { return waiting_.empty(); });
}

std::size_t MessageStoreQueue::Waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size();
}

std::size_t MessageStoreQueue::Failed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

void MessageStoreQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, nothing left
    // The front stays queued while it is written: Flush sees it waiting.
    const std::string& bytes = waiting_.front();
    lock.unlock();
    const StoreAppend result = TryAppendMessageStore(file_, bytes);
    lock.lock();
    if (result == StoreAppend::kLockBusy) {
      if (stopping_) return;  // the owner gave up waiting
      changed_.wait_for(lock, kRetryWait, [this] { return stopping_; });
      continue;
    }
    if (result == StoreAppend::kFailed) ++failed_;
    waiting_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace cb
