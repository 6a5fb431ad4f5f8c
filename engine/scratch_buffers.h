// Internal to the engine: working buffers borrowed from the thread's own
// store and given back, so that a long evaluation reuses the memory of the
// one before. Freeing the buffers of a 30,000-digit line after every
// evaluation hands the heap's top back to the system, and the next one pays
// for mapping and zeroing those pages again: more than the arithmetic costs.
//
// Each thread keeps its own buffers, so no lock is taken; a nested borrow
// (a bracket's inner evaluation) simply takes another buffer. The store
// keeps at most kKeptBuffers buffers of each type, and kKeptBytes of memory
// in all of a thread's buffers together; what it cannot keep is freed as
// before.
//
// A line that needs far more than that at once (hundreds of nested levels
// of a long product) must not leave its peak behind either: the buffers the
// store kept from it lie anywhere in the heap, often near its top, and stop
// the allocator from giving the freed memory below them back to the system.
// So an evaluation that freed more than the store keeps (see Evaluation)
// empties the store at its end; the next line starts afresh.
//
// The thread's buffers are one object made on its first borrow and freed
// when the thread ends, by a thread-specific key's destructor: a thread_local
// object with a destructor is run after MinGW's emulated thread storage has
// been freed, and crashes the ending thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace cb::scratch {

inline constexpr std::size_t kKeptBuffers = 16;
inline constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

// What a thread's stores keep and lend, all types together: the bytes kept,
// the bytes given back that could not be kept, and the buffers taken less
// those given back (a buffer handed up with a result and given back by the
// level above is one loan; one that never was a loan makes it less than
// zero).
struct Account {
  std::size_t kept = 0;
  std::size_t freed = 0;
  std::ptrdiff_t lent = 0;
};

// The buffers of one type that a thread has given back.
template <typename Buffer>
class Store {
 public:
  Store() { free_.reserve(kKeptBuffers); }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  Buffer Take(Account& account) {
    ++account.lent;
    if (free_.empty()) return Buffer();
    Buffer buffer = std::move(free_.back());
    free_.pop_back();
    const std::size_t bytes = MemoryOf(buffer);
    bytes_ -= bytes;
    account.kept -= bytes;
    return buffer;
  }

  // A buffer that holds no memory of its own (a moved-from or short text)
  // is not worth a place.
  void Give(Buffer&& buffer, Account& account) {
    --account.lent;
    if (buffer.capacity() <= Buffer().capacity()) return;
    const std::size_t bytes = MemoryOf(buffer);
    if (free_.size() >= kKeptBuffers || account.kept + bytes > kKeptBytes) {
      account.freed += bytes;
      return;
    }
    buffer.clear();
    bytes_ += bytes;
    account.kept += bytes;
    free_.push_back(std::move(buffer));
  }

  // Frees every buffer kept.
  void Clear(Account& account) {
    account.kept -= bytes_;
    bytes_ = 0;
    free_.clear();
  }

  // What this store keeps: buffers, and bytes of memory in them.
  std::size_t Buffers() const { return free_.size(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  static std::size_t MemoryOf(const Buffer& buffer) { return buffer.capacity() * sizeof(typename Buffer::value_type); }

  std::vector<Buffer> free_;
  std::size_t bytes_ = 0;
};

// Everything a thread keeps: a store for each type the engine borrows
// (texts, limbs, column sums), its account, and how deep in evaluations it is.
struct ThreadBuffers {
  Account account;
  std::tuple<Store<std::string>, Store<std::vector<std::uint32_t>>, Store<std::vector<std::uint64_t>>> stores;
  int evaluations = 0;
};

// Makes the calling thread's buffers, to be freed when it ends.
ThreadBuffers* MakeThreadBuffers();

inline ThreadBuffers& ThisThread() {
  thread_local ThreadBuffers* buffers = nullptr;  // no destructor: see above
  if (buffers == nullptr) buffers = MakeThreadBuffers();
  return *buffers;
}

template <typename Buffer>
Store<Buffer>& ThreadStore() {
  return std::get<Store<Buffer>>(ThisThread().stores);
}

inline const Account& ThreadAccount() { return ThisThread().account; }

// The bytes this thread's stores keep, all types together.
inline std::size_t KeptBytes() { return ThisThread().account.kept; }

// Frees what every store of this thread keeps.
inline void ClearAll() {
  ThreadBuffers& thread = ThisThread();
  std::apply([&thread](auto&... store) { (store.Clear(thread.account), ...); }, thread.stores);
}

// One whole evaluation (nested ones are part of the outermost): when the
// buffers it gave back and the store could not keep came to more than the
// store keeps, the store is emptied at its end.
class Evaluation {
 public:
  Evaluation() : outermost_(ThisThread().evaluations++ == 0), freed_(ThisThread().account.freed) {}
  ~Evaluation() {
    ThreadBuffers& thread = ThisThread();
    --thread.evaluations;
    if (outermost_ && thread.account.freed - freed_ > kKeptBytes) ClearAll();
  }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

 private:
  bool outermost_;
  std::size_t freed_;
};

// Takes a buffer (empty, with whatever capacity it had) from this thread's store.
template <typename Buffer>
Buffer Take() {
  ThreadBuffers& thread = ThisThread();
  return std::get<Store<Buffer>>(thread.stores).Take(thread.account);
}

// Gives a buffer back for a later Take; its contents are dropped.
template <typename Buffer>
void Give(Buffer&& buffer) {
  ThreadBuffers& thread = ThisThread();
  std::get<Store<Buffer>>(thread.stores).Give(std::move(buffer), thread.account);
}

// A buffer borrowed for the life of this object.
template <typename Buffer>
class Borrowed {
 public:
  Borrowed() : buffer_(Take<Buffer>()) {}
  // Takes over a buffer obtained elsewhere (a result handed up), to give it
  // back however the borrower's scope ends.
  explicit Borrowed(Buffer&& buffer) : buffer_(std::move(buffer)) {}
  ~Borrowed() { Give(std::move(buffer_)); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

  Buffer& operator*() { return buffer_; }
  Buffer* operator->() { return &buffer_; }

 private:
  Buffer buffer_;
};

using Text = Borrowed<std::string>;

}  // namespace cb::scratch
