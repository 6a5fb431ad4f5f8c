// Internal to the engine: working buffers borrowed from the thread's own
// store and given back, so that a long evaluation reuses the memory of the
// one before. Freeing the buffers of a 30,000-digit line after every
// evaluation hands the heap's top back to the system, and the next one pays
// for mapping and zeroing those pages again: more than the arithmetic costs.
//
// Each thread keeps its own buffers, so no lock is taken; a nested borrow
// (a bracket's inner evaluation) simply takes another buffer. The store
// keeps at most kKeptBuffers buffers of each type and kKeptBytes of memory
// in them; what it cannot keep is freed as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cb::scratch {

inline constexpr std::size_t kKeptBuffers = 16;
inline constexpr std::size_t kKeptBytes = std::size_t{8} << 20;

// The buffers of one type that this thread has given back.
template <typename Buffer>
class Store {
 public:
  Store() { free_.reserve(kKeptBuffers); }

  Buffer Take() {
    if (free_.empty()) return Buffer();
    Buffer buffer = std::move(free_.back());
    free_.pop_back();
    bytes_ -= Bytes(buffer);
    return buffer;
  }

  void Give(Buffer&& buffer) {
    const std::size_t bytes = Bytes(buffer);
    if (bytes == 0 || free_.size() >= kKeptBuffers || bytes_ + bytes > kKeptBytes) return;
    buffer.clear();
    bytes_ += bytes;
    free_.push_back(std::move(buffer));
  }

 private:
  static std::size_t Bytes(const Buffer& buffer) { return buffer.capacity() * sizeof(typename Buffer::value_type); }

  std::vector<Buffer> free_;
  std::size_t bytes_ = 0;
};

template <typename Buffer>
Store<Buffer>& ThreadStore() {
  thread_local Store<Buffer> store;
  return store;
}

// Takes a buffer (empty, with whatever capacity it had) from this thread's store.
template <typename Buffer>
Buffer Take() {
  return ThreadStore<Buffer>().Take();
}

// Gives a buffer back for a later Take; its contents are dropped.
template <typename Buffer>
void Give(Buffer&& buffer) {
  ThreadStore<Buffer>().Give(std::move(buffer));
}

// A buffer borrowed for the life of this object.
template <typename Buffer>
class Borrowed {
 public:
  Borrowed() : buffer_(Take<Buffer>()) {}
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
