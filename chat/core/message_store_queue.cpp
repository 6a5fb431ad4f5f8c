#include "chat/core/message_store_queue.h"

#include <utility>
#include <vector>

#include "chat/core/message_store.h"

namespace cb {

MessageStoreQueue::MessageStoreQueue(MessageStoreFile file, std::unique_ptr<PendingFile> journal)
    : file_(std::move(file)), journal_(std::move(journal)) {
  // The worker asks again every slice, so a close never waits out a lock
  // that another process holds.
  if (file_.LockWait > kLockSlice) file_.LockWait = kLockSlice;
  worker_ = std::thread([this] { Work(); });
}

MessageStoreQueue::~MessageStoreQueue() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

bool MessageStoreQueue::Post(std::string bytes) {
  if (bytes.empty()) return true;
  bool kept = true;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    kept = journal_.Add(bytes);
    const bool journalled = kept && journal_.Keeping();
    if (journal_only_ > 0 || waiting_bytes_ + bytes.size() > kMaxWaitingBytes) {
      // Past the cap the journal alone keeps it, and all that follows, in
      // order, for the next login.
      if (journalled) {
        ++journal_only_;
        return true;
      }
      return false;
    }
    waiting_bytes_ += bytes.size();
    waiting_.push_back(std::move(bytes));
  }
  changed_.notify_all();
  return kept;
}

bool MessageStoreQueue::Flush(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, wait, [this] { return waiting_.empty(); }) && journal_only_ == 0;
}

bool MessageStoreQueue::DropConversation(std::int32_t index, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  // An append being written may hold the conversation's blocks: it lands
  // before the clear's rewrite (which waits for the same lock) or not at all.
  const bool quiet = changed_.wait_for(lock, wait, [this] { return !writing_; });
  std::string journal_tail;
  if (journal_only_ > 0) {
    if (const std::optional<std::string> unstored = journal_.Unstored(); unstored && unstored->size() >= waiting_bytes_) {
      journal_tail = RemoveConversationBlocks(std::string_view(*unstored).substr(waiting_bytes_), index);
    }
  }
  // The append being written stays as it is (the worker reads it unlocked);
  // the others lose the conversation's blocks.
  const std::size_t from = writing_ ? 1 : 0;
  waiting_bytes_ = 0;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    if (i >= from) waiting_[i] = RemoveConversationBlocks(waiting_[i], index);
    waiting_bytes_ += waiting_[i].size();
  }
  // One left empty is no append at all; with nothing being written no
  // reference into the queue is held, so it can go at once.
  if (!writing_) std::erase_if(waiting_, [](const std::string& bytes) { return bytes.empty(); });
  std::vector<std::string> journal(waiting_.begin(), waiting_.end());
  if (!journal_tail.empty()) journal.push_back(std::move(journal_tail));
  journal_.Rewrite(journal);
  return quiet;
}

std::size_t MessageStoreQueue::Waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size() + journal_only_;
}

std::string MessageStoreQueue::WaitingBytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (journal_only_ > 0) {
    if (std::optional<std::string> unstored = journal_.Unstored()) return std::move(*unstored);
  }
  std::string bytes;
  for (const std::string& waiting : waiting_) bytes += waiting;
  return bytes;
}

std::size_t MessageStoreQueue::Failed() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

void MessageStoreQueue::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;  // what waits stays in the journal
    // The front stays queued while it is written: Flush sees it waiting.
    const std::string& bytes = waiting_.front();
    writing_ = true;
    lock.unlock();
    const StoreAppend result = TryAppendMessageStore(file_, bytes);
    lock.lock();
    writing_ = false;
    if (result == StoreAppend::kLockBusy) {
      changed_.notify_all();
      changed_.wait_for(lock, kRetryWait, [this] { return stopping_; });
      continue;
    }
    if (result == StoreAppend::kFailed) ++failed_;
    // A failed write is let go as the store's own appends are; the journal
    // does not keep it either, or every later login would try it again.
    journal_.MarkStored(bytes.size());
    waiting_bytes_ -= bytes.size();
    waiting_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace cb
